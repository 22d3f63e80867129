#pragma once
// The video panel's player. It sits on the object of the engine's VideoPlayer
// and opens a video of the content folder's "video" folder with the SubRip
// subtitles of the visit's language (the tag "langue"): "intro" in German is
// video/intro.mp4 (playVideo) or video/intro_DE.mp4 (playVideoLangue), both
// with video/intro_DE.srt. Each physics step while the video plays it writes
// the elapsed and remaining times ("1.05" and "-2.14" at 65.4 s of 200 s).
// A video that ends goes back to its start, paused; a siege item's video, in
// a running siege sequence (the key "siege" in the tag store), is stopped,
// "videoState" becomes "videoClosed" and the sequence moves on to its next
// picture.
//
// A missing or damaged video or subtitle file is one line from the player,
// naming the file; the panel stays as it was and shows no times.
//
//   <object name="VideoPanel">
//     <VideoPlayer/>
//     <VideoImage preserveAspect="true"/>
//     <VideoPlayerManager tempsEcoule="#elapsed/RichText" tempsRestant="#remaining/RichText"/>
//   </object>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/ui/text.h"
#include "platform/video/video_player.h"

#include <cstdint>
#include <string>

class VideoPlayerManager : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    // The first one created while none is live.
    static engine::Ref<VideoPlayerManager> instance;

    // The player on this object, taken when created.
    engine::Ref<engine::VideoPlayer> videoPlayer;
    // Elapsed and remaining time; without them no times are shown.
    engine::Ref<engine::RichText> tempsEcoule;
    engine::Ref<engine::RichText> tempsRestant;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;

    // "video/" + name + ".mp4" with the subtitles of the current language.
    void playVideo(const std::string& videoName);
    // "video/" + name + "_" + language + ".mp4" with the same subtitles.
    void playVideoLangue(const std::string& videoName);
    // The current item's video of the siege sequence: as playVideo, and its
    // end is the sequence's next step.
    void playSiegeVideo(const std::string& videoName);
    // A video by its path in the content folder (the legacy players' media
    // records), with the subtitles beside it: "video/siege.mp4" in German has
    // video/siege_DE.srt.
    void playFile(const std::string& videoPath);
    void playOrPauseVideo();
    // Ends playback: what the UI hub calls when the video panel closes.
    void stopVideo();
    // The end of a video: back to the start, paused; in a siege sequence,
    // stopped and on to the sequence's next picture.
    void rewindAndLoadSiege();
    // The player's events: the end of playback calls rewindAndLoadSiege().
    void OnVideoEnded(engine::VideoPlayer* mp, engine::VideoEvent et, int errorCode);
    std::string convertSecondsToMinuteSecond(std::int32_t timeToConvert);

    // "video/" + name + "_" + language + ".srt".
    static std::string subtitlePath(const std::string& videoName, const std::string& language);
    // The video a content name stands for: "video/" + name + ".mp4".
    static std::string videoPath(const std::string& videoName);

    void onCreate() override;
    void onFixedStep() override;
    void onDestroy() override;

private:
    void open(const std::string& videoPath, const std::string& subtitles, bool forSiege = false);

    // The video opened last was a siege item's: only its end moves the
    // sequence on, not that of a film opened while a siege was under way.
    bool siegeVideo_ = false;

    engine::Connection events_;
};
