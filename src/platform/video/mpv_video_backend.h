#pragma once
// The libmpv video backend: mpv decodes the file on its own threads (MP4 and
// whatever FFmpeg reads) and shows SubRip subtitles with libass. Time,
// duration and the end of the file come from mpv's properties; the file stays
// open at its last picture when it ends (mpv's keep-open), so rewinding or
// seeking after the end works. A clip asset plays from its bytes in memory
// through a stream protocol of our own.
//
// Where pictures go (Options::picture):
// - OpenGL (the desktop): mpv's OpenGL renderer draws each new picture, with
//   its subtitles, into a texture of ours on the main thread in update(); the
//   UI shows it through a VideoImage (platform/video/video_image.h). Needs the
//   GL context current when the backend is made, updated and destroyed.
// - Software: the same into the player's RGBA image in main memory.
// - None (headless): mpv's null video output; pictures are decoded and
//   dropped.
// Which clock plays (Options::clock):
// - Own (the desktop): mpv plays in real time, with its sound.
// - Frames (headless tours and tests): the engine's frame clock. mpv is held
//   paused and stepped frame by frame up to the clock in each update(), with
//   no sound, so a tour at its fixed 60 Hz sees the same times, ends and
//   subtitles however fast it runs. Opening waits (at most a few seconds)
//   until the file is read, so the clock starts with the video.
//
//   VideoPlayer::setBackendFactory([] { return MpvVideoBackend::create(MpvVideoBackend::headless()); });

#include "platform/video/video_player.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

struct mpv_handle;
struct mpv_render_context;
struct mpv_stream_cb_info;
struct mpv_event;

namespace engine {

class MpvVideoBackend : public VideoBackend {
public:
    enum class Picture { None, Software, OpenGL };
    enum class Clock { Own, Frames };
    struct Options {
        Picture picture = Picture::Software;
        Clock clock = Clock::Own;
        bool audio = true;    // false: the sound track is not played
        int maxWidth = 1920;  // pictures are scaled down to fit
        int maxHeight = 1080;
        // Picture::OpenGL: the GL functions of the current context.
        void* (*glProcAddress)(const char* name) = nullptr;
    };
    // A window's player: real time with sound, pictures through OpenGL.
    static Options desktop(void* (*glProcAddress)(const char* name));
    // Tours and tests: the frame clock, no sound, no pictures.
    static Options headless();

    // Null, with one "video: ..." line, when libmpv cannot start.
    static std::unique_ptr<MpvVideoBackend> create(Options options);
    static std::unique_ptr<MpvVideoBackend> create() { return create(Options{}); }
    ~MpvVideoBackend() override;
    MpvVideoBackend(const MpvVideoBackend&) = delete;
    MpvVideoBackend& operator=(const MpvVideoBackend&) = delete;

    bool open(const std::string& file, std::string* why, int* code) override;
    bool openBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes, const std::string& name,
                   std::string* why, int* code) override;
    void close() override;
    bool setSubtitles(const std::string& file, std::string* why) override;
    // Given to mpv from memory, as the clips are.
    bool setSubtitleText(const std::string& srt, const std::string& file, std::string* why) override;
    void play() override;
    void pause() override;
    void seek(double ms) override;
    void setLoop(bool loop) override;
    bool isOpen() const override { return open_; }
    bool isPlaying() const override;
    double timeMs() const override;
    double durationMs() const override { return duration_ * 1000.0; }
    const VideoFrame& frame() const override { return frame_; }
    void update(double seconds, std::vector<std::pair<VideoEvent, int>>& events) override;
    // Pictures mpv dropped (decoder and output) since the file opened.
    std::int64_t droppedFrames() const override;
    double frameRate() const override { return fps_; }
    // What mpv itself shows: the position of its picture, the subtitle text
    // it draws and the subtitle file it took ("" when none).
    double pictureTimeMs() const { return time_ * 1000.0; }
    std::string shownSubtitle() const;
    std::string subtitleFile() const;

private:
    explicit MpvVideoBackend(Options options) : options_(options) {}
    bool frameClock() const { return options_.clock == Clock::Frames; }
    void command(std::initializer_list<const char*> args);
    void setFlag(const char* name, bool on);
    void handle(const mpv_event& e, std::vector<std::pair<VideoEvent, int>>& events);
    // Takes in every waiting event; with a timeout, waits for the first one.
    void pump(std::vector<std::pair<VideoEvent, int>>& events, double timeout = 0);
    // Frames clock: steps mpv's picture up to the clock.
    void stepToClock(std::vector<std::pair<VideoEvent, int>>& events);
    void draw();
    void drawSoftware(int width, int height);
    void drawOpenGl(int width, int height);
    void freeGl();
    void load(const std::string& uri);
    // Subtitles by their address (a file, or text held in memory).
    bool addSubtitles(const std::string& uri, std::string* why);
    void forgetSubtitleText();
    static void onRedraw(void* self);
    static void* glProcFor(void* self, const char* name);
    static int openMemory(void* self, char* uri, ::mpv_stream_cb_info* info);

    Options options_;
    mpv_handle* mpv_ = nullptr;
    mpv_render_context* render_ = nullptr;
    std::atomic<bool> redraw_{false};  // set on mpv's thread when a picture is ready
    // Clips playing from memory, by their "vestige-memory://N" address; mpv's
    // demuxer thread looks them up when it opens one.
    std::mutex memoryMutex_;
    std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> memory_;
    std::string memoryUri_;
    // The subtitles given as text, while the video they were given for is open.
    std::string subtitleUri_;
    unsigned memoryCount_ = 0;
    bool open_ = false;
    bool loaded_ = false;
    bool paused_ = true;  // mpv's pause
    bool eof_ = false;
    bool loop_ = false;
    bool playWhenLoaded_ = false;
    double seekWhenLoaded_ = -1;
    std::string subtitlesWhenLoaded_;
    double time_ = 0;  // mpv's position, seconds
    double duration_ = 0;
    double fps_ = 0;  // the container's picture rate
    // Frames clock: whether we play, and where the clock is (seconds).
    bool playing_ = false;
    double clock_ = 0;
    bool stepStuck_ = false;  // stepping timed out: the clock goes on alone
    bool hasVideo_ = false;   // the file has pictures to step
    // Events found outside update() (while an open waits for the file).
    std::vector<std::pair<VideoEvent, int>> early_;
    std::int64_t width_ = 0, height_ = 0;
    VideoFrame frame_;
    unsigned glTexture_ = 0, glFramebuffer_ = 0;
};

}  // namespace engine
