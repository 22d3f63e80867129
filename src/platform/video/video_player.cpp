/*
 * Plays one video per player component by forwarding calls to a backend that is made on first
 * need, and keeps the state a backend does not know: whether the picture is hidden, whether the
 * video is ready, which subtitles were accepted. Both ways of opening close the previous video,
 * try the backend, then share one step that records the name or queues an error. Events gather in
 * a queue and are handed to listeners in onFrame, after the backend's update. The headless backend
 * in the second half decodes nothing: it logs calls, moves a clock and reports events through the
 * same update.
 */
#include "platform/video/video_player.h"

#include "platform/engine/asset.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/settings.h"
#include "platform/engine/time.h"
#include "platform/engine/wake.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Held inside a function so that it exists by its first use, even when a factory is installed
// during static initialisation. It starts empty, which backend() tests.
VideoPlayer::BackendFactory& factory() {
    static VideoPlayer::BackendFactory f;
    return f;
}

std::string inContent(const std::string& relative) {
    const std::string root = Settings::contentDir();
    return root.empty() ? relative : root + "/" + relative;
}

// frame() returns a reference, so the empty picture needs static lifetime. Its serial and texture
// are 0 and its rgba is empty.
const VideoFrame& noPicture() {
    static const VideoFrame none;
    return none;
}

}  // namespace

// Loop and clip are bound through their setters. For loop this matters: the backend has to be
// told, which a plain field write would not do.
void VideoPlayer::bind() {
    Registry::add<VideoPlayer>("VideoPlayer", "Behaviour")
        .field("path", &VideoPlayer::path)
        .property("clip", &VideoPlayer::setClip)
        .field("playOnEnable", &VideoPlayer::playOnEnable)
        .property("loop", &VideoPlayer::setLoop)
        .field("onFinished", &VideoPlayer::onFinished)
        .op("open", &VideoPlayer::openAndPlay)
        .op("setSubtitles", &VideoPlayer::subtitlesOp)
        .op("setSubtitleLanguage", &VideoPlayer::subtitleLanguageOp)
        .op("play", &VideoPlayer::play)
        .op("pause", &VideoPlayer::pause)
        .op("stop", &VideoPlayer::stop)
        .op("rewind", &VideoPlayer::rewind)
        .op("seek", &VideoPlayer::seekFloat)
        .op("seekFrame", &VideoPlayer::seekFrameInt);
}

void VideoPlayer::setBackendFactory(BackendFactory f) { factory() = std::move(f); }

VideoPlayer::~VideoPlayer() = default;

// The choice is made once per player: a factory installed later does not replace a backend that
// already exists. A factory that returns null also ends in the recording backend, so the reference
// is valid in either case.
VideoBackend& VideoPlayer::backend() {
    if (!backend_) {
        if (factory()) backend_ = factory()();
        if (!backend_) backend_ = std::make_unique<RecordingVideoBackend>();
    }
    return *backend_;
}

// Queues rather than invokes, so no listener runs in the middle of open(); the event goes out in
// the next onFrame.
void VideoPlayer::raise(VideoEvent e, int code) { pending_.emplace_back(e, code); }

// Leaves loop_ and frameWhenReady_ alone on purpose of the callers: looping carries over to the
// next video, and a picture asked for before the open is still sought once that video is ready.
bool VideoPlayer::prepareOpen() {
    VideoBackend& b = backend();
    if (b.isOpen()) b.close();
    opened_.clear();
    openedClip_ = false;
    subtitles_.reset();
    subtitlePath_.clear();
    subtitleLanguage_.clear();
    pending_.clear();  // nothing of the previous video arrives after this one opens
    stopped_ = false;
    ready_ = false;
    return true;
}

// On failure opened_ keeps the empty value prepareOpen() gave it, so openedPath() never names a
// video that did not open. The backend is played directly because stopped_ is already false here.
bool VideoPlayer::opened(bool ok, const std::string& shown, const std::string& why, int code,
                         bool playWhenReady) {
    if (!ok) {
        log::warning("video: cannot open " + shown + " (" + why + ")");
        raise(VideoEvent::Error, code);
        return false;
    }
    opened_ = shown;
    if (playWhenReady) backend().play();
    return true;
}

bool VideoPlayer::open(const std::string& contentPath, bool playWhenReady) {
    prepareOpen();
    const auto rel = insideFolder(contentPath, contentPath, "the content folder");  // logs a refusal
    if (!rel) {
        raise(VideoEvent::Error, kVideoPathRefused);
        return false;
    }
    std::string why;
    // Stands when the backend refuses without setting a code of its own.
    int code = kVideoCannotDecode;
    const bool ok = backend().open(inContent(*rel), &why, &code);
    return opened(ok, contentPath, why, code, playWhenReady);
}

bool VideoPlayer::open(const AssetRef<VideoClip>& clip, bool playWhenReady) {
    prepareOpen();
    // These defaults describe the cases in which the && chain below stops before openBytes() is
    // called; an unloaded clip has a size of 0.
    std::string why = "the clip is unloaded";
    int code = kVideoFileMissing;
    const std::string shown = clip.shared() ? "clip " + clip.shared()->name() : "no clip";
    const bool ok = clip && clip->size() > 0 && backend().openBytes(clip->bytes(), clip->name(), &why, &code);
    const bool result = opened(ok, shown, why, code, playWhenReady);
    // Set after the attempt because prepareOpen() resets it. It keeps setSubtitleLanguage() from
    // deriving a file path from a clip's name.
    openedClip_ = result;
    return result;
}

// The stored subtitles, path and language are cleared first and filled in only at the end, so
// after any refusal the player reports no subtitles.
bool VideoPlayer::setSubtitles(const std::string& contentPath) {
    VideoBackend& b = backend();
    subtitles_.reset();
    subtitlePath_.clear();
    subtitleLanguage_.clear();
    if (contentPath.empty()) return b.setSubtitles("", nullptr);
    const auto rel = insideFolder(contentPath, contentPath, "the content folder");  // logs a refusal
    if (!rel) {
        b.setSubtitles("", nullptr);
        return false;
    }
    const std::string file = inContent(*rel);
    // The file's issues, named by its content path: the player's refusals and
    // the reader's own.
    ReadResult read(contentPath);
    // Switches the backend's subtitles off as well, since it may still be showing the previous
    // file.
    auto refuse = [&](int line, const std::string& why) {
        b.setSubtitles("", nullptr);
        read.warning(line, "no subtitles (" + why + "); the video plays without them");
        read.logIssues();
        return false;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return refuse(0, "no such file");
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return refuse(0, "it cannot be read");
    // Checked before reading, so an oversized file is never pulled into memory.
    if (size > Subtitles::kMaxBytes) return refuse(0, "not a SubRip file: larger than 4 MiB");
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the buffer directly and do not touch the stream's flags; a failed open
    // sets failbit without eofbit, which is what this catches.
    if (!in && !in.eof()) return refuse(0, "it cannot be read");
    // Kept apart from `read` so that a file refused outright gives one warning, built from the
    // parser's first issue, instead of the whole list.
    ReadResult parsedRead(contentPath);
    auto parsed = Subtitles::parse(text, contentPath, parsedRead);
    if (!parsed) return refuse(parsedRead.issues.front().line, parsedRead.issues.front().message);
    // Must come before the choice below, which depends on read.ok(). If the backend then refuses,
    // the parser's issues are logged along with the refusal.
    read.append(parsedRead);
    // With a block left out the library is given the good cues alone, so it
    // shows neither the bad block nor its pieces in the cue before it.
    std::string why;
    const bool given =
        read.ok() ? b.setSubtitles(file, &why) : b.setSubtitleText(parsed->toSubRip(), file, &why);
    if (!given) return refuse(0, why);
    read.logIssues();
    subtitles_ = std::move(parsed);
    subtitlePath_ = contentPath;
    return true;
}

std::string VideoPlayer::subtitlePathFor(const std::string& videoPath, const std::string& language) {
    std::string stem = videoPath;
    const std::size_t slash = stem.find_last_of("/\\");
    const std::size_t dot = stem.rfind('.');
    // A dot counts only after the last slash: "clips.v2/intro" has its dot at 5 and its slash at
    // 8, so nothing is cut and "DE" gives "clips.v2/intro_DE.srt".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem.resize(dot);
    const std::string suffix = "_" + language;
    // The comparison is case-sensitive: "intro_de.mp4" with "DE" gives "intro_de_DE.srt".
    const bool named =
        stem.size() >= suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0;
    return (named ? stem : stem + suffix) + ".srt";
}

bool VideoPlayer::setSubtitleLanguage(const std::string& language) {
    // Each of these cases hides the subtitles, but only an empty language counts as success; a
    // language asked for with no file open returns false.
    if (language.empty() || opened_.empty() || openedClip_) {
        setSubtitles("");
        return language.empty();
    }
    const bool ok = setSubtitles(subtitlePathFor(opened_, language));
    // Has to follow setSubtitles(), which clears the language.
    if (ok) subtitleLanguage_ = language;
    return ok;
}

// Looked up in the player's own parsed cues at the backend's time, so it needs nothing from the
// backend's drawing of subtitles.
std::string VideoPlayer::subtitleText() const {
    if (!subtitles_ || !isOpen() || stopped_) return {};
    return subtitles_->textAt(timeMs());
}

void VideoPlayer::play() {
    stopped_ = false;
    backend().play();
}

void VideoPlayer::pause() { backend().pause(); }

// The video stays open; stopped_ makes frame() and subtitleText() return nothing until play(),
// rewind() or a seek clears it.
void VideoPlayer::stop() {
    VideoBackend& b = backend();
    b.pause();
    b.seek(0);
    stopped_ = true;
}

void VideoPlayer::rewind() {
    VideoBackend& b = backend();
    b.pause();
    b.seek(0);
    stopped_ = false;
}

void VideoPlayer::seek(double ms) {
    // NaN or infinity would pass into the backend's arithmetic. Finite values out of range are
    // left to the backend, and the recording one clamps them.
    if (!std::isfinite(ms)) return;
    stopped_ = false;
    backend().seek(ms);
}

void VideoPlayer::seekFrame(std::int64_t frame) {
    if (frame < 0) return;
    // Only the latest request is kept; onFrame() calls back here when ReadyToPlay arrives.
    if (!ready_) {
        frameWhenReady_ = frame;
        return;
    }
    // Cleared before the rate is checked, so a video without a rate is warned about once and the
    // request does not linger.
    frameWhenReady_ = -1;
    const double rate = backend().frameRate();
    if (!(rate > 0)) {
        log::warning("video: " + (opened_.empty() ? std::string("the video") : opened_) +
                     " does not tell its picture rate: picture " + std::to_string(frame) +
                     " cannot be sought");
        return;
    }
    // Picture 50 at 25 pictures a second is 50 * 1000 / 25 = 2000 ms.
    seek(static_cast<double>(frame) * 1000.0 / rate);
}

void VideoPlayer::setLoop(bool loop) {
    loop_ = loop;
    backend().setLoop(loop);
}

// These queries test backend_ instead of calling backend(), so asking a player that was never used
// does not create one.
bool VideoPlayer::isOpen() const { return backend_ && backend_->isOpen(); }
bool VideoPlayer::isPlaying() const { return backend_ && backend_->isPlaying(); }
double VideoPlayer::timeMs() const { return backend_ ? backend_->timeMs() : 0; }
double VideoPlayer::durationMs() const { return backend_ ? backend_->durationMs() : 0; }

const VideoFrame& VideoPlayer::frame() const {
    return backend_ && !stopped_ ? backend_->frame() : noPicture();
}

void VideoPlayer::onEnable() {
    if (!playOnEnable) return;
    if (clip_.shared())
        open(clip_, true);
    else if (!path.empty())
        open(path, true);
}

void VideoPlayer::onDisable() {
    // Stops without closing, and the test avoids making a backend just to disable the component.
    if (backend_ && backend_->isOpen()) stop();
}

void VideoPlayer::onFrame() {
    if (backend_) {
        // Entries below this index were queued by raise() and already logged when opening failed;
        // only what update() appends is logged here.
        const std::size_t before = pending_.size();
        backend_->update(Time::unscaledDeltaTime(), pending_);
        if (backend_->isPlaying()) wake::requestFrame();  // the picture moves
        // Failures found while opening were told by open(); these came later.
        for (std::size_t i = before; i < pending_.size(); ++i)
            if (pending_[i].first == VideoEvent::Error)
                log::warning("video: cannot play " + opened_ + " (no video can be read from it)");
    }
    if (pending_.empty()) return;
    // Moved out because a listener may open another video, which clears pending_ and would break
    // iteration over it. Events raised meanwhile wait for the next frame.
    auto due = std::move(pending_);
    pending_.clear();
    for (const auto& [e, code] : due) {
        if (e == VideoEvent::ReadyToPlay) {
            ready_ = true;
            // Sought before the listeners run, so they already see the new time.
            if (frameWhenReady_ >= 0) seekFrame(frameWhenReady_);
        }
        events.invoke(this, e, code);
        // A listener may destroy this player, so it is checked after each call out, before any
        // more members are used.
        if (destroyed()) return;
        if (e == VideoEvent::FinishedPlaying) onFinished.invoke();
        if (destroyed()) return;
    }
}

void VideoPlayer::onDestroy() {
    if (backend_ && backend_->isOpen()) backend_->close();
}

// --- RecordingVideoBackend ---

std::map<std::string, double>& RecordingVideoBackend::durations() {
    static std::map<std::string, double> d;
    return d;
}

void RecordingVideoBackend::setDuration(const std::string& fileSuffix, double ms) {
    if (ms > 0 && std::isfinite(ms))
        durations()[fileSuffix] = ms;
    else
        durations().erase(fileSuffix);
}

std::string RecordingVideoBackend::shown(const std::string& file) const {
    const std::string root = Settings::contentDir();
    // The slash is part of the prefix, so a root "content" does not match "content2/a.mp4".
    if (!root.empty() && file.rfind(root + "/", 0) == 0) return file.substr(root.size() + 1);
    return file;
}

void RecordingVideoBackend::picture() {
    // A small black picture, new each time the time moves.
    if (frame_.rgba.empty()) {
        frame_.width = 16;
        frame_.height = 9;
        frame_.rgba.assign(static_cast<std::size_t>(16 * 9 * 4), 0);
        // Alpha is each pixel's fourth byte: indices 3, 7, 11 and so on through 576 bytes, giving
        // opaque black.
        for (std::size_t i = 3; i < frame_.rgba.size(); i += 4) frame_.rgba[i] = 255;
    }
    ++frame_.serial;
}

bool RecordingVideoBackend::open(const std::string& file, std::string* why, int* code) {
    // Recorded before the check, so failed attempts appear in calls() too.
    calls_.push_back("open " + shown(file));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (why) *why = "no such file";
        if (code) *code = kVideoFileMissing;
        return false;
    }
    opened(file);
    return true;
}

bool RecordingVideoBackend::openBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                      const std::string& name, std::string* why, int* code) {
    calls_.push_back("open clip " + name + " (" + std::to_string(bytes ? bytes->size() : 0) + " bytes)");
    if (!bytes || !VideoClip::looksLikeVideo(*bytes)) {
        if (why) *why = "it holds no video";
        if (code) *code = kVideoCannotDecode;
        return false;
    }
    opened(name);
    return true;
}

void RecordingVideoBackend::opened(const std::string& name) {
    duration_ = kDefaultDurationMs;
    // Suffixes are tried in alphabetical order and the last match wins: with both "a/intro.mp4"
    // and "intro.mp4" set, "a/intro.mp4" gets the duration of "intro.mp4".
    for (const auto& [suffix, ms] : durations())
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            duration_ = ms;
    open_ = true;
    playing_ = false;
    time_ = 0;
    readyPending_ = true;
    picture();
}

void RecordingVideoBackend::close() {
    calls_.push_back("close");
    open_ = playing_ = false;
    // Drops events not yet reported, so they cannot turn up under the next video. loop_ is kept.
    readyPending_ = startedPending_ = false;
    time_ = 0;
    frame_ = {};
}

bool RecordingVideoBackend::setSubtitles(const std::string& file, std::string* why) {
    calls_.push_back(file.empty() ? "subtitles off" : "subtitles " + shown(file));
    std::error_code ec;
    if (!file.empty() && !std::filesystem::is_regular_file(file, ec)) {
        if (why) *why = "no such file";
        return false;
    }
    return true;
}

bool RecordingVideoBackend::setSubtitleText(const std::string& srt, const std::string& file, std::string*) {
    // Parsed again only to count the cues for the log.
    const auto cues = Subtitles::parse(srt);
    calls_.push_back("subtitles " + shown(file) + " (" + std::to_string(cues ? cues->cues().size() : 0) +
                     " cues)");
    return true;
}

void RecordingVideoBackend::play() {
    calls_.push_back("play");
    // Playing twice raises a single Started, and playing with nothing open is only recorded.
    if (!open_ || playing_) return;
    if (time_ >= duration_) time_ = 0;  // a finished video plays again from the start
    playing_ = true;
    startedPending_ = true;
}

void RecordingVideoBackend::pause() {
    calls_.push_back("pause");
    // startedPending_ stays set, so a play() followed at once by pause() still reports Started.
    playing_ = false;
}

void RecordingVideoBackend::seek(double ms) {
    calls_.push_back("seek " + std::to_string(std::llround(ms)));
    if (!open_) return;
    // The log keeps the time asked for, the clock the clamped one: seeking to 50000 in a 10000 ms
    // video logs 50000 and lands on 10000.
    time_ = std::clamp(ms, 0.0, duration_);
    picture();
}

void RecordingVideoBackend::setLoop(bool loop) {
    calls_.push_back(loop ? "loop on" : "loop off");
    loop_ = loop;
}

void RecordingVideoBackend::update(double seconds, std::vector<std::pair<VideoEvent, int>>& events) {
    // Pending events go out even when no time passes, with ReadyToPlay ahead of Started.
    if (readyPending_) events.emplace_back(VideoEvent::ReadyToPlay, kVideoNoError);
    if (startedPending_) events.emplace_back(VideoEvent::Started, kVideoNoError);
    readyPending_ = startedPending_ = false;
    if (!playing_ || !(seconds > 0)) return;
    time_ += seconds * 1000.0;
    if (time_ >= duration_) {
        if (loop_ && duration_ > 0) {
            // Keeps the overshoot: 9990 ms plus a 30 ms frame is 10020, which wraps to 20 in a
            // 10000 ms video. A wrap raises no FinishedPlaying.
            time_ = std::fmod(time_, duration_);
        } else {
            // Resting exactly on the end is what lets play() recognise a finished video and start
            // it over.
            time_ = duration_;
            playing_ = false;
            events.emplace_back(VideoEvent::FinishedPlaying, kVideoNoError);
        }
    }
    picture();
}

}  // namespace engine
