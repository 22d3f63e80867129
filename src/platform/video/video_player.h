#pragma once
// Video playback. A VideoPlayer component opens a video file by its path in the
// content folder ("video/intro.mp4"), plays, pauses, stops, rewinds and seeks,
// tells its time and duration in milliseconds, shows SubRip subtitles from a
// file, raises an event when playback finishes, and keeps the current picture
// as an RGBA image that the UI draws. What decodes the file is a VideoBackend,
// one per player, made by the installed factory:
// - by default (unit tests, and until a backend installs another), a
//   RecordingVideoBackend: it opens only files that exist, keeps every call in
//   order, and plays a black picture whose time advances with the engine's
//   frame clock (unscaled) up to a duration set per file (10 s otherwise);
// - MpvVideoBackend (platform/video/mpv_video_backend.h, library
//   vestige_video_mpv): libmpv decodes the file. Headless tours and playback
//   tests install it on the frame clock with null outputs; the desktop
//   installs it in real time with sound, its pictures drawn through OpenGL
//   into a texture that a VideoImage (platform/video/video_image.h) shows.
// Events reach listeners on the main thread only, in the player's onFrame:
// a backend that decodes on threads of its own hands them over in update().
// A short clip can also come as an asset (VideoClip, platform/video/
// video_clip.h: the bytes of an archive entry) and play from memory.
// Log lines say "video: ...".
//
//   <VideoPlayer path="video/intro.mp4" playOnEnable="true" loop="true"/>
//   <VideoPlayer clip="archive:video/loader/loader" playOnEnable="true" loop="true"/>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/video/subtitles.h"
#include "platform/video/video_clip.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class VideoEvent {
    ReadyToPlay,      // the file is open; duration and first picture known
    Started,          // playback began (or resumed)
    FinishedPlaying,  // playback reached the end without looping
    Error,            // the error code says what went wrong
};

// Error codes that come with VideoEvent::Error.
enum VideoError : int {
    kVideoNoError = 0,
    kVideoFileMissing = 1,   // no such file in the content folder
    kVideoPathRefused = 2,   // a path outside the content folder
    kVideoCannotDecode = 3,  // the file is there but no video can be read from it
};

// One picture: in main memory, top row first, 4 bytes a pixel; or, from a
// backend that draws on the GPU, in a GL texture of the current context,
// bottom row first (rgba then empty).
struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    unsigned texture = 0;      // GL texture name; 0: none
    std::uint64_t serial = 0;  // changes with every new picture; 0: none yet
};

class VideoBackend {
public:
    virtual ~VideoBackend() = default;
    // `file` is an absolute path. False, with the reason and an error code,
    // when it cannot be opened.
    virtual bool open(const std::string& file, std::string* why, int* code) = 0;
    // The same from a file's bytes held in memory (a VideoClip); `name` is for
    // messages. The backend keeps `bytes` as long as it reads them.
    virtual bool openBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes, const std::string& name,
                           std::string* why, int* code) = 0;
    virtual void close() = 0;
    // A SubRip file (absolute path) shown over the picture; "" hides subtitles.
    virtual bool setSubtitles(const std::string& file, std::string* why) = 0;
    // SubRip text shown over the picture in place of the file `file` it was
    // read from: the good cues of a file some blocks of which were left out.
    virtual bool setSubtitleText(const std::string& srt, const std::string& file, std::string* why) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(double ms) = 0;
    virtual void setLoop(bool loop) = 0;
    virtual bool isOpen() const = 0;
    virtual bool isPlaying() const = 0;
    virtual double timeMs() const = 0;
    virtual double durationMs() const = 0;
    virtual const VideoFrame& frame() const = 0;
    // Once per frame on the main thread with the frame's unscaled time: the
    // backend takes in what its threads produced, or advances its own clock,
    // and appends the events since the last call (event, error code).
    virtual void update(double seconds, std::vector<std::pair<VideoEvent, int>>& events) = 0;
    // Pictures the backend had to drop since the file opened (it fell behind).
    virtual std::int64_t droppedFrames() const { return 0; }
    // Pictures a second of the file open, once it is ready; 0 when unknown.
    virtual double frameRate() const { return 0; }
};

class VideoPlayer : public Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    // Opened (and played) when the component is enabled, if playOnEnable: the
    // clip when one is set, else the file at `path`.
    std::string path;
    bool playOnEnable = false;
    // The player, the event and its error code, for code listeners.
    Event<VideoPlayer*, VideoEvent, int> events;
    // Raised when playback finishes, for calls bound in scene files.
    Event<> onFinished;

    VideoPlayer() = default;
    ~VideoPlayer() override;

    // Opens `contentPath` ("video/intro.mp4", "/" or "\\"), starting playback
    // once it is ready when `playWhenReady`. False, with one log line and an
    // Error event, when the path leaves the content folder (the assets' one
    // check, engine::insideFolder) or the file cannot be opened; the previous
    // video is closed either way.
    bool open(const std::string& contentPath, bool playWhenReady = true);
    // Opens a clip asset, from memory; false, with one log line and an Error
    // event, when there is none (unloaded) or it holds no video.
    bool open(const AssetRef<VideoClip>& clip, bool playWhenReady = true);
    const AssetRef<VideoClip>& clip() const { return clip_; }
    void setClip(AssetRef<VideoClip> clip) { clip_ = std::move(clip); }
    // Subtitles from a SubRip file in the content folder, read by the engine
    // (platform/video/subtitles.h) and shown by the backend. A missing file, or
    // one that is not SubRip, is one log line; the video plays without
    // subtitles. "" hides them.
    bool setSubtitles(const std::string& contentPath);
    // The subtitles of a language for the video opened last: the SubRip file
    // next to it (subtitlePathFor). "" hides them.
    bool setSubtitleLanguage(const std::string& language);
    // "video/intro.mp4" and "DE" give "video/intro_DE.srt"; a video named for
    // its language ("video/intro_DE.mp4") has the same file.
    static std::string subtitlePathFor(const std::string& videoPath, const std::string& language);
    // The file of the subtitles shown, "" when none.
    const std::string& subtitlePath() const { return subtitlePath_; }
    // Their language when setSubtitleLanguage chose them, else "".
    const std::string& subtitleLanguage() const { return subtitleLanguage_; }
    // The subtitle shown at the current time, "" between cues or without any.
    std::string subtitleText() const;
    void play();
    void pause();
    // Ends playback: paused at the start, no picture.
    void stop();
    // Back to the start, paused, the first picture shown.
    void rewind();
    void seek(double ms);
    // Seeks to a picture by its number at the video's own rate, once the
    // video is ready when it is still opening (a frame asked for before the
    // open, too, waits for it). A rate the file does not tell is one line.
    void seekFrame(std::int64_t frame);
    bool loop() const { return loop_; }
    void setLoop(bool loop);

    bool isOpen() const;
    bool isPlaying() const;
    double timeMs() const;
    double durationMs() const;
    // The path given to the last successful open() (a clip's name), "" when none.
    const std::string& openedPath() const { return opened_; }
    const VideoFrame& frame() const;

    VideoBackend& backend();

    // How players make their backend; null goes back to RecordingVideoBackend.
    using BackendFactory = std::function<std::unique_ptr<VideoBackend>()>;
    static void setBackendFactory(BackendFactory factory);

    void onEnable() override;
    void onDisable() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void raise(VideoEvent e, int code);
    void seekFloat(float ms) { seek(ms); }
    void seekFrameInt(int frame) { seekFrame(frame); }
    bool openAndPlay(const std::string& p) { return open(p, true); }
    bool subtitlesOp(const std::string& p) { return setSubtitles(p); }
    bool subtitleLanguageOp(const std::string& l) { return setSubtitleLanguage(l); }

    bool prepareOpen();
    bool opened(bool ok, const std::string& shown, const std::string& why, int code, bool playWhenReady);

    std::unique_ptr<VideoBackend> backend_;
    AssetRef<VideoClip> clip_;
    std::string opened_;
    bool openedClip_ = false;  // opened_ names a clip, not a file
    std::optional<Subtitles> subtitles_;
    std::string subtitlePath_;
    std::string subtitleLanguage_;
    bool loop_ = false;
    bool stopped_ = false;  // stop() hides the picture until playback resumes
    bool ready_ = false;    // the open video has told its duration and rate
    std::int64_t frameWhenReady_ = -1;
    std::vector<std::pair<VideoEvent, int>> pending_;
};

// The headless backend; see the top of this file.
class RecordingVideoBackend : public VideoBackend {
public:
    static constexpr double kDefaultDurationMs = 10000;

    // The duration the backend gives a file (by the end of its path), for tests
    // and tours; 0 or less forgets it.
    static void setDuration(const std::string& fileSuffix, double ms);

    // Every call, in order: "open video/intro.mp4" (the path as given, relative
    // to the content folder when it lies there), "open clip loader (N bytes)",
    // "subtitles ...", "play",
    // "pause", "seek 50000", "loop on", "close".
    const std::vector<std::string>& calls() const { return calls_; }

    bool open(const std::string& file, std::string* why, int* code) override;
    bool openBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes, const std::string& name,
                   std::string* why, int* code) override;
    void close() override;
    bool setSubtitles(const std::string& file, std::string* why) override;
    // Recorded as "subtitles ... (N cues)".
    bool setSubtitleText(const std::string& srt, const std::string& file, std::string* why) override;
    void play() override;
    void pause() override;
    void seek(double ms) override;
    void setLoop(bool loop) override;
    bool isOpen() const override { return open_; }
    bool isPlaying() const override { return playing_; }
    // 25 pictures a second, the rate of the headless picture.
    double frameRate() const override { return open_ ? 25 : 0; }
    double timeMs() const override { return time_; }
    double durationMs() const override { return open_ ? duration_ : 0; }
    const VideoFrame& frame() const override { return frame_; }
    void update(double seconds, std::vector<std::pair<VideoEvent, int>>& events) override;

private:
    static std::map<std::string, double>& durations();
    std::string shown(const std::string& file) const;
    void picture();
    void opened(const std::string& name);

    std::vector<std::string> calls_;
    bool open_ = false;
    bool playing_ = false;
    bool loop_ = false;
    bool startedPending_ = false;
    bool readyPending_ = false;
    double time_ = 0;
    double duration_ = 0;
    VideoFrame frame_;
};

}  // namespace engine
