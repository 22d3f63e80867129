// Real playback through libmpv: a 2-second H.264 MP4 with SubRip files in three
// languages, made with ffmpeg into the test's own folder. Headless, the player
// runs on the frame clock with null outputs (what tours use): it plays to one
// end event at the frame time the video lasts, seeks, shows the subtitles of
// the language asked for, and bad files are one line each. On its own clock
// with software pictures it plays in real time and shows the pictures.
#include "ffmpeg_clip.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/video/mpv_video_backend.h"
#include "platform/video/register_video_types.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

using engine::MpvVideoBackend;
using engine::SceneObject;
using engine::VideoEvent;
using engine::VideoPlayer;
using engine::testing::Harness;
using vestige::testing::TempDir;

namespace {

// The content folder every test of the program reads: made once, removed
// after the last test.
TempDir* media = nullptr;

// Needs the folder to exist, so it may be called only between SetUpTestSuite and
// TearDownTestSuite. The fixture's constructor comes after the former and can use it through
// options().
std::string contentDir() { return media->path() + "/content"; }

// The files are shared by the whole suite, while each test gets its own harness, player and event
// record. Tests therefore only read the folder, and frame time starts from zero in each of them.
class MpvPlayback : public ::testing::Test {
protected:
    // The folder has to be made first because contentDir() reads media. A failed ASSERT returns
    // from here, so without the clip no subtitle files are written either.
    static void SetUpTestSuite() {
        media = new TempDir();
        std::filesystem::create_directories(contentDir() + "/video");
        const std::string clip = media->file("content/video/clip.mp4");
        ASSERT_TRUE(vestige::testing::makeTestVideo(clip, 2, 160, 90)) << "ffmpeg cannot make the test video";
        const std::pair<const char*, const char*> languages[] = {
            {"FR", "Bonjour"}, {"EN", "Hello"}, {"DE", "Guten Tag"}};
        // Two cues for each language, a greeting from 0.5 to 1.2 s and the code itself from 1.2 to
        // 1.9 s. A look at 0.75 s and one at 1.25 s thus tell both the cue and the language.
        for (const auto& [code, hello] : languages)
            vestige::testing::writeFile(media->file(std::string("content/video/clip_") + code + ".srt"),
                                        std::string("1\n00:00:00,500 --> 00:00:01,200\n") + hello +
                                            "\n\n2\n00:00:01,200 --> 00:00:01,900\n" + code + "\n");
        // A hand-made file with a slip in its middle cue's time line.
        vestige::testing::writeFile(media->file("content/video/clip_PT.srt"),
                                    "1\n00:00:00,500 --> 00:00:01,000\nOlá\n\n"
                                    "2\n00:00:01;000 --> 00:00:01,200\nRoto\n\n"
                                    "3\n00:00:01,200 --> 00:00:01,900\nPT\n");
        // Present but not SubRip, to fail differently from ES, for which no file is written at
        // all.
        vestige::testing::writeFile(media->file("content/video/clip_IT.srt"),
                                    "[Script Info]\nScriptType: v4.00+\n\n[Events]\n");
        // The file-type box of the real file, then no movie at all.
        std::string broken = vestige::testing::readFile(clip).substr(0, 32);
        // The filler is computed rather than random, so the broken file has the same bytes on
        // every run (13, then 252, and so on).
        for (int i = 0; i < 4000; ++i) broken += static_cast<char>((i * 7919 + 13) & 0xFF);
        vestige::testing::writeFile(media->file("content/video/broken.mp4"), broken);
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }

    MpvPlayback() : h(options()) {}
    void SetUp() override {
        engine::registerVideoTypes();
        // Set before the player is made, so that it gets the headless backend whenever it asks for
        // one.
        install(MpvVideoBackend::headless());
        player = SceneObject::create("Video")->addComponent<VideoPlayer>();
        listening.push_back(player->events.addListener([this](VideoPlayer*, VideoEvent e, int code) {
            seen.emplace_back(e, code);
            if (e == VideoEvent::FinishedPlaying) ++finished;
        }));
    }
    // The factory is static and would outlast the test, so it is taken out again here.
    void TearDown() override { VideoPlayer::setBackendFactory(nullptr); }
    // The options are captured by value: the factory is called after this function has returned
    // and needs its own copy.
    static void install(MpvVideoBackend::Options o) {
        VideoPlayer::setBackendFactory(
            [o]() -> std::unique_ptr<engine::VideoBackend> { return MpvVideoBackend::create(o); });
    }
    static Harness::Options options() {
        Harness::Options o;
        o.contentDir = contentDir();
        return o;
    }
    // Reaches what VideoPlayer does not show, such as the picture's time and the subtitle file.
    // The cast to a reference throws std::bad_cast if another kind of backend is installed.
    MpvVideoBackend& mpv() { return dynamic_cast<MpvVideoBackend&>(player->backend()); }
    // Looks at everything since the test began. The record is not cleared between videos, so an
    // event of an earlier one still counts.
    bool saw(VideoEvent e) const {
        for (const auto& s : seen)
            if (s.first == e) return true;
        return false;
    }
    // Frames in real time (mpv answers on its own threads) until pred holds or 10 s pass.
    bool waitFor(const std::function<bool()>& pred) {
        // The condition is tested before the time limit, so one that already holds returns without
        // running a frame. Each pass also advances the frame clock, which moves a headless video
        // on unless it is paused.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            h.frames(1);
        }
        return true;
    }

    Harness h;
    VideoPlayer* player = nullptr;
    std::vector<std::pair<VideoEvent, int>> seen;
    int finished = 0;
    // Declared last and so destroyed first: the connections go before the record and the counter
    // that the listeners write to.
    std::vector<engine::Connection> listening;
};

TEST_F(MpvPlayback, HeadlessPlaysOnTheFrameClockToOneEndEventWithTheSubtitlesOfItsLanguage) {
    ASSERT_TRUE(player->open("video/clip.mp4"));
    ASSERT_TRUE(player->setSubtitleLanguage("DE"));
    h.frames(1);
    EXPECT_TRUE(saw(VideoEvent::ReadyToPlay));
    EXPECT_TRUE(saw(VideoEvent::Started));
    EXPECT_NEAR(player->durationMs(), 2000, 50);
    EXPECT_EQ(mpv().subtitleFile(), contentDir() + "/video/clip_DE.srt");
    h.frames(29);  // half a second of frame time, however long it took
    // Frames last 1/60 s, so 1 + 29 of them make 500 ms.
    EXPECT_NEAR(player->timeMs(), 500, 1);
    EXPECT_TRUE(player->isPlaying());
    // The clip has 25 pictures a second, 40 ms each; the picture may be one behind the clock, with
    // 1 ms for rounding.
    EXPECT_NEAR(mpv().pictureTimeMs(), 500, 41) << "the picture follows the clock";
    h.frames(15);
    EXPECT_EQ(player->subtitleText(), "Guten Tag");
    EXPECT_EQ(mpv().shownSubtitle(), "Guten Tag");
    h.frames(30);  // 1.25 s
    EXPECT_EQ(player->subtitleText(), "DE");
    EXPECT_EQ(mpv().shownSubtitle(), "DE");
    // 75 frames have run and about 45 are left of the 2 s, so the limit of 60 leaves some room.
    EXPECT_TRUE(h.runUntil([&] { return finished > 0; }, 60));
    EXPECT_NEAR(h.engine().time().time, 2.0, 0.05) << "the end comes when the video's frame time is over";
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->timeMs(), player->durationMs());
    // Half a second past the end, to show that the end event is not sent again.
    h.frames(30);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(saw(VideoEvent::Error));
}

TEST_F(MpvPlayback, AFileWithABadCueShowsItsGoodCuesAndNothingOfTheBadOne) {
    ASSERT_TRUE(player->open("video/clip.mp4"));
    // Cleared after opening, so the count at the end covers only what the subtitles and the
    // playing write.
    h.clearLog();
    ASSERT_TRUE(player->setSubtitleLanguage("PT"));
    EXPECT_EQ(h.countLogged("video/clip_PT.srt:6: \"00:00:01;000 --> 00:00:01,200\" is not a SubRip "
                            "time line (00:00:01,000 --> 00:00:02,000); that subtitle is left out"),
              1);
    h.frames(45);  // 0.75 s
    EXPECT_EQ(mpv().shownSubtitle(), "Olá") << "the bad block's lines are not added to the cue before it";
    h.frames(30);  // 1.25 s
    EXPECT_EQ(mpv().shownSubtitle(), "PT");
    EXPECT_EQ(player->subtitleText(), "PT");
    EXPECT_EQ(h.log().size(), 1u);
}

TEST_F(MpvPlayback, SeekingMovesTheClockAndThePicture) {
    ASSERT_TRUE(player->open("video/clip.mp4", false));
    h.frames(1);
    EXPECT_FALSE(player->isPlaying());
    // A seek bar dragged: paused, seeking at each move.
    for (double ms : {250.0, 1000.0, 1500.0}) {
        player->seek(ms);
        // The player's time jumps at once, but the picture comes later from mpv's threads and has
        // to be waited for.
        EXPECT_DOUBLE_EQ(player->timeMs(), ms);
        ASSERT_TRUE(waitFor([&] { return std::abs(mpv().pictureTimeMs() - ms) <= 41; })) << ms;
    }
    player->play();
    EXPECT_TRUE(h.runUntil([&] { return finished > 0; }, 40)) << "half a second is left";
    EXPECT_NEAR(player->timeMs(), 2000, 50);
    player->rewind();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->timeMs(), 0);
    player->seek(1900);
    player->play();
    // Three frames are 50 ms, which leads from 1900 to 1950 and stops just short of the end.
    h.frames(3);
    EXPECT_NEAR(player->timeMs(), 1950, 1);
    player->pause();
    // Only 50 ms of video are left, so if the clock ran on during these 30 frames, a second end
    // event would raise the counter checked below.
    h.frames(30);
    EXPECT_NEAR(player->timeMs(), 1950, 1) << "paused, the clock holds";
    EXPECT_EQ(finished, 1);
}

TEST_F(MpvPlayback, BadFilesAreOneLineEachAndThePlayerStaysUsable) {
    h.clearLog();
    // Opening succeeds because the file exists; that it cannot be decoded shows only in the frames
    // after, as an event. A missing file is refused by open itself.
    ASSERT_TRUE(player->open("video/broken.mp4"));
    h.frames(2);
    ASSERT_TRUE(saw(VideoEvent::Error));
    EXPECT_EQ(seen.back().second, engine::kVideoCannotDecode);
    EXPECT_EQ(h.countLogged("video: cannot play video/broken.mp4 (no video can be read from it)"), 1);
    EXPECT_FALSE(player->isOpen());
    EXPECT_FALSE(player->open("video/missing.mp4"));
    EXPECT_EQ(h.countLogged("video: cannot open video/missing.mp4 (no such file)"), 1);

    ASSERT_TRUE(player->open("video/clip.mp4"));
    EXPECT_FALSE(player->setSubtitleLanguage("ES"));
    EXPECT_EQ(h.countLogged("video/clip_ES.srt: no subtitles (no such file)"), 1);
    EXPECT_FALSE(player->setSubtitleLanguage("IT"));
    EXPECT_EQ(h.countLogged("video/clip_IT.srt:1: no subtitles (not a SubRip file: "
                            "\"[Script Info]\" is not a SubRip time line"),
              1);
    EXPECT_EQ(mpv().subtitleFile(), "");
    // The four are the broken video, the missing video, the missing ES file and the unreadable IT
    // file.
    EXPECT_EQ(h.log().size(), 4u) << "one line for each bad file";
    h.frames(45);
    EXPECT_EQ(player->subtitleText(), "");
    EXPECT_EQ(mpv().shownSubtitle(), "");
    EXPECT_TRUE(h.runUntil([&] { return finished > 0; }, 120)) << "the video plays without subtitles";
}

TEST_F(MpvPlayback, AClipPlaysFromMemory) {
    const std::string bytes = vestige::testing::readFile(media->file("content/video/clip.mp4"));
    auto clip =
        std::make_shared<engine::VideoClip>("clip", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(player->open(engine::AssetRef<engine::VideoClip>(clip)));
    // From here on the test holds no reference, so playing to the end depends on the player's own.
    clip.reset();  // the player keeps what it reads
    h.frames(1);
    EXPECT_NEAR(player->durationMs(), 2000, 50);
    EXPECT_TRUE(h.runUntil([&] { return finished > 0; }, 130));
    EXPECT_FALSE(saw(VideoEvent::Error));
}

TEST_F(MpvPlayback, OnItsOwnClockItPlaysInRealTimeAndDrawsItsPictures) {
    MpvVideoBackend::Options o;
    o.picture = MpvVideoBackend::Picture::Software;
    o.audio = false;
    install(o);
    // Replaces the player from SetUp, which never opened a file. Both listeners write to the same
    // record, but only this player has events to add.
    player = SceneObject::create("Live")->addComponent<VideoPlayer>();
    listening.push_back(player->events.addListener([this](VideoPlayer*, VideoEvent e, int code) {
        seen.emplace_back(e, code);
        if (e == VideoEvent::FinishedPlaying) ++finished;
    }));
    // Taken before opening, so loading can only lengthen the measured time. The check below has
    // only a lower bound, since a busy machine may take longer than 2 s.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(player->open("video/clip.mp4"));
    EXPECT_TRUE(player->setSubtitles("video/clip_FR.srt"));
    ASSERT_TRUE(waitFor([&] { return saw(VideoEvent::ReadyToPlay) && player->frame().serial > 0; }));
    const auto& f = player->frame();
    EXPECT_EQ(f.width, 160);
    EXPECT_EQ(f.height, 90);
    ASSERT_EQ(f.rgba.size(), std::size_t(160 * 90 * 4));
    int lit = 0;
    for (std::size_t i = 0; i < f.rgba.size(); i += 4) {
        EXPECT_EQ(f.rgba[i + 3], 255);
        // A pixel counts as lit when its three channels add up to more than 60; over 3600 of the
        // 14400 must be.
        if (f.rgba[i] + f.rgba[i + 1] + f.rgba[i + 2] > 60) ++lit;
    }
    EXPECT_GT(lit, 160 * 90 / 4) << "the test pattern is mostly colour";
    ASSERT_TRUE(waitFor([&] { return finished > 0; }));
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 1.9);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(player->timeMs(), 2000, 50);
    player->rewind();
    EXPECT_DOUBLE_EQ(player->timeMs(), 0);
    player->seek(1500);
    player->play();  // from 1.5 s to the end again
    // Starting again is also answered on mpv's threads, so the test waits for it before waiting
    // for the second end event.
    ASSERT_TRUE(waitFor([&] { return player->isPlaying(); }));
    ASSERT_TRUE(waitFor([&] { return finished > 1; }));
}

}  // namespace
