// The video panel on the recording backend: which files playVideo and
// playVideoLangue open in the visit's language, the elapsed and remaining
// times, the end of a video in and outside a siege sequence, the seek bar,
// the siege sequence through its items, the video buttons, and bad content as
// one line naming the file while the panel stays usable.
#include "content/xml_functions.h"
#include "core/tag_manager.h"
#include "content_harness.h"
#include "fake_ui_hub.h"
#include "media/on_video_click.h"
#include "media/player_video.h"
#include "media/register_media_types.h"
#include "media/siege_manager.h"
#include "media/video_player_manager.h"
#include "media/video_slider.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/video/video_player.h"
#include "log_lines.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::RecordingVideoBackend;
using engine::SceneObject;
using engine::VideoEvent;
using Calls = std::vector<std::string>;

// One cue from 0.5 to 1.5 seconds, so a test that reads the subtitle looks at 1.0.
constexpr const char* kSrt = "1\n00:00:00,500 --> 00:00:01,500\nBonjour\n";

// The panel and its player on a backend that records calls and decodes nothing, so the exact calls
// and times can be compared. The siege tests build on the same fixture.
class VideoPanel : public ::testing::Test {
protected:
    void SetUp() override {
        // Null selects the recording backend, which the cast in calls() relies on.
        engine::VideoPlayer::setBackendFactory(nullptr);
        std::filesystem::create_directories(dir_.file("video"));
        std::filesystem::create_directories(dir_.file("POI3"));
        // The files only have to exist, so a single word will do as content. intro has a version
        // for all languages and a German one.
        for (const char* f : {"video/intro.mp4", "video/intro_DE.mp4", "video/siege1.mp4", "video/siege2.mp4",
                              "video/siege3.mp4"})
            vestige::testing::writeFile(dir_.file(f), "headless");
        // intro has subtitles in German and French, the siege videos in French only, so a test
        // that plays those needs French as its language.
        for (const char* f : {"video/intro_DE.srt", "video/intro_FR.srt", "video/siege1_FR.srt",
                              "video/siege2_FR.srt", "video/siege3_FR.srt"})
            vestige::testing::writeFile(dir_.file(f), kSrt);
        harness_ = vestige::testing::contentHarness(dir_.path());
        registerMediaTypes();
        store_ = SceneObject::create("Tags")->addComponent<Kovra::TagManager>();
        SceneObject* panel = SceneObject::create("VideoPanel");
        video_ = panel->addComponent<engine::VideoPlayer>();
        manager_ = panel->addComponent<VideoPlayerManager>();
        elapsed_ = SceneObject::create("Elapsed")->addComponent<engine::RichText>();
        remaining_ = SceneObject::create("Remaining")->addComponent<engine::RichText>();
        manager_->tempsEcoule = elapsed_;
        manager_->tempsRestant = remaining_;
        listening_ = video_->events.addListener([this](engine::VideoPlayer*, VideoEvent e, int) {
            if (e == VideoEvent::FinishedPlaying) ++finished_;
        });
        h().frames(1);
        engine::log::clearCapture();
    }
    void TearDown() override {
        // Durations are kept per file name in static state. Zero removes them, so that a test does
        // not inherit the length set by another.
        for (const char* f : {"intro.mp4", "siege1.mp4", "siege2.mp4", "siege3.mp4"})
            RecordingVideoBackend::setDuration(f, 0);
        // The siege tests install a lambda that holds their fixture, so it must go before the
        // fixture does.
        SiegeManager::setItemLayout(nullptr);
        // Dropped before the harness, which takes the player down with it.
        listening_ = engine::Connection();
        harness_.reset();
    }
    engine::testing::Harness& h() { return *harness_; }
    const Calls& calls() { return dynamic_cast<RecordingVideoBackend&>(video_->backend()).calls(); }
    static std::vector<std::string> problems() { return vestige::testing::loggedProblems(); }

    vestige::testing::TempDir dir_;
    std::unique_ptr<engine::testing::Harness> harness_;
    Kovra::TagManager* store_ = nullptr;
    engine::VideoPlayer* video_ = nullptr;
    VideoPlayerManager* manager_ = nullptr;
    engine::RichText* elapsed_ = nullptr;
    engine::RichText* remaining_ = nullptr;
    engine::Connection listening_;
    int finished_ = 0;
};

TEST_F(VideoPanel, OpensTheVideoWithTheSubtitlesOfTheVisitsLanguage) {
    // Nobody links these: the manager makes itself the instance and finds the player on its own
    // object.
    EXPECT_EQ(VideoPlayerManager::instance.get(), manager_);
    EXPECT_EQ(manager_->videoPlayer.get(), video_);
    store_->AddTag("langue", "DE");
    // playVideo opens the same film in each language and lets only the subtitles follow the tag.
    // playVideoLangue below adds the language to the film's name as well.
    manager_->playVideo("intro");
    EXPECT_EQ(video_->openedPath(), "video/intro.mp4");
    EXPECT_EQ(video_->path, "video/intro.mp4");
    EXPECT_EQ(video_->subtitlePath(), "video/intro_DE.srt");
    // The whole record is compared, so an extra pause or seek would fail too. The subtitles come
    // after the open of the video they belong to.
    EXPECT_EQ(calls(), (Calls{"open video/intro.mp4", "play", "subtitles video/intro_DE.srt"}));
    manager_->playVideoLangue("intro");
    EXPECT_EQ(video_->openedPath(), "video/intro_DE.mp4");
    EXPECT_EQ(video_->subtitlePath(), "video/intro_DE.srt");
    // One second is inside the only cue.
    h().seconds(1.0f);
    EXPECT_EQ(video_->subtitleText(), "Bonjour");
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(VideoPanel, AFileByItsPathPlaysWithTheSubtitlesBesideIt) {
    store_->AddTag("langue", "DE");
    // Takes a path with its extension. The subtitle path is made from it: .mp4 is dropped and
    // _DE.srt added.
    manager_->playFile("video/intro.mp4");
    EXPECT_EQ(calls(), (Calls{"open video/intro.mp4", "play", "subtitles video/intro_DE.srt"}));
    EXPECT_EQ(video_->path, "video/intro.mp4");
    // A missing file is the player's one line; nothing else is tried.
    manager_->playFile("video/none.mp4");
    // The film that played before is not left open behind the failure.
    EXPECT_EQ(video_->openedPath(), "");
    // The subtitles are missing as well, but only the video is reported.
    EXPECT_EQ(problems().size(), 1u);
}

// Both labels show minutes, a dot and two digits of seconds, and both drop fractions. 65400 ms is
// 65 whole seconds, so 1.05, and the 134600 ms left are 134 seconds, so -2.14.
TEST_F(VideoPanel, ElapsedAndRemainingTimes) {
    struct Case {
        double duration, at;
        const char* elapsed;
        const char* remaining;
    };
    // At 59999 of 60000 the last millisecond reads -0.00: the minus sign stays even when no whole
    // second is left. At 0 of 200000 the full 200 seconds remain, so -3.20.
    const Case cases[] = {
        {200000, 65400, "1.05", "-2.14"}, {60000, 59999, "0.59", "-0.00"}, {200000, 0, "0.00", "-3.20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        RecordingVideoBackend::setDuration("intro.mp4", c.duration);
        manager_->playVideo("intro");
        h().frames(1);
        video_->seek(c.at);
        // Called by hand straight after the seek, before a frame moves the time on. In the second
        // case one more frame would reach the end of the video.
        manager_->onFixedStep();
        EXPECT_EQ(elapsed_->text, c.elapsed);
        EXPECT_EQ(remaining_->text, c.remaining);
    }
    // Paused, the times stay; without labels nothing is written.
    video_->pause();
    video_->seek(10000);
    manager_->onFixedStep();
    // The time is now 10 seconds, which would read 0.10, so the old text shows that a paused video
    // is not written.
    EXPECT_EQ(elapsed_->text, "0.00");
    // With one label missing, the other is not written either: it would read -3.10 while playing
    // from 10 seconds.
    manager_->tempsEcoule = nullptr;
    video_->play();
    h().frames(2);
    EXPECT_EQ(remaining_->text, "-3.20");
}

TEST_F(VideoPanel, PlayOrPauseAndStopForThePanelsClose) {
    manager_->playVideo("intro");
    h().frames(1);
    manager_->playOrPauseVideo();
    EXPECT_FALSE(video_->isPlaying());
    manager_->playOrPauseVideo();
    EXPECT_TRUE(video_->isPlaying());
    manager_->stopVideo();
    EXPECT_FALSE(video_->isPlaying());
    // A serial of 0 means that there is no picture, which tells a stopped video from a paused one.
    EXPECT_EQ(video_->frame().serial, 0u) << "stopped: no picture";
}

TEST_F(VideoPanel, AVideoThatEndsOutsideASiegeWaitsAtItsStartPaused) {
    RecordingVideoBackend::setDuration("intro.mp4", 1000);
    manager_->playVideo("intro");
    // Half a second past the end of a video of one second.
    h().seconds(1.5f);
    EXPECT_EQ(finished_, 1);
    EXPECT_FALSE(video_->isPlaying());
    EXPECT_EQ(video_->timeMs(), 0);
    EXPECT_NE(video_->frame().serial, 0u) << "rewound, not stopped: the first picture shows";
    // The state tag belongs to the siege sequence. An ordinary film does not set it, and an absent
    // key reads as empty.
    EXPECT_EQ(store_->GetTag("videoState"), "");
    h().seconds(1.0f);
    EXPECT_EQ(finished_, 1) << "one end";
}

TEST_F(VideoPanel, TheSeekBarSeeksWhileDraggedAndFollowsTheVideoOtherwise) {
    // A long video makes the sums easy: a quarter of the bar is 50000 ms.
    RecordingVideoBackend::setDuration("intro.mp4", 200000);
    SceneObject* bar = SceneObject::create("VideoSeek");
    auto* slider = bar->addComponent<engine::Slider>();
    auto* seek = bar->addComponent<VideoSlider>();
    auto* icon = SceneObject::create("PlayPause")->addComponent<engine::Image>();
    // Both sprites have the same name and no texture, so the checks compare pointers.
    auto play = std::make_shared<engine::Sprite>("s", nullptr, engine::Rect{});
    auto pause = std::make_shared<engine::Sprite>("s", nullptr, engine::Rect{});
    seek->playPause = icon;
    seek->playSprite = play;
    seek->pauseSprite = pause;
    manager_->playVideo("intro");
    h().seconds(1.0f);
    // The icon shows what a press would do: pause while the video plays, play while it is held.
    EXPECT_EQ(icon->sprite.get(), pause.get());
    EXPECT_NEAR(slider->value(), video_->timeMs() / 200000.0, 0.001);

    engine::PointerEvent e;
    // Starting a drag pauses the video, so it does not run on beneath the finger.
    seek->onDragBegin(e);
    EXPECT_TRUE(seek->isDragging);
    EXPECT_FALSE(video_->isPlaying());
    slider->setValue(0.25f);
    h().frames(3);
    EXPECT_EQ(video_->timeMs(), 50000);
    // Three frames pass with the slider at one value, yet the backend gets a single seek. A value
    // that has not changed is not sent again.
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "seek 50000"), 1) << "one seek for one place";
    EXPECT_EQ(icon->sprite.get(), play.get());
    // Letting go resumes the video, and from then on the slider follows the time again.
    seek->onDragEnd(e);
    EXPECT_FALSE(seek->isDragging);
    EXPECT_TRUE(video_->isPlaying());
    h().frames(2);
    EXPECT_GT(video_->timeMs(), 50000);
    EXPECT_NEAR(slider->value(), video_->timeMs() / 200000.0, 0.001);
}

TEST_F(VideoPanel, ATapOnTheSeekBarsTrackSeeksThere) {
    RecordingVideoBackend::setDuration("intro.mp4", 200000);
    SceneObject* es = SceneObject::create("EventSystem");
    es->addComponent<engine::EventSystem>();
    SceneObject* canvas = SceneObject::create("Canvas");
    canvas->addComponent<engine::Canvas>();
    // Stretches the canvas over the whole screen, so that the centre anchors of the track mean the
    // centre of the screen.
    canvas->makeRect().anchorMax = {1, 1};
    SceneObject* bar = SceneObject::create("VideoSeek", canvas);
    engine::RectTransform& track = bar->makeRect();
    track.anchorMin = track.anchorMax = {0.5f, 0.5f};
    // Centred at x 960, the track runs from 560 to 1360. A tap at 760 is 200 of 800 along it,
    // which is 0.25 or 50000 ms.
    track.sizeDelta = {800, 40};
    // Gives the track a surface that the tap can hit.
    bar->addComponent<engine::Image>();
    auto* slider = bar->addComponent<engine::Slider>();
    bar->addComponent<VideoSlider>();
    manager_->playVideo("intro");
    h().seconds(1.0f);
    h().tap(engine::Vec2{760, 540});  // a quarter along the track
    // The video keeps playing while the tap is handled, so the time may be a little past the place
    // that was tapped.
    EXPECT_NEAR(video_->timeMs(), 50000, 100);
    EXPECT_TRUE(video_->isPlaying()) << "a tap does not pause";
    h().frames(3);
    EXPECT_NEAR(slider->value(), 0.25f, 0.001f);
}

TEST_F(VideoPanel, TheVideoButtons) {
    // Stands in for the real hub and only records what it is asked.
    auto* hub = SceneObject::create("Hub")->addComponent<vestige::testing::FakeUiHub>();
    auto* thumbnail = SceneObject::create("Thumbnail")->addComponent<OnVideoClick>();
    auto* film = SceneObject::create("Film")->addComponent<playerVideo>();
    film->videoName = "intro";
    engine::PointerEvent e;
    // The thumbnail asks the hub to show the panel and opens no video itself.
    thumbnail->onTap(e);
    EXPECT_EQ(hub->requests, Calls{"ShowVideoPanel"});
    // The film button opens its video by name through the manager.
    film->loadVideo();
    EXPECT_EQ(video_->openedPath(), "video/intro.mp4");
    // No language tag is set in this test, so French is used.
    EXPECT_EQ(video_->subtitlePath(), "video/intro_FR.srt") << "the first language";
}

TEST_F(VideoPanel, BadVideosAndSubtitlesAreOneLineNamingTheFileAndThePanelStaysUsable) {
    vestige::testing::writeFile(dir_.file("video/sanssrt.mp4"), "headless");
    vestige::testing::writeFile(dir_.file("video/vtt.mp4"), "headless");
    // The name ends in .srt but the content is WebVTT, which the subtitle reader turns down.
    vestige::testing::writeFile(dir_.file("video/vtt_FR.srt"),
                                "WEBVTT\n\n00:00.500 --> 00:01.500\nBonjour\n");
    struct Case {
        std::string video;
        std::string named;
        bool plays;
    };
    // Only the video decides whether the panel plays: missing or unreadable subtitles cost a log
    // line and the film goes on. A name that climbs out of the content folder opens nothing.
    const std::vector<Case> cases = {
        {"absente", "video/absente.mp4", false},
        {"sanssrt", "video/sanssrt_FR.srt", true},
        {"vtt", "video/vtt_FR.srt", true},
        {"../../etc/passwd", "passwd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video);
        // Each case must give exactly one line, so the lines of the case before are removed first.
        engine::log::clearCapture();
        manager_->playVideo(c.video);
        h().frames(2);
        const std::vector<std::string> lines = problems();
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
        EXPECT_EQ(video_->isPlaying(), c.plays);
        manager_->onFixedStep();  // times of nothing: no crash
        // Run after each bad name, on the same player, so a failure that left the panel unusable
        // would show up at once.
        manager_->playVideo("intro");
        h().frames(1);
        EXPECT_TRUE(video_->isPlaying()) << "the next video plays";
    }
}

// Adds a siege of three steps to the video panel and records which pictures the sequence asks to
// be shown.
class Siege : public VideoPanel {
protected:
    void SetUp() override {
        VideoPanel::SetUp();
        // The second step depends on the language: French gives siege2 from the group, English
        // gives the video "english". Either way there are three items.
        vestige::testing::writeFile(dir_.file("POI3/siege.xml"), R"(<siege>
          <item><assetbundle>siege1</assetbundle><Text x="1" y="2">Le camp</Text><Video>siege1</Video></item>
          <groupe tags="FR"><item><assetbundle>siege2</assetbundle><Video>siege2</Video></item></groupe>
          <item tags="EN"><Video>english</Video></item>
          <item><assetbundle>siege3</assetbundle><Video>siege3</Video></item>
        </siege>)");
        for (const char* f : {"siege1.mp4", "siege2.mp4", "siege3.mp4"})
            RecordingVideoBackend::setDuration(f, 500);
        siege_ = SceneObject::create("Siege")->addComponent<SiegeManager>();
        siege_->xmlPath = "POI3/siege.xml";
        // Takes the place of the image panel. It notes each item's picture, or "-" if there is
        // none, with the flag that says whether it appears with an animation.
        SiegeManager::setItemLayout([this](const Kovra::XElement& item, bool withAnimation) {
            const Kovra::XElement picture =
                Kovra::XMLfunctions::GetFirstChildElement(item, "assetbundle", {});
            laidOut_.emplace_back(picture ? picture.value() : "-", withAnimation);
        });
    }
    SiegeManager* siege_ = nullptr;
    std::vector<std::pair<std::string, bool>> laidOut_;
};

TEST_F(Siege, PlaysItemByItemAndRemovesTheSiegeKeyAfterTheLastVideo) {
    EXPECT_EQ(SiegeManager::instance.get(), siege_);
    // Marks a siege as running. The sequence removes this key itself after its last video.
    store_->AddTag("siege", "siege");
    siege_->init();
    EXPECT_EQ(store_->GetTag("siegeSlide"), "firstSiegeItem");
    // Steps count from 1, while siegeItems is indexed from 0.
    EXPECT_EQ(siege_->currentSiegeStep, 1);
    EXPECT_EQ(siege_->siegeItems.size(), 3u) << "the English item is not taken";
    // init lays out the first picture at once, with an animation, and starts no video.
    EXPECT_EQ(laidOut_, (std::vector<std::pair<std::string, bool>>{{"siege1", true}}));

    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        siege_->playVideo();
        EXPECT_EQ(store_->GetTag("videoState"), "videoOpen");
        EXPECT_EQ(video_->openedPath(), "video/siege" + std::to_string(step) + ".mp4");
        EXPECT_EQ(video_->subtitlePath(), "video/siege" + std::to_string(step) + "_FR.srt");
        EXPECT_TRUE(h().logged("siege" + std::to_string(step)));
        // The videos last 0.5 seconds, so each ends well inside this time.
        h().seconds(0.7f);
        EXPECT_EQ(store_->GetTag("videoState"), "videoClosed");
        EXPECT_FALSE(video_->isPlaying());
        // Within a siege the video is stopped and its picture removed, because the next picture of
        // the sequence takes over. Outside one it is rewound.
        EXPECT_EQ(video_->frame().serial, 0u) << "stopped";
        // The key survives the first two ends and goes with the third.
        EXPECT_EQ(store_->tagDictionary().ContainsKey("siege"), step < 3);
    }
    EXPECT_EQ(siege_->currentSiegeStep, 3) << "the third picture stays";
    // Only the first picture is animated. The end of each video brings the next picture, and the
    // third end brings none.
    EXPECT_EQ(laidOut_, (std::vector<std::pair<std::string, bool>>{
                            {"siege1", true}, {"siege2", false}, {"siege3", false}}));
    EXPECT_EQ(problems(), std::vector<std::string>{});

    // Past the last item: nothing else changes.
    siege_->nextPicture();
    EXPECT_EQ(siege_->currentSiegeStep, 3);
    EXPECT_EQ(laidOut_.size(), 3u);
}

TEST_F(Siege, ASiegeLeftHalfWayIsNoLongerRunningForTheFilmsAfterIt) {
    RecordingVideoBackend::setDuration("intro.mp4", 500);
    store_->AddTag("siege", "siege");
    siege_->init();
    siege_->playVideo();
    h().seconds(0.7f);
    // The first video's end has moved the sequence to its second picture, where it now waits.
    ASSERT_EQ(siege_->currentSiegeStep, 2);

    // In the same scene, a film started while the sequence waits on its
    // second picture ends as any film does: it is no step of the sequence.
    store_->AddTag("videoState", "videoClosed");
    // The siege key is still set here, so the key alone must not turn the end of this film into a
    // step.
    manager_->playVideo("intro");
    h().seconds(0.7f);
    EXPECT_EQ(siege_->currentSiegeStep, 2);
    EXPECT_EQ(laidOut_.size(), 2u);
    EXPECT_NE(video_->frame().serial, 0u) << "rewound and paused, not stopped";
    EXPECT_TRUE(store_->tagDictionary().ContainsKey("siege")) << "the sequence can go on";

    // The visitor leaves: the scene's sequence goes with it, and the store no
    // longer says a siege runs.
    engine::destroyNow(&siege_->object());
    EXPECT_FALSE(store_->tagDictionary().ContainsKey("siege"));
    manager_->playVideo("intro");
    // Long enough for the film to end. With a stale key, that end would look for a sequence that
    // is gone.
    h().seconds(0.7f);
    EXPECT_EQ(store_->GetTag("videoState"), "videoClosed");
    EXPECT_EQ(problems(), std::vector<std::string>{}) << "no sequence asked for its next step";
}

TEST_F(Siege, TheItemsAreReadAgainWithTheTagsOfEachStep) {
    store_->AddTag("siege", "siege");
    store_->AddTag("langue", "EN");
    siege_->init();
    // The index counts from 0, and at() throws if the item is not there.
    auto videoOf = [&](std::size_t i) {
        return Kovra::XMLfunctions::GetFirstChildElement(siege_->siegeItems.at(i), "Video", {}).value();
    };
    ASSERT_EQ(siege_->siegeItems.size(), 3u);
    EXPECT_EQ(videoOf(1), "english") << "the English item, not the French group";
    store_->AddTag("langue", "FR");
    // Moving on reads the document again, so the language set since init counts for this step.
    siege_->nextPicture();
    ASSERT_EQ(siege_->siegeItems.size(), 3u);
    // Both languages give three items, so only the content of the second shows that the list was
    // read anew.
    EXPECT_EQ(videoOf(1), "siege2");
    EXPECT_EQ(laidOut_.back().first, "siege2");
}

TEST_F(Siege, AMissingDocumentOrVideoIsOneLineAndTheSequenceStaysWhereItWas) {
    siege_->xmlPath = "POI3/absent.xml";
    siege_->init();
    EXPECT_EQ(h().countLogged("POI3/absent.xml"), 1);
    engine::log::clearCapture();
    // Without items there is nothing to play, and the sequence says so in one line.
    siege_->playVideo();
    EXPECT_EQ(problems().size(), 1u);

    // The document is valid and its one item has a picture, but there is no Video in it.
    vestige::testing::writeFile(dir_.file("POI3/muet.xml"),
                                "<siege><item><assetbundle>a</assetbundle></item></siege>");
    siege_->xmlPath = "POI3/muet.xml";
    siege_->init();
    // Clears what init logged, so the single line comes from playVideo.
    engine::log::clearCapture();
    siege_->playVideo();
    const std::vector<std::string> lines = problems();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("POI3/muet.xml"), std::string::npos) << lines[0];
    EXPECT_FALSE(video_->isOpen());
}

TEST_F(Siege, ItemsGoToTheImagePanelByDefaultAndASceneWithoutOneSaysSo) {
    // Null brings back the default layout in place of the recording one that SetUp installed.
    SiegeManager::setItemLayout(nullptr);
    siege_->init();
    EXPECT_TRUE(h().logged("this scene has no image panel (ImagePanel)"));
    // The missing panel is logged, but not at a level that counts as a problem.
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

}  // namespace
