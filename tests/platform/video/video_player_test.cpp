#include "platform/assets/assets.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/video/register_video_types.h"
#include "platform/video/video_player.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

using engine::AssetRef;
using engine::RecordingVideoBackend;
using engine::SceneObject;
using engine::VideoClip;
using engine::VideoEvent;
using engine::VideoPlayer;
using engine::testing::Harness;
using vestige::testing::TempDir;

namespace {

using Calls = std::vector<std::string>;

// Members are built in the order they are declared, and the harness needs the path of the
// temporary folder, so dir has to stay above h.
class VideoPlayerTest : public ::testing::Test {
protected:
    VideoPlayerTest() : h(options()) {}
    void SetUp() override {
        engine::registerVideoTypes();
        // Without a factory the player makes a RecordingVideoBackend, which calls() relies on.
        VideoPlayer::setBackendFactory(nullptr);
        std::filesystem::create_directories(root() + "/video");
        std::filesystem::create_directories(dir.path() + "/outside");
        // The player checks that a file exists before it opens it, but the recording backend never
        // decodes it, so any bytes will do.
        for (const char* f : {"content/video/intro.mp4", "content/video/intro_DE.mp4", "outside/x.mp4"})
            vestige::testing::writeFile(dir.file(f), "not really a video");
        // The gap from 1.5 s to 2 s and the silent first half second let tests tell "no cue now"
        // from "no subtitles".
        vestige::testing::writeFile(dir.file("content/video/intro_DE.srt"),
                                    "1\n00:00:00,500 --> 00:00:01,500\nGuten Tag\n\n"
                                    "2\n00:00:02,000 --> 00:00:03,000\nAuf Wiedersehen\n");
        vestige::testing::writeFile(dir.file("content/video/intro_FR.srt"),
                                    "1\n00:00:00,500 --> 00:00:01,500\nBonjour\n");
        // Good WebVTT but not SubRip, and the only EN file: asking for the language EN looks for
        // an .srt and finds nothing.
        vestige::testing::writeFile(dir.file("content/video/intro_EN.vtt"),
                                    "WEBVTT\n\n00:00.500 --> 00:01.500\nHello\n");
    }
    void TearDown() override {
        // Durations are kept by file name outside any one backend, so one left set would change
        // the length of the video in later tests.
        RecordingVideoBackend::setDuration("intro.mp4", 0);
        RecordingVideoBackend::setDuration("intro_DE.mp4", 0);
    }
    // Called while the fixture is still being constructed; it may touch dir, which exists by then,
    // but none of the members declared after h.
    Harness::Options options() {
        Harness::Options o;
        o.contentDir = root();
        return o;
    }
    // The content folder is one level below the temporary one, so outside/ is its neighbour and
    // "../outside/x.mp4" leads to a file that does exist.
    std::string root() const { return dir.path() + "/content"; }
    // Makes a player on an object of its own and listens to it from the start, so events of the
    // very first open are caught. Players made in the same test all add to the same list.
    VideoPlayer* player() {
        auto* p = SceneObject::create("Video")->addComponent<VideoPlayer>();
        listening.push_back(p->events.addListener(
            [this](VideoPlayer*, VideoEvent e, int code) { seen.emplace_back(e, code); }));
        return p;
    }
    // The cast is to a reference, so a player with another kind of backend throws std::bad_cast
    // here instead of giving an empty list.
    static const Calls& calls(VideoPlayer* p) {
        return dynamic_cast<RecordingVideoBackend&>(p->backend()).calls();
    }

    TempDir dir;  // content/ and outside/
    Harness h;
    // Each event with its code, which is 0 unless the event is an error.
    std::vector<std::pair<VideoEvent, int>> seen;
    // Declared last and so destroyed first, while the list the callbacks write to is still alive.
    std::vector<engine::Connection> listening;
};

TEST_F(VideoPlayerTest, OpensFromTheContentFolderWithSubtitlesAndRecordsEachCall) {
    auto* p = player();
    EXPECT_TRUE(p->open("video/intro.mp4"));
    // The backslash is turned into a slash before the path reaches the backend, as the recorded
    // call shows.
    EXPECT_TRUE(p->setSubtitles("video\\intro_DE.srt"));
    EXPECT_TRUE(p->isOpen());
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p->openedPath(), "video/intro.mp4");
    // The second argument keeps the video from starting, which is why no "play" follows the second
    // open in the record.
    EXPECT_TRUE(p->open("video/intro_DE.mp4", false));  // the previous one closes
    EXPECT_FALSE(p->isPlaying());
    p->seek(50000);
    p->pause();
    // The order matters as much as the calls: the old video is closed before the new one is
    // opened. A subtitle file with no bad cue is passed on by its path alone, without a cue count.
    EXPECT_EQ(calls(p), (Calls{"open video/intro.mp4", "play", "subtitles video/intro_DE.srt", "close",
                               "open video/intro_DE.mp4", "seek 50000", "pause"}));
}

TEST_F(VideoPlayerTest, TimeFollowsTheFrameClockUpToOneFinishedEvent) {
    RecordingVideoBackend::setDuration("intro.mp4", 1000);
    auto* p = player();
    int finished = 0;
    const engine::Connection counting = p->onFinished.addListener([&] { ++finished; });
    ASSERT_TRUE(p->open("video/intro.mp4"));
    EXPECT_DOUBLE_EQ(p->durationMs(), 1000);
    // 30 frames at 60 a second are 500 ms, half of the video.
    h.frames(30);
    EXPECT_NEAR(p->timeMs(), 500, 0.01);
    EXPECT_TRUE(p->isPlaying());
    // The second 30 frames reach exactly 1000 ms, so the end must be noticed when time equals the
    // duration, not only once it is past.
    h.frames(30);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_DOUBLE_EQ(p->timeMs(), 1000);
    // Frames after the end must neither raise the event again nor move the time.
    h.frames(10);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(seen,
              (std::vector<std::pair<VideoEvent, int>>{
                  {VideoEvent::ReadyToPlay, 0}, {VideoEvent::Started, 0}, {VideoEvent::FinishedPlaying, 0}}));
    p->play();  // a finished video plays again from the start
    // 6 frames are 100 ms; had play() gone on from the end, the time would not be near 100.
    h.frames(6);
    EXPECT_NEAR(p->timeMs(), 100, 0.01);
}

TEST_F(VideoPlayerTest, PauseSeekRewindAndStop) {
    RecordingVideoBackend::setDuration("intro.mp4", 200000);
    auto* p = player();
    ASSERT_TRUE(p->open("video/intro.mp4"));
    h.frames(60);
    p->pause();
    // These 60 frames pass while paused, so the time stays at the 1000 ms of the first 60.
    h.frames(60);
    EXPECT_NEAR(p->timeMs(), 1000, 0.01);
    p->seek(50000);
    EXPECT_DOUBLE_EQ(p->timeMs(), 50000);
    p->seek(999999);  // held at the end
    EXPECT_DOUBLE_EQ(p->timeMs(), 200000);
    // Playing again first, so that the check below shows rewind() itself halting the video.
    p->play();
    p->rewind();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_DOUBLE_EQ(p->timeMs(), 0);
    EXPECT_EQ(p->frame().width, 16);  // the first picture stays
    // Stop differs from rewind in the picture: both halt at 0, but rewind keeps one on show while
    // stop drops it. The file stays open, so play() below works without another open().
    p->stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_DOUBLE_EQ(p->timeMs(), 0);
    EXPECT_EQ(p->frame().serial, 0u);  // a stopped player shows nothing
    EXPECT_TRUE(p->isOpen());
    p->play();
    // No frame has run since play(), so the picture is back at once.
    EXPECT_GT(p->frame().serial, 0u);
}

TEST_F(VideoPlayerTest, ThePictureIsAnRgbaImageRenewedWhilePlaying) {
    auto* p = player();
    // Serial 0 means there is no picture; here nothing has been opened yet.
    EXPECT_EQ(p->frame().serial, 0u);
    ASSERT_TRUE(p->open("video/intro.mp4"));
    const auto& f = p->frame();
    // Four bytes a pixel with no padding at the row ends.
    EXPECT_EQ(f.rgba.size(), static_cast<std::size_t>(f.width * f.height * 4));
    const auto before = f.serial;
    h.frames(2);
    // One new picture for each frame run. Whoever draws the video can compare serials to know
    // whether to draw again.
    EXPECT_EQ(p->frame().serial, before + 2);
}

TEST_F(VideoPlayerTest, AMissingFileIsOneLineAndAnErrorEvent) {
    h.clearLog();
    auto* p = player();
    EXPECT_FALSE(p->open("video/missing.mp4"));
    EXPECT_FALSE(p->isOpen());
    EXPECT_FALSE(p->isPlaying());
    EXPECT_DOUBLE_EQ(p->durationMs(), 0);
    EXPECT_EQ(h.countLogged("video: cannot open video/missing.mp4 (no such file)"), 1);
    // The failure is queued: open() has already returned false and logged its line, but listeners
    // hear of it only in the next frame.
    EXPECT_TRUE(seen.empty());  // events arrive in the frame
    h.frames(1);
    // The error is the only event, so a failed open never reports ReadyToPlay or Started first.
    EXPECT_EQ(seen,
              (std::vector<std::pair<VideoEvent, int>>{{VideoEvent::Error, engine::kVideoFileMissing}}));
    p->play();  // nothing open: nothing plays
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(VideoPlayerTest, PathsOutsideTheContentFolderAreRefused) {
    // A climb straight out, an absolute path, a climb hidden behind a real folder, a drive letter
    // and an empty path. The first and third both name outside/x.mp4, which exists, so they are
    // refused for where they lead and not for being missing.
    for (const std::string path :
         {"../outside/x.mp4", "/etc/hostname", "video/../../x.mp4", "C:\\x.mp4", ""}) {
        h.clearLog();
        auto* p = player();
        EXPECT_FALSE(p->open(path)) << path;
        // Counted before setSubtitles() is given the same path, so that only the line from open()
        // is in the log.
        EXPECT_EQ(h.countLogged("refused '" + path + "'"), 1) << path;
        // The refusal comes before the backend is asked, so nothing is recorded.
        EXPECT_TRUE(calls(p).empty()) << path;
        // The empty path is swapped for one that climbs out, so this call has a path to refuse in
        // every round.
        EXPECT_FALSE(p->setSubtitles(path.empty() ? "../x.srt" : path)) << path;
        h.frames(1);
        ASSERT_FALSE(seen.empty()) << path;
        // The list is not cleared between rounds, so only the newest event is looked at. The cast
        // gives the pair the same type as the list's elements.
        EXPECT_EQ(seen.back(), std::make_pair(VideoEvent::Error, int(engine::kVideoPathRefused))) << path;
        // Removes this round's player before the next one is made.
        engine::destroyNow(&p->object());
    }
    auto* p = player();  // a folder is no video
    // The folder lies inside the content folder, so the path is not refused; it fails as a missing
    // file because it names no regular file.
    EXPECT_FALSE(p->open("video/"));
    EXPECT_EQ(h.countLogged("video: cannot open video/ (no such file)"), 1);
}

TEST_F(VideoPlayerTest, MissingSubtitlesAreLoggedAndTheVideoPlaysOn) {
    auto* p = player();
    ASSERT_TRUE(p->open("video/intro.mp4"));
    h.clearLog();
    EXPECT_FALSE(p->setSubtitles("video/intro_EN.srt"));
    EXPECT_EQ(h.countLogged("video/intro_EN.srt: no subtitles (no such file)"), 1);
    h.frames(1);
    EXPECT_TRUE(p->isPlaying());
}

TEST_F(VideoPlayerTest, ALoopingVideoNeverFinishes) {
    RecordingVideoBackend::setDuration("intro.mp4", 500);
    auto* p = player();
    p->setLoop(true);
    ASSERT_TRUE(p->open("video/intro.mp4"));
    h.frames(45);
    EXPECT_TRUE(p->isPlaying());
    // 45 frames are 750 ms; less one round of 500 ms, that leaves 250.
    EXPECT_NEAR(p->timeMs(), 250, 0.01);
    for (const auto& [e, code] : seen) EXPECT_NE(e, VideoEvent::FinishedPlaying);
}

TEST_F(VideoPlayerTest, SceneFieldsOperationsAndDisabling) {
    ASSERT_TRUE(h.loadSceneText(R"(<scene name="S">
      <object name="Clip"><VideoPlayer path="video/intro.mp4" playOnEnable="true" loop="true"/></object>
    </scene>)"));
    auto* p = h.find("Clip")->getComponent<VideoPlayer>();
    ASSERT_NE(p, nullptr);
    // No frame has run yet: playOnEnable opens and starts the video while the scene loads.
    EXPECT_TRUE(p->isPlaying());
    EXPECT_TRUE(p->loop());
    const auto* type = engine::Registry::find("VideoPlayer");
    ASSERT_NE(type, nullptr);
    // Operations are found by name and take their argument as a Value; this one is in
    // milliseconds, like seek() itself.
    type->findOperation("seek")->call(p, nullptr, engine::Value(2500.0f));
    EXPECT_DOUBLE_EQ(p->timeMs(), 2500);
    for (const char* op : {"open", "setSubtitles", "setSubtitleLanguage", "play", "pause", "stop", "rewind"})
        EXPECT_NE(type->findOperation(op), nullptr) << op;
    // Disabling the component has to halt the video, or it would run on unseen.
    p->setEnabled(false);
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(VideoPlayerTest, SubtitlesOfALanguageAreTheFileNextToTheVideoAndFollowItsTime) {
    auto* p = player();
    ASSERT_TRUE(p->open("video/intro.mp4"));
    ASSERT_TRUE(p->setSubtitleLanguage("DE"));
    EXPECT_EQ(p->subtitlePath(), "video/intro_DE.srt");
    EXPECT_EQ(p->subtitleLanguage(), "DE");
    // Time is still 0 and the first cue starts at 500 ms, so subtitles are loaded but none is up.
    EXPECT_EQ(p->subtitleText(), "");
    h.frames(45);  // 0.75 s
    EXPECT_EQ(p->subtitleText(), "Guten Tag");
    // The text follows a seek at once, without a frame: 2500 ms lies in the second cue, from 2000
    // to 3000.
    p->seek(2500);
    EXPECT_EQ(p->subtitleText(), "Auf Wiedersehen");
    ASSERT_TRUE(p->setSubtitleLanguage("FR"));
    // 1000 ms lies inside the first cue of both languages, so "Bonjour" proves that FR has
    // replaced DE.
    p->seek(1000);
    EXPECT_EQ(p->subtitleText(), "Bonjour");
    EXPECT_TRUE(p->open("video/intro_DE.mp4"));  // a new video shows none until asked
    EXPECT_EQ(p->subtitlePath(), "");
    // The video's name already ends in _DE, so the suffix is not added a second time.
    ASSERT_TRUE(p->setSubtitleLanguage("DE"));
    EXPECT_EQ(p->subtitlePath(), "video/intro_DE.srt");
    EXPECT_EQ(calls(p).back(), "subtitles video/intro_DE.srt");
}

TEST_F(VideoPlayerTest, SubtitlePathsForALanguage) {
    // The extension gives way to _LANGUAGE.srt, unless the name already ends in that language.
    // Another language is added behind the first, giving intro_DE_FR. Only a dot in the file name
    // starts an extension: the one in "video.v2" belongs to the folder and stays. Backslashes are
    // kept as they are.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"video/intro.mp4", "DE", "video/intro_DE.srt"},
        {"video/intro_DE.mp4", "DE", "video/intro_DE.srt"},
        {"video/intro_DE.mp4", "FR", "video/intro_DE_FR.srt"},
        {"video.v2/intro", "EN", "video.v2/intro_EN.srt"},
        {"video\\intro.mp4", "EN", "video\\intro_EN.srt"},
    };
    for (const auto& [video, language, srt] : cases)
        EXPECT_EQ(VideoPlayer::subtitlePathFor(video, language), srt) << video << " " << language;
}

TEST_F(VideoPlayerTest, AFileThatIsNotSubRipIsOneLineAndTheVideoPlaysWithout) {
    auto* p = player();
    ASSERT_TRUE(p->open("video/intro.mp4"));
    // Good subtitles go in first, so that the test can see the failed load take them away.
    ASSERT_TRUE(p->setSubtitles("video/intro_DE.srt"));
    h.clearLog();
    EXPECT_FALSE(p->setSubtitles("video/intro_EN.vtt"));
    EXPECT_EQ(h.countLogged("video/intro_EN.vtt:1: no subtitles (not a SubRip file: "
                            "\"WEBVTT\" is not a SubRip time line"),
              1);
    // One line for the whole file, although both blocks in it are bad.
    EXPECT_EQ(h.log().size(), 1u);
    EXPECT_EQ(calls(p).back(), "subtitles off");  // the earlier ones go too
    EXPECT_EQ(p->subtitlePath(), "");
    h.frames(45);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p->subtitleText(), "");
    // A language always leads to an .srt name, so the .vtt next to the video is not considered.
    EXPECT_FALSE(p->setSubtitleLanguage("EN"));  // no video/intro_EN.srt
    EXPECT_EQ(h.countLogged("video/intro_EN.srt: no subtitles (no such file)"), 1);
}

TEST_F(VideoPlayerTest, ACutCueIsOneLineAndTheOtherSubtitlesShow) {
    vestige::testing::writeFile(dir.file("content/video/intro_FR.srt"),
                                "1\n00:00:00,500 --> 00:00:01,500\nBonjour\n\n"
                                "2\n00:00:01,6 --> 00\nCoupé\n\n"
                                "3\n00:00:02,000 --> 00:00:03,000\nAu revoir\n");
    auto* p = player();
    ASSERT_TRUE(p->open("video/intro.mp4"));
    h.clearLog();
    EXPECT_TRUE(p->setSubtitleLanguage("FR"));
    EXPECT_EQ(h.countLogged("video/intro_FR.srt:6: \"00:00:01,6 --> 00\" is not a SubRip time line "
                            "(00:00:01,000 --> 00:00:02,000); that subtitle is left out"),
              1);
    EXPECT_EQ(h.log().size(), 1u) << "one line for the bad cue, none for the file";
    EXPECT_EQ(p->subtitlePath(), "video/intro_FR.srt");
    // The library is given the two good cues, not the file with the bad one.
    EXPECT_EQ(calls(p).back(), "subtitles video/intro_FR.srt (2 cues)");
    // 750 ms lies in the first cue. The 90 frames after it bring the time to 2250 ms, inside the
    // third block, which shows that reading went on past the bad one.
    h.frames(45);
    EXPECT_EQ(p->subtitleText(), "Bonjour");
    h.frames(90);
    EXPECT_EQ(p->subtitleText(), "Au revoir");
}

TEST_F(VideoPlayerTest, AnInstalledFactoryMakesTheBackends) {
    int made = 0;
    // The factory is in place before the player needs a backend. It holds a reference to the local
    // counter, so it is taken out again before the test returns.
    VideoPlayer::setBackendFactory([&made]() -> std::unique_ptr<engine::VideoBackend> {
        ++made;
        return std::make_unique<RecordingVideoBackend>();
    });
    auto* p = player();
    ASSERT_TRUE(p->open("video/intro.mp4"));
    EXPECT_EQ(made, 1);
    VideoPlayer::setBackendFactory(nullptr);
}

// The first bytes of an MP4 file: a file-type box.
std::vector<std::uint8_t> mp4Bytes(std::size_t size = 64) {
    // The size must be at least 12, the length of the head copied in below; the rest stays zero.
    std::vector<std::uint8_t> b(size, 0);
    // The box length, 0x18 or 24 bytes, comes first with its high byte in front. The literal is
    // split because the f of "ftyp" is a hex digit and would be drawn into the escape.
    const char head[] =
        "\0\0\0\x18"
        "ftypisom";
    // The length is given as 12 because the head starts with a NUL, which would end it at once if
    // it were treated as a C string.
    std::copy(head, head + 12, b.begin());
    return b;
}

TEST_F(VideoPlayerTest, ClipsLoadFromArchivesAsAssetsAndPlayFromMemory) {
    auto bytes = mp4Bytes();
    // Both entries are named .mp4, but only the first holds a file-type box, so the second must be
    // turned down for its content.
    ASSERT_TRUE(engine::assets::writeArchive(
        root() + "/video/loader",
        {{"loader.mp4", bytes}, {"fake.mp4", {'n', 'o', 'p', 'e', 0, 0, 0, 0, 0, 0, 0, 0}}}));
    engine::assets::install();
    h.clearLog();
    // The archive's path is followed by the entry's name without its extension.
    const auto asset = engine::resolveAsset("archive:video/loader/loader", typeid(VideoClip));
    auto clip = std::dynamic_pointer_cast<VideoClip>(asset);
    ASSERT_TRUE(clip) << "the asset library does not know video clips";
    EXPECT_EQ(clip->size(), bytes.size());
    EXPECT_FALSE(engine::resolveAsset("archive:video/loader/fake", typeid(VideoClip)));  // not a video inside
    EXPECT_GE(h.countLogged("fake"), 1);

    // The duration of a clip is looked up by its name, as no file path is involved.
    RecordingVideoBackend::setDuration("loader", 400);
    auto* p = player();
    // Set before there is a video, and passed to the backend ahead of the open, so the first round
    // already loops.
    p->setLoop(true);
    ASSERT_TRUE(p->open(AssetRef<VideoClip>(clip)));
    EXPECT_EQ(p->openedPath(), "clip loader");
    EXPECT_EQ(calls(p), (Calls{"loop on", "open clip loader (64 bytes)", "play"}));
    h.frames(30);
    EXPECT_NEAR(p->timeMs(), 100, 0.01);  // 500 ms into a 400 ms loop
    // TearDown resets only the intro files, so this name is put back here.
    RecordingVideoBackend::setDuration("loader", 0);

    // The clip object lives on through the pointer held here, but its bytes are gone, so opening
    // it must fail with a reason of its own.
    clip->unload();
    EXPECT_FALSE(p->open(AssetRef<VideoClip>(clip)));
    EXPECT_EQ(h.countLogged("video: cannot open clip loader (the clip is unloaded)"), 1);
    engine::Assets::unloadEverything();
}

TEST_F(VideoPlayerTest, AClipFieldPlaysOnEnable) {
    auto clip = std::make_shared<VideoClip>("intro", mp4Bytes());
    auto* p = player();
    p->playOnEnable = true;
    p->path = "video/intro.mp4";
    p->setClip(AssetRef<VideoClip>(clip));
    // The component was added before its fields were set, so it is switched off and on to be
    // enabled anew with the clip and path in place.
    p->setEnabled(false);
    p->setEnabled(true);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p->openedPath(), "clip intro");  // the clip before the path
    const auto* type = engine::Registry::find("VideoPlayer");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->findField("clip"), nullptr);
}

}  // namespace
