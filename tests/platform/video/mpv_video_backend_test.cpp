#include "platform/headless/harness.h"
#include "platform/engine/scene_object.h"
#include "platform/video/mpv_video_backend.h"
#include "platform/video/register_video_types.h"
#include "temp_dir.h"

#include <mpv/client.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using engine::MpvVideoBackend;
using engine::SceneObject;
using engine::VideoEvent;
using engine::VideoPlayer;
using engine::testing::Harness;
using vestige::testing::TempDir;

// libmpv's encoder keeps the codec parameters of each stream it wrote (one
// allocation per encoded file, on mpv's own thread; the stack often ends in
// FFmpeg's av_malloc): not ours to free.
// The name is the sanitizer runtime's hook.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
    return "leak:libmpv.so\nleak:libavutil.so\n";
}

namespace {

// A one-second 64×36 MP4 of FFmpeg's test pattern, encoded by libmpv itself.
bool makeClip(const std::string& path) {
    mpv_handle* m = mpv_create();
    if (!m) return false;
    for (auto [k, v] : {std::pair{"config", "no"}, {"terminal", "no"}, {"of", "mp4"}, {"ovc", "mpeg4"}})
        mpv_set_option_string(m, k, v);
    mpv_set_option_string(m, "o", path.c_str());
    bool ok = mpv_initialize(m) >= 0;
    const char* cmd[] = {"loadfile", "av://lavfi:testsrc=duration=1:size=64x36:rate=25", nullptr};
    ok = ok && mpv_command(m, cmd) >= 0;
    while (ok) {
        mpv_event* e = mpv_wait_event(m, 10);
        if (e->event_id == MPV_EVENT_NONE) ok = false;
        if (e->event_id == MPV_EVENT_END_FILE) break;
    }
    mpv_terminate_destroy(m);
    return ok && std::filesystem::file_size(path) > 0;
}

class MpvVideo : public ::testing::Test {
protected:
    MpvVideo() : h(options()) {}
    void SetUp() override {
        engine::registerVideoTypes();
        std::filesystem::create_directories(dir.path() + "/content/video");
        ASSERT_TRUE(makeClip(dir.file("content/video/clip.mp4")));
        vestige::testing::writeFile(dir.file("content/video/clip_FR.srt"),
                                    "1\n00:00:00,000 --> 00:00:01,000\nBonjour\n");
        vestige::testing::writeFile(dir.file("content/video/broken.mp4"), "this is not a video");
        VideoPlayer::setBackendFactory([]() -> std::unique_ptr<engine::VideoBackend> {
            MpvVideoBackend::Options o;
            o.audio = false;
            return MpvVideoBackend::create(o);
        });
        player = SceneObject::create("Video")->addComponent<VideoPlayer>();
        listening.push_back(player->events.addListener(
            [this](VideoPlayer*, VideoEvent e, int code) { seen.emplace_back(e, code); }));
    }
    void TearDown() override { VideoPlayer::setBackendFactory(nullptr); }
    Harness::Options options() {
        Harness::Options o;
        o.contentDir = dir.path() + "/content";
        return o;
    }
    bool saw(VideoEvent e) const {
        for (const auto& s : seen)
            if (s.first == e) return true;
        return false;
    }
    // Frames in real time (mpv keeps its own clock) until pred holds or 10 s pass.
    bool waitFor(const std::function<bool()>& pred) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            h.frames(1);
        }
        return true;
    }

    TempDir dir;
    Harness h;
    VideoPlayer* player = nullptr;
    std::vector<std::pair<VideoEvent, int>> seen;
    std::vector<engine::Connection> listening;
};

TEST_F(MpvVideo, PlaysAnMp4WithSubtitlesToItsEndAndShowsItsPictures) {
    ASSERT_TRUE(player->open("video/clip.mp4"));
    EXPECT_TRUE(player->setSubtitles("video/clip_FR.srt"));
    ASSERT_TRUE(waitFor([&] { return saw(VideoEvent::ReadyToPlay) && player->frame().serial > 0; }));
    EXPECT_NEAR(player->durationMs(), 1000, 50);
    const auto& f = player->frame();
    EXPECT_EQ(f.width, 64);
    EXPECT_EQ(f.height, 36);
    ASSERT_EQ(f.rgba.size(), std::size_t(64 * 36 * 4));
    int lit = 0;
    for (std::size_t i = 0; i < f.rgba.size(); i += 4) {
        EXPECT_EQ(f.rgba[i + 3], 255);
        if (f.rgba[i] + f.rgba[i + 1] + f.rgba[i + 2] > 60) ++lit;
    }
    EXPECT_GT(lit, 64 * 36 / 4) << "the test pattern is mostly colour";
    ASSERT_TRUE(waitFor([&] { return saw(VideoEvent::FinishedPlaying); }));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(player->timeMs(), 1000, 50);
    player->rewind();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->timeMs(), 0);
    player->seek(500);
    EXPECT_DOUBLE_EQ(player->timeMs(), 500);
    player->play();  // from 0.5 s to the end again
    ASSERT_TRUE(waitFor([&] { return player->isPlaying(); }));
    seen.clear();
    ASSERT_TRUE(waitFor([&] { return saw(VideoEvent::FinishedPlaying); }));
}

TEST_F(MpvVideo, AFileThatHoldsNoVideoIsOneLineAndAnError) {
    h.clearLog();
    ASSERT_TRUE(player->open("video/broken.mp4"));
    ASSERT_TRUE(waitFor([&] { return saw(VideoEvent::Error); }));
    EXPECT_EQ(seen.back().second, engine::kVideoCannotDecode);
    EXPECT_EQ(h.countLogged("video: cannot play video/broken.mp4"), 1);
    EXPECT_FALSE(player->isOpen());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->open("video/missing.mp4"));
    EXPECT_EQ(h.countLogged("video: cannot open video/missing.mp4 (no such file)"), 1);
}

TEST_F(MpvVideo, AClipPlaysFromMemory) {
    const std::string bytes = vestige::testing::readFile(dir.file("content/video/clip.mp4"));
    auto clip =
        std::make_shared<engine::VideoClip>("clip", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(player->open(engine::AssetRef<engine::VideoClip>(clip)));
    clip.reset();  // the player keeps what it reads
    ASSERT_TRUE(waitFor([&] { return saw(VideoEvent::ReadyToPlay) && player->frame().serial > 0; }));
    EXPECT_NEAR(player->durationMs(), 1000, 50);
    EXPECT_EQ(player->frame().width, 64);
    ASSERT_TRUE(waitFor([&] { return saw(VideoEvent::FinishedPlaying); }));
    EXPECT_FALSE(saw(VideoEvent::Error));
}

}  // namespace
