#pragma once
// The desktop video backend: libmpv decodes the file on its own threads (MP4
// and whatever FFmpeg reads), plays its sound through the system's output and
// shows SubRip subtitles with libass; its software renderer draws each new
// picture, subtitles included, into the player's RGBA image on the main thread
// in update(). Time, duration, pause and the end of the file come from mpv's
// properties; the file stays open at its last picture when it ends (mpv's
// keep-open), so rewinding or seeking after the end works. A clip asset plays
// from its bytes in memory through a stream protocol of our own.
//
//   VideoPlayer::setBackendFactory([] { return MpvVideoBackend::create(); });

#include "platform/video/video_player.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

struct mpv_handle;
struct mpv_render_context;
struct mpv_stream_cb_info;

namespace engine {

class MpvVideoBackend : public VideoBackend {
public:
    struct Options {
        bool audio = true;    // false: the sound track is not played (tests)
        int maxWidth = 1920;  // pictures are scaled down to fit
        int maxHeight = 1080;
    };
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
    void play() override;
    void pause() override;
    void seek(double ms) override;
    void setLoop(bool loop) override;
    bool isOpen() const override { return open_; }
    bool isPlaying() const override { return loaded_ && !paused_ && !eof_; }
    double timeMs() const override { return time_ * 1000.0; }
    double durationMs() const override { return duration_ * 1000.0; }
    const VideoFrame& frame() const override { return frame_; }
    void update(double seconds, std::vector<std::pair<VideoEvent, int>>& events) override;

private:
    explicit MpvVideoBackend(Options options) : options_(options) {}
    void command(std::initializer_list<const char*> args);
    void setFlag(const char* name, bool on);
    void draw();
    void load(const std::string& uri);
    static void onRedraw(void* self);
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
    unsigned memoryCount_ = 0;
    bool open_ = false;
    bool loaded_ = false;
    bool paused_ = true;
    bool eof_ = false;
    bool loop_ = false;
    bool playWhenLoaded_ = false;
    double seekWhenLoaded_ = -1;
    std::string subtitlesWhenLoaded_;
    double time_ = 0;
    double duration_ = 0;
    std::int64_t width_ = 0, height_ = 0;
    VideoFrame frame_;
};

}  // namespace engine
