// The tour lines that read a video player: what it plays and the subtitles it
// shows.
#include "platform/video/video_tour_commands.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/tour_commands.h"
#include "platform/video/video_player.h"

namespace engine {
namespace {

// The video player at the line's PATH; null, with the line failed, when none.
VideoPlayer* playerAt(TourLine& line) {
    SceneObject* o = findPath(line.args[0]);
    auto* video = o ? o->getComponent<VideoPlayer>() : nullptr;
    if (!video) line.fail("no video player at " + line.args[0]);
    return video;
}

// The video player at PATH: playing, paused (a video open, not playing) or
// stopped (nothing open); with a file, the video it opened too.
bool expectVideo(TourLine& line) {
    const auto& a = line.args;
    if (a.size() != 2 && a.size() != 3) return line.fail("expect-video PATH playing|paused|stopped [FILE]");
    VideoPlayer* video = playerAt(line);
    if (!video) return false;
    const std::string state = video->isPlaying() ? "playing" : video->isOpen() ? "paused" : "stopped";
    if (state != a[1])
        return line.fail("the video player at " + a[0] + " is " + state + ", expected " + a[1]);
    if (a.size() == 3 && video->openedPath() != a[2])
        return line.fail("the video player at " + a[0] + " opened '" + video->openedPath() + "', expected " +
                         a[2]);
    return true;
}

// The subtitle file the video player at PATH shows and, optionally, the cue
// shown now ("" between cues).
bool expectSubtitle(TourLine& line) {
    const auto& a = line.args;
    if (a.size() != 2 && a.size() != 3) return line.fail("expect-subtitle PATH FILE [\"text\"]");
    VideoPlayer* video = playerAt(line);
    if (!video) return false;
    if (video->subtitlePath() != a[1])
        return line.fail("the video player at " + a[0] + " shows the subtitles '" + video->subtitlePath() +
                         "', expected " + a[1]);
    if (a.size() == 3 && video->subtitleText() != a[2])
        return line.fail("the video player at " + a[0] + " shows \"" + video->subtitleText() +
                         "\", expected \"" + a[2] + "\"");
    return true;
}

}  // namespace

void addVideoTourCommands() {
    TourCommands::add("expect-video", {"PATH STATE [FILE]"},
                      "the video player at PATH is playing, paused or stopped, and opened FILE", expectVideo);
    TourCommands::add("expect-subtitle", {"PATH FILE [\"text\"]"},
                      "the video player at PATH shows the SubRip file FILE and, with a text, this cue now",
                      expectSubtitle);
}

}  // namespace engine
