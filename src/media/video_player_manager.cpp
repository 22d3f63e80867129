/*
 * Turns a video name or path into a video file and a subtitle file, opens both on the VideoPlayer
 * of the same object, and reacts when playback finishes. The methods that take a name or path all
 * go through open(), which records whether the video is a siege's. The finish event reaches
 * rewindAndLoadSiege(), which reads that flag to decide whether the sequence moves on. Separately,
 * onFixedStep() turns the player's clock into the two time labels.
 */
#include "media/video_player_manager.h"

#include "core/tag_manager.h"
#include "media/audio_slider.h"
#include "media/siege_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"

#include <cmath>

engine::Ref<VideoPlayerManager> VideoPlayerManager::instance;

namespace {

std::string currentLanguage() {
    Kovra::TagManager* store = Kovra::TagManager::instance.get();
    // With no tag store the language is empty, so "intro" gives video/intro_.srt.
    return store ? store->GetTag("langue") : std::string();
}

// Milliseconds truncated to an integer, then whole seconds.
std::int32_t wholeSeconds(double ms) {
    // The negated test also catches NaN, for which every comparison is false; casting NaN to an
    // integer would be undefined.
    if (!(ms > 0)) return 0;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(std::trunc(ms)) / 1000);
}

}  // namespace

void VideoPlayerManager::onCreate() {
    if (!instance) instance = this;
    engine::VideoPlayer* player = object().getComponent<engine::VideoPlayer>();
    // Stored even when null, since the later uses test it before calling the player.
    videoPlayer = player;
    if (!player) {
        engine::log::error("media: the video panel " + object().name +
                           " has no VideoPlayer on its object: its videos cannot play");
        return;
    }
    // The callback holds a plain pointer to this object, so the connection is kept for onDestroy()
    // to drop.
    events_ = player->events.addListener(
        [this](engine::VideoPlayer* mp, engine::VideoEvent et, int code) { OnVideoEnded(mp, et, code); });
}

void VideoPlayerManager::onDestroy() { events_ = engine::Connection(); }

std::string VideoPlayerManager::subtitlePath(const std::string& videoName, const std::string& language) {
    return "video/" + videoName + "_" + language + ".srt";
}

std::string VideoPlayerManager::videoPath(const std::string& videoName) {
    return "video/" + videoName + ".mp4";
}

void VideoPlayerManager::open(const std::string& videoPath, const std::string& subtitles, bool forSiege) {
    // Set before any early return: even a film that fails to open replaces the flag left by an
    // earlier siege video.
    siegeVideo_ = forSiege;
    engine::VideoPlayer* player = videoPlayer.get();
    if (!player) {
        engine::log::error("media: no video player on " + object().name + ": " + videoPath +
                           " is not played");
        return;
    }
    player->path = videoPath;
    // The player names a missing or unreadable file; the subtitles of a video
    // that cannot play would only add a second line about the same fault.
    if (!player->open(videoPath, true)) return;
    player->setSubtitles(subtitles);
}

void VideoPlayerManager::playVideo(const std::string& videoName) {
    open(videoPath(videoName), subtitlePath(videoName, currentLanguage()));
}

void VideoPlayerManager::playSiegeVideo(const std::string& videoName) {
    open(videoPath(videoName), subtitlePath(videoName, currentLanguage()), true);
}

void VideoPlayerManager::playVideoLangue(const std::string& videoName) {
    open("video/" + videoName + "_" + currentLanguage() + ".mp4", subtitlePath(videoName, currentLanguage()));
}

void VideoPlayerManager::playFile(const std::string& videoPath) {
    open(videoPath, engine::VideoPlayer::subtitlePathFor(videoPath, currentLanguage()));
}

void VideoPlayerManager::playOrPauseVideo() {
    engine::VideoPlayer* player = videoPlayer.get();
    if (!player) return;
    if (player->isPlaying())
        player->pause();
    else
        player->play();
}

void VideoPlayerManager::stopVideo() {
    if (engine::VideoPlayer* player = videoPlayer.get()) player->stop();
}

void VideoPlayerManager::rewindAndLoadSiege() {
    engine::VideoPlayer* player = videoPlayer.get();
    if (player) player->rewind();
    Kovra::TagManager* store = Kovra::TagManager::instance.get();
    // The sequence moves on only with a tag store, a "siege" key in it and a siege video opened
    // last. Otherwise the work ends with the rewind above.
    if (!store || !store->tagDictionary().ContainsKey("siege") || !siegeVideo_) return;
    if (player) player->stop();
    // Written before nextPicture(), so whatever that step reads from the store already finds the
    // video closed.
    store->AddTag("videoState", "videoClosed");
    if (SiegeManager* siege = SiegeManager::instance.get())
        siege->nextPicture();
    else
        engine::log::error("media: a siege video ended but no SiegeManager serves this scene");
}

void VideoPlayerManager::OnVideoEnded(engine::VideoPlayer*, engine::VideoEvent et, int) {
    // Other player events are ignored, so an error does not move the sequence on.
    if (et == engine::VideoEvent::FinishedPlaying) rewindAndLoadSiege();
}

std::string VideoPlayerManager::convertSecondsToMinuteSecond(std::int32_t timeToConvert) {
    return minuteSecondText(timeToConvert, minutes, seconds);
}

void VideoPlayerManager::onFixedStep() {
    engine::RichText* elapsed = tempsEcoule.get();
    engine::VideoPlayer* player = videoPlayer.get();
    // The elapsed label is required: without it the remaining time is not written either. While
    // the video is paused both labels keep their last text.
    if (!elapsed || !player || !player->isPlaying()) return;
    // One clock reading serves both labels. At 65.4 s of 200 s they get 65 and 134 whole seconds;
    // each is truncated on its own, so they add up to 199.
    const double now = player->timeMs();
    elapsed->text = convertSecondsToMinuteSecond(wholeSeconds(now));
    if (engine::RichText* remaining = tempsRestant.get())
        remaining->text = "-" + convertSecondsToMinuteSecond(wholeSeconds(player->durationMs() - now));
}

void VideoPlayerManager::bind() {
    engine::RunState::add(instance);
    // The strings are the names scene files use, so renaming a member must leave its string as it
    // is.
    engine::Registry::add<VideoPlayerManager>("VideoPlayerManager", "Behaviour")
        .field("tempsEcoule", &VideoPlayerManager::tempsEcoule)
        .field("tempsRestant", &VideoPlayerManager::tempsRestant)
        .op("playVideo", &VideoPlayerManager::playVideo)
        .op("playVideoLangue", &VideoPlayerManager::playVideoLangue)
        .op("playFile", &VideoPlayerManager::playFile)
        .op("playOrPauseVideo", &VideoPlayerManager::playOrPauseVideo)
        .op("stopVideo", &VideoPlayerManager::stopVideo)
        .op("rewindAndLoadSiege", &VideoPlayerManager::rewindAndLoadSiege);
}
