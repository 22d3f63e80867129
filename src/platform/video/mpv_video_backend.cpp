/*
 * Plays video through libmpv, from files or from bytes in memory, and keeps the latest picture as
 * pixels or as an OpenGL texture. create() sets up the player, open() or openBytes() goes through
 * load(), and each update() drains mpv's events: pump() fetches them, handle() turns them into
 * state and VideoEvents, draw() renders a waiting picture. Time runs in one of two ways: mpv plays
 * by its own clock, or mpv stays paused and stepToClock() steps it after the seconds given to
 * update(). Play, seek and subtitle requests made while a clip is still loading are kept and
 * carried out when mpv reports it loaded. mpv's own threads come in through callbacks, so the
 * table of in-memory clips is guarded by memoryMutex_ and redraw requests pass through a flag.
 */
#include "platform/video/mpv_video_backend.h"

#include "platform/engine/log.h"
#include "platform/engine/wake.h"
#include "platform/render/gl.h"

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>
#include <mpv/stream_cb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

namespace engine {

namespace {
// Observed properties, told apart by their reply id.
enum : std::uint64_t { kTimePos = 1, kDuration, kPause, kEof, kWidth, kHeight };

constexpr const char* kMemoryProtocol = "vestige-memory";

// How long the frame clock waits for mpv: to read a file, to decode the
// pictures of one frame. Past it the clock goes on and the picture catches up.
constexpr double kOpenWaitSeconds = 10;
// Limits one whole call of stepToClock(), however many pictures it steps, not each single step.
constexpr double kStepWaitSeconds = 2;

// One opened clip on mpv's demuxer thread: its own hold on the bytes.
struct MemoryStream {
    // Shared with the table in the backend, so erasing the table's entry does not pull the bytes
    // from under a running read.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::uint64_t pos = 0;
};

// Copies as much as is left and returns 0 at the end, which mpv takes as end of file. With 10
// bytes and pos 8, a request for 4 gives 2, the next one 0. The subtraction relies on pos never
// exceeding the size; seekMemory() keeps that too.
std::int64_t readMemory(void* cookie, char* buf, std::uint64_t n) {
    auto* m = static_cast<MemoryStream*>(cookie);
    const std::uint64_t left = m->bytes->size() - m->pos;
    const std::uint64_t take = std::min(n, left);
    std::memcpy(buf, m->bytes->data() + m->pos, take);
    m->pos += take;
    return static_cast<std::int64_t>(take);
}

// An offset equal to the size is allowed: the next read then returns 0. Anything beyond is
// refused, since readMemory() would compute a wrapped, huge remainder from it. Success is reported
// as the new position.
std::int64_t seekMemory(void* cookie, std::int64_t offset) {
    auto* m = static_cast<MemoryStream*>(cookie);
    if (offset < 0 || static_cast<std::uint64_t>(offset) > m->bytes->size()) return MPV_ERROR_GENERIC;
    m->pos = static_cast<std::uint64_t>(offset);
    return offset;
}

std::int64_t sizeOfMemory(void* cookie) {
    return static_cast<std::int64_t>(static_cast<MemoryStream*>(cookie)->bytes->size());
}

// Ends the ownership that began with the new in openMemory(); the last holder of the bytes frees
// them.
void closeMemory(void* cookie) { delete static_cast<MemoryStream*>(cookie); }

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

// mpv keeps time and plays sound; pictures go to a texture. The function pointer must not be null,
// or create() gives no backend.
MpvVideoBackend::Options MpvVideoBackend::desktop(void* (*glProcAddress)(const char* name)) {
    Options o;
    o.picture = Picture::OpenGL;
    o.clock = Clock::Own;
    o.audio = true;
    o.glProcAddress = glProcAddress;
    return o;
}

// For runs without a window or sound: time moves by the seconds passed to update(), so playback
// does not depend on how fast the machine is.
MpvVideoBackend::Options MpvVideoBackend::headless() {
    Options o;
    o.picture = Picture::None;
    o.clock = Clock::Frames;
    o.audio = false;
    return o;
}

// mpv calls this on a thread of its own when it opens one of our memory URIs, for clips and
// subtitle texts alike. An unknown URI, such as one already erased by close(), fails as a loading
// error.
int MpvVideoBackend::openMemory(void* self, char* uri, mpv_stream_cb_info* info) {
    auto* b = static_cast<MpvVideoBackend*>(self);
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    {
        // Held for the lookup alone. The copied shared pointer keeps the bytes alive once the lock
        // is gone.
        std::lock_guard lock(b->memoryMutex_);
        auto it = b->memory_.find(uri);
        if (it == b->memory_.end()) return MPV_ERROR_LOADING_FAILED;
        bytes = it->second;
    }
    // mpv owns the cookie from here and gives it back through close_fn, where it is deleted.
    info->cookie = new MemoryStream{std::move(bytes), 0};
    info->read_fn = &readMemory;
    info->seek_fn = &seekMemory;
    info->size_fn = &sizeOfMemory;
    info->close_fn = &closeMemory;
    return 0;
}

// Returns null after a logged warning when a needed part is missing. Each early return destroys
// the half-built backend, and the destructor frees just the parts that exist by then.
std::unique_ptr<MpvVideoBackend> MpvVideoBackend::create(Options options) {
    if (options.picture == Picture::OpenGL && !options.glProcAddress) {
        log::warning("video: no OpenGL functions for libmpv; videos do not play");
        return nullptr;
    }
    std::unique_ptr<MpvVideoBackend> b(new MpvVideoBackend(options));
    b->mpv_ = mpv_create();
    if (!b->mpv_) {
        log::warning("video: libmpv cannot start; videos do not play");
        return nullptr;
    }
    // An embedded player: no user configuration, scripts, key bindings, OSD
    // or terminal output; files stay open at their end; subtitles only those
    // we give.
    const std::pair<const char*, const char*> opts[] = {
        {"config", "no"},        {"terminal", "no"}, {"load-scripts", "no"}, {"input-default-bindings", "no"},
        {"osc", "no"},           {"ytdl", "no"},     {"hwdec", "no"},        {"idle", "yes"},
        {"keep-open", "yes"},    {"pause", "yes"},   {"sub-auto", "no"},     {"osd-level", "0"},
        {"audio-display", "no"},
    };
    // Set before mpv_initialize(), because options such as config and load-scripts have no effect
    // once the player has started.
    for (const auto& [k, v] : opts) mpv_set_option_string(b->mpv_, k, v);
    // "libmpv" makes mpv hand its pictures to the render context created below; "null" decodes
    // them and shows nothing.
    mpv_set_option_string(b->mpv_, "vo", options.picture == Picture::None ? "null" : "libmpv");
    if (options.picture == Picture::OpenGL) {
        // Plain bilinear scaling and no dithering: the picture is drawn at its
        // own size (or smaller) into a texture that the UI scales again, and a
        // software rasteriser must keep up with 1080p.
        const std::pair<const char*, const char*> gl[] = {
            {"scale", "bilinear"},         {"dscale", "bilinear"},
            {"cscale", "bilinear"},        {"dither-depth", "no"},
            {"correct-downscaling", "no"}, {"linear-downscaling", "no"},
            {"sigmoid-upscaling", "no"},   {"deband", "no"},
            {"hdr-compute-peak", "no"},    {"gpu-hwdec-interop", "no"},
            {"gpu-dumb-mode", "yes"},
        };
        for (const auto& [k, v] : gl) mpv_set_option_string(b->mpv_, k, v);
    }
    // Stepped by the frame clock: a step shows its picture at once instead of
    // waiting for the picture's time.
    if (options.clock == Clock::Frames) mpv_set_option_string(b->mpv_, "untimed", "yes");
    // The frame clock turns sound off even if options.audio is set: its time moves in steps of any
    // length, which sound cannot follow.
    if (!options.audio || options.clock == Clock::Frames) {
        mpv_set_option_string(b->mpv_, "ao", "null");
        mpv_set_option_string(b->mpv_, "aid", "no");
    }
    if (mpv_initialize(b->mpv_) < 0) {
        log::warning("video: libmpv cannot start; videos do not play");
        return nullptr;
    }
    if (options.picture == Picture::Software) {
        // A writable array, because mpv_render_param holds a plain void* and a string literal does
        // not convert to that.
        char api[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_create(&b->render_, b->mpv_, params) < 0) {
            log::warning("video: libmpv has no software renderer; videos do not play");
            return nullptr;
        }
    } else if (options.picture == Picture::OpenGL) {
        char api[] = MPV_RENDER_API_TYPE_OPENGL;
        // mpv looks up its OpenGL functions while the context is being created, so the caller's GL
        // context must be current here.
        mpv_opengl_init_params init{&MpvVideoBackend::glProcFor, b.get()};
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_create(&b->render_, b->mpv_, params) < 0) {
            log::warning("video: libmpv cannot draw with this OpenGL context; videos do not play");
            return nullptr;
        }
    }
    // The raw pointer stays valid when the unique_ptr is returned, as the object itself does not
    // move; the destructor frees the render context before the object goes.
    if (b->render_) mpv_render_context_set_update_callback(b->render_, &MpvVideoBackend::onRedraw, b.get());
    mpv_stream_cb_add_ro(b->mpv_, kMemoryProtocol, b.get(), &MpvVideoBackend::openMemory);
    // The format chosen here fixes the type handle() casts the data to: DOUBLE is double, FLAG is
    // int, INT64 is int64_t. Change both together.
    mpv_observe_property(b->mpv_, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(b->mpv_, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(b->mpv_, kPause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(b->mpv_, kEof, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(b->mpv_, kWidth, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(b->mpv_, kHeight, "dheight", MPV_FORMAT_INT64);
    return b;
}

// Adapts the plain lookup function in the options to the signature mpv wants, which carries a
// context pointer.
void* MpvVideoBackend::glProcFor(void* self, const char* name) {
    auto* get = static_cast<MpvVideoBackend*>(self)->options_.glProcAddress;
    return get ? get(name) : nullptr;
}

MpvVideoBackend::~MpvVideoBackend() {
    // The render context goes first: its callback may not run once we are gone.
    if (render_) mpv_render_context_free(render_);
    freeGl();
    // Until this returns, mpv's threads may still call openMemory(). The table and its mutex are
    // members, so they outlive this body and are still there for them.
    if (mpv_) mpv_terminate_destroy(mpv_);
}

// Needs the GL context that made the objects to be current. Names of 0 are skipped, so a backend
// that made no texture calls no GL function here, and a second call deletes nothing.
void MpvVideoBackend::freeGl() {
    if (glFramebuffer_) glDeleteFramebuffers(1, &glFramebuffer_);
    if (glTexture_) glDeleteTextures(1, &glTexture_);
    glFramebuffer_ = glTexture_ = 0;
}

// Runs on whatever thread mpv chooses and must not call mpv's API from there, so it just leaves a
// mark for pump() and wakes the loop.
void MpvVideoBackend::onRedraw(void* self) {
    static_cast<MpvVideoBackend*>(self)->redraw_ = true;
    wake::poke();  // a new picture: a sleeping frame loop comes to take it
}

// mpv finds the end of the arguments by the null pointer added here. The result is dropped;
// addSubtitles() calls mpv_command() itself because it needs it.
void MpvVideoBackend::command(std::initializer_list<const char*> args) {
    std::vector<const char*> argv(args);
    argv.push_back(nullptr);
    mpv_command(mpv_, argv.data());
}

// MPV_FORMAT_FLAG is read as an int, so the address of a bool would have the wrong size.
void MpvVideoBackend::setFlag(const char* name, bool on) {
    int flag = on ? 1 : 0;
    mpv_set_property(mpv_, name, MPV_FORMAT_FLAG, &flag);
}

// True means that loading was requested, not that the file can be played: a file mpv cannot decode
// is reported later as VideoEvent::Error. With the frame clock this call may block for up to
// kOpenWaitSeconds.
bool MpvVideoBackend::open(const std::string& file, std::string* why, int* code) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (why) *why = "no such file";
        if (code) *code = kVideoFileMissing;
        return false;
    }
    load(file);
    return true;
}

// Shares the caller's bytes instead of copying them. As with open(), decoding errors past this
// first check arrive as events.
bool MpvVideoBackend::openBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                const std::string& name, std::string* why, int* code) {
    if (!bytes || !VideoClip::looksLikeVideo(*bytes)) {
        if (why) *why = "it holds no video";
        if (code) *code = kVideoCannotDecode;
        return false;
    }
    (void)name;
    // A fresh number for each clip or subtitle text, so a new entry never replaces one that mpv
    // may still be opening: after 4 comes "://5".
    const std::string uri = std::string(kMemoryProtocol) + "://" + std::to_string(++memoryCount_);
    {
        // Released before load(), which takes the same mutex and may then wait for mpv, whose
        // thread needs it in openMemory().
        std::lock_guard lock(memoryMutex_);
        memory_[uri] = std::move(bytes);
    }
    load(uri);
    // Set after load(), which erases the entry memoryUri_ names: set earlier, the new clip would
    // lose its bytes before mpv opened it.
    memoryUri_ = uri;
    return true;
}

// Replaces the current clip and resets all that belonged to it, including subtitles and requests
// still waiting, so subtitles must be set after opening. The loop setting stays.
void MpvVideoBackend::load(const std::string& uri) {
    // The previous clip's bytes go from the table; a stream still reading
    // them keeps its own hold until mpv closes it.
    if (!memoryUri_.empty()) {
        std::lock_guard lock(memoryMutex_);
        memory_.erase(memoryUri_);
        memoryUri_.clear();
    }
    forgetSubtitleText();
    // mpv keeps its pause state from one file to the next; without this a clip opened during
    // playback would start before play() is called.
    setFlag("pause", true);
    command({"loadfile", uri.c_str(), "replace"});
    open_ = true;
    loaded_ = eof_ = playWhenLoaded_ = playing_ = false;
    paused_ = true;
    // Negative means no seek is waiting; 0 is a real request for the start.
    seekWhenLoaded_ = -1;
    subtitlesWhenLoaded_.clear();
    early_.clear();
    time_ = duration_ = clock_ = fps_ = 0;
    width_ = height_ = 0;
    stepStuck_ = hasVideo_ = false;
    // With mpv's own clock the call returns at once and ReadyToPlay comes out of a later update().
    // The wait below collects its events in early_, which the next update() delivers.
    if (!frameClock()) return;
    // The frame clock starts with the video: wait until it is read (or refused).
    const auto started = std::chrono::steady_clock::now();
    while (open_ && !loaded_ && secondsSince(started) < kOpenWaitSeconds) pump(early_, 0.05);
    // Running out of time is not a failure: the clip stays open and becomes ready when a later
    // update() sees it loaded.
    if (open_ && !loaded_) log::warning("video: " + uri + " takes long to open");
}

// Stops the clip but keeps mpv running; the "idle" option lets it wait for the next open().
void MpvVideoBackend::close() {
    if (open_) command({"stop"});
    forgetSubtitleText();
    if (!memoryUri_.empty()) {
        std::lock_guard lock(memoryMutex_);
        memory_.erase(memoryUri_);
        memoryUri_.clear();
    }
    open_ = loaded_ = eof_ = playWhenLoaded_ = playing_ = false;
    paused_ = true;
    early_.clear();
    time_ = duration_ = clock_ = 0;
    // glTexture_ is not deleted, and drawOpenGl() uses it again for the next clip.
    frame_ = {};
}

bool MpvVideoBackend::setSubtitles(const std::string& file, std::string* why) {
    forgetSubtitleText();
    // An empty name turns subtitles off, both those waiting for a clip to load and those being
    // shown.
    if (file.empty()) {
        subtitlesWhenLoaded_.clear();
        if (loaded_) mpv_set_property_string(mpv_, "sid", "no");
        return true;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (why) *why = "no such file";
        return false;
    }
    return addSubtitles(file, why);
}

// Offers the text to mpv as a file in memory. The entry has to stay in the table after this call,
// since a clip still loading adds its subtitles, and so opens the URI, later on.
bool MpvVideoBackend::setSubtitleText(const std::string& srt, const std::string& file, std::string* why) {
    (void)file;
    forgetSubtitleText();
    const std::string uri = std::string(kMemoryProtocol) + "://" + std::to_string(++memoryCount_) + ".srt";
    {
        std::lock_guard lock(memoryMutex_);
        memory_[uri] = std::make_shared<const std::vector<std::uint8_t>>(srt.begin(), srt.end());
    }
    subtitleUri_ = uri;
    return addSubtitles(uri, why);
}

// Removes the table's hold on the text and sends mpv no command, so a track already added is not
// taken away by this.
void MpvVideoBackend::forgetSubtitleText() {
    if (subtitleUri_.empty()) return;
    std::lock_guard lock(memoryMutex_);
    memory_.erase(subtitleUri_);
    subtitleUri_.clear();
}

// Before the clip is loaded, true means only that the request is remembered; if mpv then refuses
// the subtitles, handle() logs it and the caller is not told.
bool MpvVideoBackend::addSubtitles(const std::string& uri, std::string* why) {
    // A file being loaded takes its subtitles once it is there.
    if (!loaded_) {
        subtitlesWhenLoaded_ = uri;
        return true;
    }
    const char* argv[] = {"sub-add", uri.c_str(), "select", nullptr};
    if (mpv_command(mpv_, argv) < 0) {
        if (why) *why = "the video library cannot read it";
        return false;
    }
    return true;
}

// Before loading ends the wish is kept for handle(). After that the frame clock starts counting
// while mpv stays paused, whereas with its own clock mpv is resumed.
void MpvVideoBackend::play() {
    if (!open_) return;
    if (!loaded_) {
        playWhenLoaded_ = true;
        return;
    }
    if (frameClock()) {
        if (playing_) return;
        if (duration_ > 0 && clock_ >= duration_ && !loop_) seek(0);  // a finished video plays again
        playing_ = true;
        // There is no event list at hand here, so the event waits in early_ for the next update().
        // With mpv's own clock, Started comes from the change of the pause property instead.
        early_.emplace_back(VideoEvent::Started, kVideoNoError);
        return;
    }
    // With keep-open mpv pauses on the last picture, and resuming there would show nothing more:
    // the seek has to come first.
    if (eof_ && !loop_) seek(0);  // a finished video plays again from the start
    setFlag("pause", false);
}

// Also cancels a play() still waiting for the clip to load. With the frame clock mpv is paused
// already, so stopping the count is enough.
void MpvVideoBackend::pause() {
    playWhenLoaded_ = false;
    playing_ = false;
    if (open_ && !frameClock()) setFlag("pause", true);
}

// Takes milliseconds and works in seconds. Negative times become 0 and times past a known end
// become the end: 90000 in a 60-second clip goes to 60. While loading the duration is not known,
// so the clamp to the end waits until handle() calls again.
void MpvVideoBackend::seek(double ms) {
    if (!open_) return;
    const double s = std::max(0.0, ms / 1000.0);
    if (!loaded_) {
        seekWhenLoaded_ = s;
        return;
    }
    const double to = duration_ > 0 ? std::min(s, duration_) : s;
    const std::string text = std::to_string(to);
    // "exact" lands on the time asked for; a plain seek may stop at a keyframe some way off.
    command({"seek", text.c_str(), "absolute+exact"});
    // Set at once so that timeMs() gives the new place before mpv reports it, and stepToClock()
    // does not try to step across the jump.
    time_ = clock_ = to;
    eof_ = false;
}

void MpvVideoBackend::setLoop(bool loop) {
    loop_ = loop;
    // The frame clock loops by itself.
    if (!frameClock()) mpv_set_property_string(mpv_, "loop-file", loop ? "inf" : "no");
}

// With mpv's own clock this follows mpv's reports: after play() it stays false until an update()
// has handled the pause change.
bool MpvVideoBackend::isPlaying() const { return frameClock() ? playing_ : loaded_ && !paused_ && !eof_; }

// The frame clock's time is the count itself, not the time of the picture shown, which can differ
// from it.
double MpvVideoBackend::timeMs() const { return (frameClock() ? clock_ : time_) * 1000.0; }

// Adds pictures dropped at output to those the decoder skipped. A property mpv cannot give leaves
// its 0 in the sum.
std::int64_t MpvVideoBackend::droppedFrames() const {
    std::int64_t vo = 0, decoder = 0;
    mpv_get_property(mpv_, "frame-drop-count", MPV_FORMAT_INT64, &vo);
    mpv_get_property(mpv_, "decoder-frame-drop-count", MPV_FORMAT_INT64, &decoder);
    return vo + decoder;
}

namespace {
// An unavailable property reads as an empty string. The text belongs to mpv's allocator, so it is
// copied and then released with mpv_free().
std::string property(mpv_handle* mpv, const char* name) {
    char* text = mpv_get_property_string(mpv, name);
    std::string out = text ? text : "";
    mpv_free(text);
    return out;
}
}  // namespace

std::string MpvVideoBackend::shownSubtitle() const { return property(mpv_, "sub-text"); }

std::string MpvVideoBackend::subtitleFile() const {
    return property(mpv_, "current-tracks/sub/external-filename");
}

// Applies one mpv event to the state and appends what the caller should hear of. It runs inside
// pump(), on the thread that called it.
void MpvVideoBackend::handle(const mpv_event& e, std::vector<std::pair<VideoEvent, int>>& events) {
    switch (e.event_id) {
        case MPV_EVENT_FILE_LOADED: {
            // The clip may have been closed while this event was still in the queue.
            if (!open_) break;
            loaded_ = true;
            // Known now, not when their change notes arrive: the frame clock
            // needs the end and whether there are pictures to step.
            double d = 0;
            if (mpv_get_property(mpv_, "duration", MPV_FORMAT_DOUBLE, &d) >= 0 && d > 0) duration_ = d;
            double fps = 0;
            if (mpv_get_property(mpv_, "container-fps", MPV_FORMAT_DOUBLE, &fps) >= 0 && fps > 0) fps_ = fps;
            char* video = mpv_get_property_string(mpv_, "current-tracks/video/id");
            hasVideo_ = video != nullptr;
            mpv_free(video);
            if (!subtitlesWhenLoaded_.empty()) {
                const char* argv[] = {"sub-add", subtitlesWhenLoaded_.c_str(), "select", nullptr};
                if (mpv_command(mpv_, argv) < 0)
                    log::warning("video: the video library cannot read the subtitles " +
                                 subtitlesWhenLoaded_);
            }
            subtitlesWhenLoaded_.clear();
            // ReadyToPlay goes out before a possible Started. The kept seek runs between them, so
            // playback begins at the requested place; it needs loaded_ to be true already, or
            // seek() would merely store the request again.
            events.emplace_back(VideoEvent::ReadyToPlay, kVideoNoError);
            if (seekWhenLoaded_ >= 0) seek(seekWhenLoaded_ * 1000.0);
            seekWhenLoaded_ = -1;
            if (playWhenLoaded_) {
                playWhenLoaded_ = false;
                if (frameClock()) {
                    playing_ = true;
                    events.emplace_back(VideoEvent::Started, kVideoNoError);
                } else {
                    setFlag("pause", false);
                }
            }
            break;
        }
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(e.data);
            // Stopping or replacing a clip also ends a file; only an error is passed on, and not
            // after close().
            if (open_ && end && end->reason == MPV_END_FILE_REASON_ERROR) {
                open_ = loaded_ = playing_ = false;
                paused_ = true;
                frame_ = {};
                events.emplace_back(VideoEvent::Error, kVideoCannotDecode);
            }
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* p = static_cast<const mpv_event_property*>(e.data);
            // mpv sends a change without data when a property becomes unavailable; the last known
            // value is kept.
            if (!p || !p->data) break;
            switch (e.reply_userdata) {
                case kTimePos:
                    time_ = *static_cast<double*>(p->data);
                    break;
                case kDuration:
                    duration_ = *static_cast<double*>(p->data);
                    break;
                case kWidth:
                    width_ = *static_cast<std::int64_t*>(p->data);
                    break;
                case kHeight:
                    height_ = *static_cast<std::int64_t*>(p->data);
                    break;
                case kPause: {
                    // Stepping pauses and resumes mpv; the frame clock tells its own starts.
                    const bool now = *static_cast<int*>(p->data) != 0;
                    // Only the change from paused to running counts, so a repeated report raises
                    // no second Started.
                    if (paused_ && !now && loaded_ && !frameClock())
                        events.emplace_back(VideoEvent::Started, kVideoNoError);
                    paused_ = now;
                    break;
                }
                case kEof: {
                    const bool now = *static_cast<int*>(p->data) != 0;
                    // Raised once per end: eof_ must go back to false, by a seek or a new clip,
                    // before it can happen again. The frame clock finds its end in update().
                    if (now && !eof_ && loaded_ && !frameClock()) {
                        // The last picture begins before the clip ends, at 9.96 of 10 seconds with
                        // 25 pictures a second; this makes the reported time reach the full
                        // length.
                        if (duration_ > 0) time_ = duration_;
                        events.emplace_back(VideoEvent::FinishedPlaying, kVideoNoError);
                    }
                    eof_ = now;
                    break;
                }
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
}

// Waits up to the timeout for the first event, then takes whatever else is queued without waiting.
void MpvVideoBackend::pump(std::vector<std::pair<VideoEvent, int>>& events, double timeout) {
    for (;;) {
        mpv_event* e = mpv_wait_event(mpv_, timeout);
        timeout = 0;
        if (!e || e->event_id == MPV_EVENT_NONE) break;
        handle(*e, events);
    }
    // A picture waiting for us holds mpv's video output until it is drawn.
    if (render_ && redraw_.exchange(false) && (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME))
        draw();
}

void MpvVideoBackend::stepToClock(std::vector<std::pair<VideoEvent, int>>& events) {
    // One frame-step shows the next picture; step while the picture is behind
    // the clock. A file without pictures follows the clock alone.
    const auto started = std::chrono::steady_clock::now();
    // With 25 pictures a second, time_ 0 and clock_ 0.05, it steps to 0.04, then to 0.08, and
    // stops. The extra millisecond keeps rounding in the picture times from causing one step too
    // many.
    while (!stepStuck_ && open_ && loaded_ && hasVideo_ && !eof_ && time_ + 1e-3 < clock_) {
        if (secondsSince(started) > kStepWaitSeconds) {
            // A decoder that cannot keep up must not hold every frame: the
            // clock goes on alone for this file.
            log::warning(
                "video: the pictures cannot keep up with the frame clock; the time goes on without them");
            stepStuck_ = true;
            return;
        }
        const double before = time_;
        // The command returns before the new picture's time is known. The loop below pumps until
        // time_ changes, which also draws pictures so that mpv can go on.
        command({"frame-step"});
        while (open_ && !eof_ && time_ == before && secondsSince(started) <= kStepWaitSeconds)
            pump(events, 0.05);
    }
}

void MpvVideoBackend::update(double seconds, std::vector<std::pair<VideoEvent, int>>& events) {
    // Events collected outside update(), by load() or play(), are older than those pumped now and
    // go first.
    events.insert(events.end(), early_.begin(), early_.end());
    early_.clear();
    pump(events);
    // Zero, negative or non-finite seconds leave the clock where it is, but mpv's events above are
    // still handled.
    if (frameClock() && playing_ && loaded_ && seconds > 0 && std::isfinite(seconds)) {
        clock_ += seconds;
        stepToClock(events);
        // Without a known duration the end is where the pictures ran out; -1 means no end is known
        // yet and the clock runs on.
        const double end = duration_ > 0 ? duration_ : (eof_ ? time_ : -1);
        if (end >= 0 && clock_ >= end) {
            if (loop_ && end > 0) {
                // Keeps the time that ran past the end: in a 10-second clip 10.03 goes to 0.03,
                // and a long frame reaching 25.5 goes to 5.5. Looping raises no event.
                seek(std::fmod(clock_, end) * 1000.0);
            } else {
                // Held exactly at the end, where play() recognises a finished clip and starts it
                // over.
                clock_ = end;
                playing_ = false;
                events.emplace_back(VideoEvent::FinishedPlaying, kVideoNoError);
            }
        }
    }
}

void MpvVideoBackend::draw() {
    // The size arrives as property changes and may not be known yet; there is nothing to render
    // into until then.
    if (!loaded_ || width_ <= 0 || height_ <= 0) return;
    // The video's own size, scaled down to fit the largest picture we keep.
    const double scale = std::min(
        {1.0, double(options_.maxWidth) / double(width_), double(options_.maxHeight) / double(height_)});
    // With a limit of 1920x1080, 3840x2160 gives scale 0.5 and fits exactly, while 640x360 keeps
    // its size. At least 1, so that a very flat or narrow video does not shrink to an empty
    // picture.
    const int w = std::max(1, int(double(width_) * scale));
    const int h = std::max(1, int(double(height_) * scale));
    if (options_.picture == Picture::Software) drawSoftware(w, h);
    if (options_.picture == Picture::OpenGL) drawOpenGl(w, h);
}

void MpvVideoBackend::drawSoftware(int width, int height) {
    int size[2] = {width, height};
    std::size_t stride = static_cast<std::size_t>(width) * 4;
    // The buffer is replaced when the size changes and otherwise overwritten in place, so a change
    // of serial is what shows a new picture.
    if (frame_.width != width || frame_.height != height) {
        frame_.width = width;
        frame_.height = height;
        frame_.rgba.assign(stride * static_cast<std::size_t>(height), 0);
    }
    char format[] = "rgb0";
    int block = 0;  // the frame loop paces itself
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, frame_.rgba.data()},
                                 {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    // A failed render does not count up serial, so it is not announced as a new picture.
    if (mpv_render_context_render(render_, params) < 0) return;
    // The fourth byte of "rgb0" is undefined: the picture is opaque.
    for (std::size_t i = 3; i < frame_.rgba.size(); i += 4) frame_.rgba[i] = 255;
    ++frame_.serial;
}

// Renders into a texture through a framebuffer of our own, in the middle of the renderer's work.
// The framebuffers, viewport, unpack alignment and 2D texture binding read here are put back at
// the end; the other state set below is not.
void MpvVideoBackend::drawOpenGl(int width, int height) {
    GLint drawFbo = 0, readFbo = 0, viewport[4] = {0, 0, 0, 0}, unpack = 4, texture = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    if (!glTexture_ || frame_.width != width || frame_.height != height) {
        if (!glTexture_) glGenTextures(1, &glTexture_);
        glBindTexture(GL_TEXTURE_2D, glTexture_);
        // Reserves storage without contents, under the same texture name when the size changes.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The GL default for this filter expects mipmaps, which this texture does not have; it
        // would count as incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (!glFramebuffer_) glGenFramebuffers(1, &glFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, glFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glTexture_, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        frame_.width = width;
        frame_.height = height;
        frame_.rgba.clear();
        // 0 tells users of the frame that there is no texture. As the size is stored all the same,
        // a refused size is not tried, or warned about, again for every picture.
        frame_.texture = complete ? glTexture_ : 0;
        if (!complete)
            log::warning("video: the driver refuses a " + std::to_string(width) + "x" +
                         std::to_string(height) + " picture texture");
    }
    if (frame_.texture) {
        // mpv expects the GL defaults; the renderer leaves most of them, these
        // it may not.
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glUseProgram(0);
        glBindVertexArray(0);
        glActiveTexture(GL_TEXTURE0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Rows go bottom first, as every texture of the renderer.
        mpv_opengl_fbo fbo{static_cast<int>(glFramebuffer_), width, height, GL_RGBA8};
        int flip = 1;
        // The frame loop paces itself: mpv must not hold it until the
        // picture's display time.
        int block = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                     {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_render(render_, params) >= 0) {
            ++frame_.serial;
            // The picture reaches the screen with this frame: mpv times the
            // next ones from it.
            mpv_render_context_report_swap(render_);
        }
    }
    // Draw and read framebuffers are bound separately, since the renderer may have had two
    // different ones.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
}

}  // namespace engine
