#include "platform/video/mpv_video_backend.h"

#include "platform/engine/log.h"
#include "platform/engine/wake.h"

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/stream_cb.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

namespace engine {

namespace {
// Observed properties, told apart by their reply id.
enum : std::uint64_t { kTimePos = 1, kDuration, kPause, kEof, kWidth, kHeight };

constexpr const char* kMemoryProtocol = "vestige-memory";

// One opened clip on mpv's demuxer thread: its own hold on the bytes.
struct MemoryStream {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::uint64_t pos = 0;
};

std::int64_t readMemory(void* cookie, char* buf, std::uint64_t n) {
    auto* m = static_cast<MemoryStream*>(cookie);
    const std::uint64_t left = m->bytes->size() - m->pos;
    const std::uint64_t take = std::min(n, left);
    std::memcpy(buf, m->bytes->data() + m->pos, take);
    m->pos += take;
    return static_cast<std::int64_t>(take);
}

std::int64_t seekMemory(void* cookie, std::int64_t offset) {
    auto* m = static_cast<MemoryStream*>(cookie);
    if (offset < 0 || static_cast<std::uint64_t>(offset) > m->bytes->size()) return MPV_ERROR_GENERIC;
    m->pos = static_cast<std::uint64_t>(offset);
    return offset;
}

std::int64_t sizeOfMemory(void* cookie) {
    return static_cast<std::int64_t>(static_cast<MemoryStream*>(cookie)->bytes->size());
}

void closeMemory(void* cookie) { delete static_cast<MemoryStream*>(cookie); }
}  // namespace

int MpvVideoBackend::openMemory(void* self, char* uri, mpv_stream_cb_info* info) {
    auto* b = static_cast<MpvVideoBackend*>(self);
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    {
        std::lock_guard lock(b->memoryMutex_);
        auto it = b->memory_.find(uri);
        if (it == b->memory_.end()) return MPV_ERROR_LOADING_FAILED;
        bytes = it->second;
    }
    info->cookie = new MemoryStream{std::move(bytes), 0};
    info->read_fn = &readMemory;
    info->seek_fn = &seekMemory;
    info->size_fn = &sizeOfMemory;
    info->close_fn = &closeMemory;
    return 0;
}

std::unique_ptr<MpvVideoBackend> MpvVideoBackend::create(Options options) {
    std::unique_ptr<MpvVideoBackend> b(new MpvVideoBackend(options));
    b->mpv_ = mpv_create();
    if (!b->mpv_) {
        log::warning("video: libmpv cannot start; videos do not play");
        return nullptr;
    }
    // An embedded player: no user configuration, scripts, key bindings, OSD
    // or terminal output; pictures through the render API; files stay open at
    // their end; subtitles only those we give.
    const std::pair<const char*, const char*> opts[] = {
        {"config", "no"},   {"terminal", "no"},      {"load-scripts", "no"}, {"input-default-bindings", "no"},
        {"osc", "no"},      {"ytdl", "no"},          {"vo", "libmpv"},       {"hwdec", "no"},
        {"idle", "yes"},    {"keep-open", "yes"},    {"pause", "yes"},       {"sub-auto", "no"},
        {"osd-level", "0"}, {"audio-display", "no"},
    };
    for (const auto& [k, v] : opts) mpv_set_option_string(b->mpv_, k, v);
    if (!options.audio) {
        mpv_set_option_string(b->mpv_, "ao", "null");
        mpv_set_option_string(b->mpv_, "aid", "no");
    }
    if (mpv_initialize(b->mpv_) < 0) {
        log::warning("video: libmpv cannot start; videos do not play");
        return nullptr;
    }
    char api[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&b->render_, b->mpv_, params) < 0) {
        log::warning("video: libmpv has no software renderer; videos do not play");
        return nullptr;
    }
    mpv_render_context_set_update_callback(b->render_, &MpvVideoBackend::onRedraw, b.get());
    mpv_stream_cb_add_ro(b->mpv_, kMemoryProtocol, b.get(), &MpvVideoBackend::openMemory);
    mpv_observe_property(b->mpv_, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(b->mpv_, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(b->mpv_, kPause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(b->mpv_, kEof, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(b->mpv_, kWidth, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(b->mpv_, kHeight, "dheight", MPV_FORMAT_INT64);
    return b;
}

MpvVideoBackend::~MpvVideoBackend() {
    // The render context goes first: its callback may not run once we are gone.
    if (render_) mpv_render_context_free(render_);
    if (mpv_) mpv_terminate_destroy(mpv_);
}

void MpvVideoBackend::onRedraw(void* self) {
    static_cast<MpvVideoBackend*>(self)->redraw_ = true;
    wake::poke();  // a new picture: a sleeping frame loop comes to take it
}

void MpvVideoBackend::command(std::initializer_list<const char*> args) {
    std::vector<const char*> argv(args);
    argv.push_back(nullptr);
    mpv_command(mpv_, argv.data());
}

void MpvVideoBackend::setFlag(const char* name, bool on) {
    int flag = on ? 1 : 0;
    mpv_set_property(mpv_, name, MPV_FORMAT_FLAG, &flag);
}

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

bool MpvVideoBackend::openBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                const std::string& name, std::string* why, int* code) {
    if (!bytes || !VideoClip::looksLikeVideo(*bytes)) {
        if (why) *why = "it holds no video";
        if (code) *code = kVideoCannotDecode;
        return false;
    }
    (void)name;
    const std::string uri = std::string(kMemoryProtocol) + "://" + std::to_string(++memoryCount_);
    {
        std::lock_guard lock(memoryMutex_);
        memory_[uri] = std::move(bytes);
    }
    load(uri);
    memoryUri_ = uri;
    return true;
}

void MpvVideoBackend::load(const std::string& uri) {
    // The previous clip's bytes go from the table; a stream still reading
    // them keeps its own hold until mpv closes it.
    if (!memoryUri_.empty()) {
        std::lock_guard lock(memoryMutex_);
        memory_.erase(memoryUri_);
        memoryUri_.clear();
    }
    setFlag("pause", true);
    command({"loadfile", uri.c_str(), "replace"});
    open_ = true;
    loaded_ = eof_ = playWhenLoaded_ = false;
    paused_ = true;
    seekWhenLoaded_ = -1;
    subtitlesWhenLoaded_.clear();
    time_ = duration_ = 0;
}

void MpvVideoBackend::close() {
    if (open_) command({"stop"});
    if (!memoryUri_.empty()) {
        std::lock_guard lock(memoryMutex_);
        memory_.erase(memoryUri_);
        memoryUri_.clear();
    }
    open_ = loaded_ = eof_ = playWhenLoaded_ = false;
    paused_ = true;
    time_ = duration_ = 0;
    frame_ = {};
}

bool MpvVideoBackend::setSubtitles(const std::string& file, std::string* why) {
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
    // A file being loaded takes its subtitles once it is there.
    if (!loaded_)
        subtitlesWhenLoaded_ = file;
    else
        command({"sub-add", file.c_str(), "select"});
    return true;
}

void MpvVideoBackend::play() {
    if (!open_) return;
    if (!loaded_) {
        playWhenLoaded_ = true;
        return;
    }
    if (eof_ && !loop_) seek(0);  // a finished video plays again from the start
    setFlag("pause", false);
}

void MpvVideoBackend::pause() {
    playWhenLoaded_ = false;
    if (open_) setFlag("pause", true);
}

void MpvVideoBackend::seek(double ms) {
    if (!open_) return;
    const double s = std::max(0.0, ms / 1000.0);
    if (!loaded_) {
        seekWhenLoaded_ = s;
        return;
    }
    const double to = duration_ > 0 ? std::min(s, duration_) : s;
    const std::string text = std::to_string(to);
    command({"seek", text.c_str(), "absolute+exact"});
    time_ = to;
    eof_ = false;
}

void MpvVideoBackend::setLoop(bool loop) {
    loop_ = loop;
    mpv_set_property_string(mpv_, "loop-file", loop ? "inf" : "no");
}

void MpvVideoBackend::update(double, std::vector<std::pair<VideoEvent, int>>& events) {
    for (;;) {
        mpv_event* e = mpv_wait_event(mpv_, 0);
        if (!e || e->event_id == MPV_EVENT_NONE) break;
        switch (e->event_id) {
            case MPV_EVENT_FILE_LOADED:
                if (!open_) break;
                loaded_ = true;
                if (!subtitlesWhenLoaded_.empty())
                    command({"sub-add", subtitlesWhenLoaded_.c_str(), "select"});
                subtitlesWhenLoaded_.clear();
                events.emplace_back(VideoEvent::ReadyToPlay, kVideoNoError);
                if (seekWhenLoaded_ >= 0) seek(seekWhenLoaded_ * 1000.0);
                seekWhenLoaded_ = -1;
                if (playWhenLoaded_) setFlag("pause", false);
                playWhenLoaded_ = false;
                break;
            case MPV_EVENT_END_FILE: {
                const auto* end = static_cast<mpv_event_end_file*>(e->data);
                if (open_ && end && end->reason == MPV_END_FILE_REASON_ERROR) {
                    open_ = loaded_ = false;
                    paused_ = true;
                    frame_ = {};
                    events.emplace_back(VideoEvent::Error, kVideoCannotDecode);
                }
                break;
            }
            case MPV_EVENT_PROPERTY_CHANGE: {
                const auto* p = static_cast<mpv_event_property*>(e->data);
                if (!p || !p->data) break;
                switch (e->reply_userdata) {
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
                        const bool now = *static_cast<int*>(p->data) != 0;
                        if (paused_ && !now && loaded_)
                            events.emplace_back(VideoEvent::Started, kVideoNoError);
                        paused_ = now;
                        break;
                    }
                    case kEof: {
                        const bool now = *static_cast<int*>(p->data) != 0;
                        if (now && !eof_ && loaded_) {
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
    if (redraw_.exchange(false) && (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME)) draw();
}

void MpvVideoBackend::draw() {
    if (!loaded_ || width_ <= 0 || height_ <= 0) return;
    // The video's own size, scaled down to fit the largest picture we keep.
    const double scale = std::min(
        {1.0, double(options_.maxWidth) / double(width_), double(options_.maxHeight) / double(height_)});
    int size[2] = {std::max(1, int(double(width_) * scale)), std::max(1, int(double(height_) * scale))};
    std::size_t stride = static_cast<std::size_t>(size[0]) * 4;
    if (frame_.width != size[0] || frame_.height != size[1]) {
        frame_.width = size[0];
        frame_.height = size[1];
        frame_.rgba.assign(stride * static_cast<std::size_t>(size[1]), 0);
    }
    char format[] = "rgb0";
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, frame_.rgba.data()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(render_, params) < 0) return;
    // The fourth byte of "rgb0" is undefined: the picture is opaque.
    for (std::size_t i = 3; i < frame_.rgba.size(); i += 4) frame_.rgba[i] = 255;
    ++frame_.serial;
}

}  // namespace engine
