// The video panel with real playback through libmpv, headless on the frame
// clock as tours run it: a 2-second H.264 MP4 made with ffmpeg, with SubRip
// files in three languages, plays with the subtitles of the tag "langue" to
// one end event, after which it waits at its start; the seek bar moves the
// picture; a siege sequence of two videos plays through and ends; a corrupt
// MP4 is one line naming it and the panel plays the next video.
#include "core/tag_manager.h"
#include "ffmpeg_clip.h"
#include "media/register_media_types.h"
#include "media/siege_manager.h"
#include "media/video_player_manager.h"
#include "media/video_slider.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/video/mpv_video_backend.h"
#include "log_lines.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

using engine::SceneObject;
using engine::VideoEvent;

namespace {

// The folder is shared by the whole suite, so the clip is encoded once and not for each test. Null
// before SetUpTestSuite and after TearDownTestSuite.
vestige::testing::TempDir* media = nullptr;

// Valid only while the suite's folder exists.
std::string contentDir() { return media->path() + "/content"; }

class PanelPlayback : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        media = new vestige::testing::TempDir();
        std::filesystem::create_directories(contentDir() + "/video");
        const std::string clip = media->file("content/video/clip.mp4");
        // Two seconds at 160 by 90. The failure is fatal because the files made below are copied
        // or cut from this clip.
        ASSERT_TRUE(vestige::testing::makeTestVideo(clip, 2, 160, 90)) << "ffmpeg cannot make the test video";
        std::filesystem::copy_file(clip, media->file("content/video/clip2.mp4"));
        // The code becomes the end of the subtitle file's name, as in clip_EN.srt. Two clips in
        // three languages give six files, each with one cue from 0.5 to 1.2 seconds.
        const std::pair<const char*, const char*> languages[] = {
            {"FR", "Bonjour"}, {"EN", "Hello"}, {"DE", "Guten Tag"}};
        for (const auto& [code, hello] : languages)
            for (const char* name : {"clip", "clip2"})
                vestige::testing::writeFile(
                    media->file(std::string("content/video/") + name + "_" + code + ".srt"),
                    std::string("1\n00:00:00,500 --> 00:00:01,200\n") + hello + "\n");
        // Keeps the first 32 bytes of the real clip, so the file still begins like one, then adds
        // 4000 bytes from a formula, such as 13 and then 252. The damage is the same on each run.
        std::string broken = vestige::testing::readFile(clip).substr(0, 32);
        for (int i = 0; i < 4000; ++i) broken += static_cast<char>((i * 7919 + 13) & 0xFF);
        vestige::testing::writeFile(media->file("content/video/broken.mp4"), broken);
        // Without subtitles, the broken video could cause a second log line, and the test expects
        // exactly one.
        vestige::testing::writeFile(media->file("content/video/broken_FR.srt"),
                                    "1\n00:00:00,500 --> 00:00:01,200\nX\n");
        vestige::testing::writeFile(
            media->file("content/siege.xml"),
            "<siege><item><Video>clip</Video></item><item><Video>clip2</Video></item></siege>");
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }

    // options() is static, so it can be called here while the members are still being built.
    PanelPlayback() : h(options()) {}
    void SetUp() override {
        registerMediaTypes();
        // Set before the player is added, so that the player gets mpv and not the recording
        // backend.
        engine::VideoPlayer::setBackendFactory([]() -> std::unique_ptr<engine::VideoBackend> {
            return engine::MpvVideoBackend::create(engine::MpvVideoBackend::headless());
        });
        store = SceneObject::create("Tags")->addComponent<Kovra::TagManager>();
        SceneObject* panel = SceneObject::create("VideoPanel");
        video = panel->addComponent<engine::VideoPlayer>();
        manager = panel->addComponent<VideoPlayerManager>();
        elapsed = SceneObject::create("Elapsed")->addComponent<engine::RichText>();
        remaining = SceneObject::create("Remaining")->addComponent<engine::RichText>();
        manager->tempsEcoule = elapsed;
        manager->tempsRestant = remaining;
        // Counts end events for the tests. The lambda holds this, so the connection is dropped in
        // TearDown while the fixture is still alive.
        listening = video->events.addListener([this](engine::VideoPlayer*, VideoEvent e, int) {
            if (e == VideoEvent::FinishedPlaying) ++finished;
        });
        // One frame lets the components start, and whatever they log is cleared so that problems()
        // sees only the test's own lines.
        h.frames(1);
        h.clearLog();
    }
    void TearDown() override {
        listening = engine::Connection();
        // The factory is static: null puts the default back for tests that run later in the same
        // process.
        engine::VideoPlayer::setBackendFactory(nullptr);
    }
    static engine::testing::Harness::Options options() {
        engine::testing::Harness::Options o;
        o.contentDir = contentDir();
        return o;
    }
    // Frames in real time (mpv answers on its own threads) until pred holds or 10 s pass.
    bool waitFor(const std::function<bool()>& pred) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the first frame, so one that already holds costs no time.
        while (!pred()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            h.frames(1);
        }
        return true;
    }
    // A cast to a reference throws if another backend is in use, instead of giving null.
    engine::MpvVideoBackend& mpv() { return dynamic_cast<engine::MpvVideoBackend&>(video->backend()); }
    static std::vector<std::string> problems() { return vestige::testing::loggedProblems(); }

    engine::testing::Harness h;
    Kovra::TagManager* store = nullptr;
    engine::VideoPlayer* video = nullptr;
    VideoPlayerManager* manager = nullptr;
    engine::RichText* elapsed = nullptr;
    engine::RichText* remaining = nullptr;
    engine::Connection listening;
    int finished = 0;
};

TEST_F(PanelPlayback, PlaysWithTheSubtitlesOfTheVisitsLanguageToOneEndAndWaitsAtItsStart) {
    // The tag is set before playVideo, which picks the subtitle file by it.
    store->AddTag("langue", "EN");
    manager->playVideo("clip");
    h.frames(1);
    // An encoded clip need not last exactly two seconds, hence the margin of 50 ms.
    EXPECT_NEAR(video->durationMs(), 2000, 50);
    EXPECT_EQ(mpv().subtitleFile(), contentDir() + "/video/clip_EN.srt");
    h.frames(48);  // 0.8 s of frame time
    EXPECT_EQ(video->subtitleText(), "Hello");
    EXPECT_EQ(mpv().shownSubtitle(), "Hello");
    manager->onFixedStep();
    // Minutes, a dot and two digits of whole seconds, with fractions dropped. About 0.8 s elapsed
    // reads 0.00, and the 1.2 s left read -0.01.
    EXPECT_EQ(elapsed->text, "0.00");
    EXPECT_EQ(remaining->text, "-0.01");
    EXPECT_TRUE(h.runUntil([&] { return finished > 0; }, 120));
    h.frames(1);
    EXPECT_FALSE(video->isPlaying());
    EXPECT_DOUBLE_EQ(video->timeMs(), 0) << "rewound";
    // One more second in which a video that restarted or reported twice would raise the count.
    h.frames(60);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(PanelPlayback, TheSeekBarMovesThePicture) {
    SceneObject* bar = SceneObject::create("VideoSeek");
    auto* slider = bar->addComponent<engine::Slider>();
    auto* seek = bar->addComponent<VideoSlider>();
    manager->playVideo("clip");
    h.frames(2);
    engine::PointerEvent e;
    seek->onDragBegin(e);
    slider->setValue(0.75f);
    h.frames(1);
    // 0.75 of about 2000 ms is 1500. The player's own time is there after one frame.
    EXPECT_NEAR(video->timeMs(), 0.75 * video->durationMs(), 1);
    // The decoded picture follows later, from mpv's threads. The drag keeps the video paused, so
    // the frames run while waiting do not move the target.
    ASSERT_TRUE(waitFor([&] { return std::abs(mpv().pictureTimeMs() - 0.75 * video->durationMs()) <= 41; }));
    seek->onDragEnd(e);
    EXPECT_TRUE(video->isPlaying());
    // Half a second is left, about 30 frames, so 40 would not be enough if the video had started
    // over.
    EXPECT_TRUE(h.runUntil([&] { return finished > 0; }, 40)) << "a quarter of the video is left";
}

TEST_F(PanelPlayback, ASiegeOfTwoVideosPlaysThroughAndEnds) {
    auto* siege = SceneObject::create("Siege")->addComponent<SiegeManager>();
    siege->xmlPath = "siege.xml";
    store->AddTag("siege", "siege");
    siege->init();
    for (int item = 1; item <= 2; ++item) {
        SCOPED_TRACE(item);
        // Called for each item: the end of one video moves the sequence to the next picture but
        // does not start its video.
        siege->playVideo();
        EXPECT_EQ(store->GetTag("videoState"), "videoOpen");
        // The counter runs over both items, so it must equal the item's number.
        EXPECT_TRUE(h.runUntil([&] { return finished == item; }, 180));
        h.frames(1);
        EXPECT_EQ(store->GetTag("videoState"), "videoClosed");
        EXPECT_FALSE(video->isPlaying());
    }
    EXPECT_FALSE(store->tagDictionary().ContainsKey("siege"));
    // The step stays on the last item and does not run past it.
    EXPECT_EQ(siege->currentSiegeStep, 2);
}

TEST_F(PanelPlayback, ACorruptMp4IsOneLineNamingItAndTheNextVideoPlays) {
    manager->playVideo("broken");
    h.frames(3);
    const std::vector<std::string> lines = problems();
    // Fatal, because the next line reads the first entry.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("video/broken.mp4"), std::string::npos) << lines[0];
    manager->onFixedStep();
    EXPECT_EQ(elapsed->text, "") << "no times while nothing plays";
    manager->playVideo("clip");
    EXPECT_TRUE(h.runUntil([&] { return finished > 0; }, 180));
}

}  // namespace
