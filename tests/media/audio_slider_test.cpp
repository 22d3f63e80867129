// The audio player bar and its seek slider on the main camera's audio source,
// headless: the mixer's clocked sink consumes the samples each frame's time
// spans, so positions follow the output's clock. Times shown as minutes and
// two-digit seconds, the slider following playback and seeking while dragged,
// a commentary that starts over near its end, a drag that pauses the video
// player for a video media, the play/pause button, the POI's audio track and
// the player bar's buttons, and bad sound files as one line each.
#include "content/xml_functions.h"
#include "core/data360_manager.h"
#include "core/legacy_player.h"
#include "content_harness.h"
#include "fake_ui_hub.h"
#include "media/audio.h"
#include "media/audio_player_manager.h"
#include "media/audio_slider.h"
#include "media/load_media.h"
#include "media/play_pause_button.h"
#include "media/register_media_types.h"
#include "media/video_player_manager.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/video/video_player.h"
#include "log_lines.h"
#include "temp_dir.h"
#include "wav_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::SceneObject;

// Drives the commentary's seek bar, its play/pause button and the player bar one headless frame at
// a time, then reads back sample positions, texts and sprites. The fixture wires a hub, a camera
// with an audio source and a seek bar by hand, and play() makes an in-memory clip the current
// media. That current media and the drag flag are static, so they are shared by the components
// under test and must be set before the frames that read them. The derived fixture adds the player
// manager, whose tracks come from archives written to a temporary folder.
class AudioBar : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = vestige::testing::contentHarness(dir_.path());
        registerMediaTypes();

        // No scene file is loaded here, so the hub's camera is assigned by hand, and this happens
        // before the first frame runs.
        auto* hub = SceneObject::create("Globals")->addComponent<Data360Manager>();
        SceneObject* camera = SceneObject::create("Main Camera");
        hub->mainCam = camera->addComponent<engine::Camera>();
        source_ = camera->addComponent<engine::AudioSource>();

        SceneObject* bar = SceneObject::create("Seek");
        slider_ = bar->addComponent<engine::Slider>();
        seek_ = bar->addComponent<AudioSlider>();
        elapsed_ = SceneObject::create("Elapsed")->addComponent<engine::Text>();
        length_ = SceneObject::create("Length")->addComponent<engine::Text>();
        seek_->currentMediaTime = elapsed_;
        seek_->mediaLenght = length_;
        // One frame passes before the test body, so work the components do on their first frame is
        // already behind them. Components added later still have theirs to come.
        h().frames(1);
    }
    // The harness goes before the assets are unloaded, the reverse of the order in which they came
    // to be used.
    void TearDown() override {
        harness_.reset();
        engine::Assets::unloadEverything();
    }
    engine::testing::Harness& h() { return *harness_; }

    // A commentary of `samples` mono samples at 1 kHz, current and playing.
    std::shared_ptr<Media> play(std::int64_t samples, PictoOld::Type type = PictoOld::Type::AUDIO) {
        // At 1000 samples a second one sample is one millisecond, which lets the tests write times
        // as sample counts: 10000 samples are 10 s.
        clip_ = std::make_shared<engine::AudioClip>("commentaire",
                                                    std::vector<float>(std::size_t(samples), 0.1f), 1, 1000);
        source_->setClip(clip_);
        auto media = std::make_shared<Media>();
        // The bar needs a current media with an audio name; a playing source alone does not count
        // as a commentary.
        media->audioName = "commentaire";
        media->mediaType = type;
        // The media becomes current before the source starts. It is also returned, so a test can
        // change its text or slideshow while it stays current.
        LegacyPlayer::currentPlayingMedia = media;
        source_->play();
        return media;
    }
    static std::vector<std::string> errors() { return vestige::testing::loggedProblems(); }

    // Declared before the harness, so the folder is destroyed after it and outlasts whatever the
    // harness still holds from it.
    vestige::testing::TempDir dir_;
    std::unique_ptr<engine::testing::Harness> harness_;
    // Not owned. A test that loads its own scene must point this and the slider at the new scene's
    // components before it calls play().
    engine::AudioSource* source_ = nullptr;
    engine::Slider* slider_ = nullptr;
    AudioSlider* seek_ = nullptr;
    engine::Text* elapsed_ = nullptr;
    engine::Text* length_ = nullptr;
    std::shared_ptr<engine::AudioClip> clip_;
};

TEST(MinuteSecond, WholeSecondsAsMinutesAndTwoDigitSeconds) {
    struct Case {
        std::int32_t t;
        const char* text;
        std::int32_t minutes, seconds;
    };
    // The minutes have no upper limit: 3600 gives 60 minutes and 0 seconds, not an hour. 134 is 2
    // * 60 + 14, and a negative time counts as zero.
    const Case cases[] = {{0, "0.00", 0, 0},       {9, "0.09", 0, 9},    {65, "1.05", 1, 5},
                          {125, "2.05", 2, 5},     {134, "2.14", 2, 14}, {3600, "60.00", 60, 0},
                          {3599, "59.59", 59, 59}, {-3, "0.00", 0, 0}};
    // One slider serves all the cases without a harness, so each conversion has to overwrite both
    // fields: -3 follows 59 and 59 and must leave 0 and 0.
    AudioSlider slider;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(slider.convertSecondsToMinuteSecond(c.t), c.text);
        EXPECT_EQ(slider.minutes, c.minutes);
        EXPECT_EQ(slider.seconds, c.seconds);
    }
}

TEST_F(AudioBar, ShowsLengthAndElapsedTimeAndTheSliderFollowsPlayback) {
    // 125 whole seconds are 2 * 60 + 5. Rounding to 126 would show "2.06", so the length tells
    // truncation from rounding.
    play(125900);  // 125.9 s
    h().frames(1);
    EXPECT_EQ(length_->text, "2.05") << "125.9 s, truncated";
    EXPECT_EQ(elapsed_->text, "0.00");
    float before = slider_->value();
    h().seconds(2.0f);
    EXPECT_EQ(elapsed_->text, "0.02");
    EXPECT_GT(slider_->value(), before);
    // The slider is the position divided by the length, about 2000 / 125900 = 0.016 here. The
    // tolerance of 0.001 is worth some 126 samples, so a small lag behind the source passes.
    EXPECT_NEAR(slider_->value(), source_->timeSamples() / 125900.0, 0.001);
    before = slider_->value();
    // The half second over 65 leaves room for the frame that follows: the text stays at 1 minute 5
    // seconds while the source plays on.
    source_->setTime(65.5);
    h().frames(1);
    EXPECT_EQ(elapsed_->text, "1.05");
    EXPECT_GT(slider_->value(), before);
    EXPECT_LT(slider_->value(), 1.0f);
}

TEST_F(AudioBar, ACommentaryInItsLastSamplesStartsOverAndPlaysOn) {
    play(10000);
    h().frames(1);
    // Sample 9950 of 10000 leaves 50 to play, inside the margin of 100 where the commentary starts
    // over.
    source_->setTimeSamples(10000 - 50);  // within the last 100 samples
    // Called directly instead of through a harness frame, so the clock does not advance and the
    // position can be compared with exactly 0.
    seek_->onFrame();
    EXPECT_EQ(source_->timeSamples(), 0);
    EXPECT_TRUE(source_->isPlaying());
    h().frames(2);
    EXPECT_TRUE(source_->isPlaying());
    // Fewer than 100 samples is less than a tenth of a second, which two frames stay within. A
    // source that had gone on from 9950 would fail here.
    EXPECT_LT(source_->timeSamples(), 100) << "from the start again";
    EXPECT_LT(slider_->value(), 0.01f);
}

TEST_F(AudioBar, DraggingSeeksToTheSliderEachFrameAndPausesAnAudioMedia) {
    // With a million samples, half the slider is exactly sample 500000, and the few frames of
    // playback barely move the handle.
    play(1000000);
    h().frames(1);
    engine::PointerEvent e;
    // The handlers are called directly with a default event, so what is tested is the pause and
    // the seek, not the pointer's path to the bar.
    seek_->onDragBegin(e);
    EXPECT_TRUE(AudioSlider::isMediaSliderDragging);
    EXPECT_FALSE(source_->isPlaying()) << "paused under the drag";
    slider_->setValue(0.5f);
    // Several frames, because slider and source each follow the other at different times: under
    // the drag the slider must lead, and neither value may drift.
    for (int i = 0; i < 3; ++i) {
        h().frames(1);
        EXPECT_EQ(source_->timeSamples(), 500000);
        EXPECT_FLOAT_EQ(slider_->value(), 0.5f);
    }
    seek_->onDragEnd(e);
    EXPECT_FALSE(AudioSlider::isMediaSliderDragging);
    EXPECT_TRUE(source_->isPlaying()) << "resumed where the drag left it";
    h().frames(2);
    EXPECT_GT(source_->timeSamples(), 500000);
    // Two frames of playback may add up to 200 samples, a fifth of a second, to where the drag
    // ended.
    EXPECT_LT(source_->timeSamples(), 500200);
}

// The seek bar as a scene lays it out: an 800-unit track across the middle
// of the screen, its handle on the track.
const char* kSeekBarScene = R"(<scene name="Bar">
  <object name="Globals"><Data360Manager/></object>
  <object name="Main Camera"><Camera/><AudioSource/></object>
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/><RectTransform anchorMin="0 0" anchorMax="1 1"/>
    <object name="Seek">
      <RectTransform anchorMin="0.5 0.5" anchorMax="0.5 0.5" sizeDelta="800 40"/>
      <Image/>
      <Slider handleRect="#handle"/>
      <AudioSlider/>
      <object name="HandleArea"><RectTransform anchorMin="0 0" anchorMax="1 1"/>
        <object name="Handle" id="handle">
          <RectTransform anchorMin="0 0" anchorMax="0 1" sizeDelta="20 0"/><Image raycastTarget="false"/>
        </object>
      </object>
    </object>
  </object>
</scene>)";

TEST_F(AudioBar, ATapOnTheTrackPutsTheHandleThereAndSeeksTheCommentary) {
    // This scene brings its own hub, camera and bar, so the pointers from SetUp are looked up
    // again below. The source must be switched before play(), which starts the clip on it.
    ASSERT_TRUE(h().loadSceneText(kSeekBarScene));
    h().frames(1);
    // The scene text names no camera for the hub, so it is assigned here as in SetUp.
    Data360Manager::instance->mainCam = h().find("Main Camera")->getComponent<engine::Camera>();
    source_ = h().find("Main Camera")->getComponent<engine::AudioSource>();
    slider_ = h().find("Canvas/Seek")->getComponent<engine::Slider>();
    play(1000000);
    h().frames(2);
    // The handle has to start at the left end, or finding it at three quarters would not prove
    // that the tap moved it.
    ASSERT_LT(slider_->value(), 0.01f);
    // Three quarters along the track: 560 + 600 on a 1920-wide screen.
    h().tap(engine::Vec2{1160, 540});
    EXPECT_FALSE(AudioSlider::isMediaSliderDragging);
    // The tap lies at (1160 - 560) / 800 = 0.75 of the track, which is sample 750000. Playback
    // goes on, so the position may already be past it, by less than 2 s.
    EXPECT_GE(source_->timeSamples(), 750000);
    EXPECT_LT(source_->timeSamples(), 752000);
    EXPECT_TRUE(source_->isPlaying()) << "a tap does not pause";
    h().frames(2);
    // 0.003 of the length is 3000 samples, enough for the playback since the tap but far from the
    // old position at the start.
    EXPECT_NEAR(slider_->value(), 0.75f, 0.003f) << "the handle stays where it was put";
    EXPECT_NEAR(h().find("Canvas/Seek/HandleArea/Handle")->rectTransform()->anchorMin.x, 0.75f, 0.003f);
}

TEST_F(AudioBar, DraggingForAVideoMediaPausesAndResumesTheVideoPlayer) {
    std::filesystem::create_directories(dir_.file("video"));
    // The file is not a real film. The headless player just has to open it and report whether it
    // plays.
    vestige::testing::writeFile(dir_.file("video/film.mp4"), "headless");
    SceneObject* panel = SceneObject::create("VideoPanel");
    auto* video = panel->addComponent<engine::VideoPlayer>();
    panel->addComponent<VideoPlayerManager>();
    ASSERT_TRUE(video->open("video/film.mp4"));
    // Starts the audio source as well, although the media is a video, so that both run and the
    // test can tell which one the drag pauses.
    play(10000, PictoOld::Type::VIDEO);
    h().frames(2);
    // Nothing here calls play on the video: it has to be running by itself two frames after being
    // opened, or the pause below would prove nothing.
    ASSERT_TRUE(video->isPlaying());
    engine::PointerEvent e;
    seek_->onDragBegin(e);
    EXPECT_FALSE(video->isPlaying());
    EXPECT_TRUE(source_->isPlaying()) << "the audio source is not the one paused";
    seek_->onDragEnd(e);
    EXPECT_TRUE(video->isPlaying());
}

TEST_F(AudioBar, ADragCutShortByThePanelClosingLetsTheViewTurnAgain) {
    play(10000);
    engine::PointerEvent e;
    seek_->onDragBegin(e);
    ASSERT_TRUE(AudioSlider::isMediaSliderDragging);
    // The drag's end never arrives once the bar is inactive. The flag is static, so left set it
    // would outlive the closed panel and keep the view from turning.
    seek_->object().setActive(false);
    EXPECT_FALSE(AudioSlider::isMediaSliderDragging);
}

TEST_F(AudioBar, NothingMovesWithoutACommentary) {
    // Sets the clip without play(), so the source sounds while there is no current media.
    clip_ = std::make_shared<engine::AudioClip>("x", std::vector<float>(5000, 0.1f), 1, 1000);
    source_->setClip(clip_);
    source_->play();
    h().frames(1);
    EXPECT_EQ(length_->text, "") << "no current media";
    auto media = std::make_shared<Media>();  // no audio name
    LegacyPlayer::currentPlayingMedia = media;
    h().frames(1);
    EXPECT_EQ(length_->text, "");
    auto* button = SceneObject::create("PlayPause")->addComponent<PlayPauseButton>();
    // The current media has no audio name at this point, and the toggle must not pause a sound
    // that belongs to something else.
    button->Toggle();
    EXPECT_TRUE(source_->isPlaying()) << "the button leaves a source that is not a commentary alone";
}

TEST_F(AudioBar, ThePlayPauseButtonPausesAndResumesFromThePause) {
    play(100000);
    auto* button = SceneObject::create("PlayPause")->addComponent<PlayPauseButton>();
    h().seconds(0.5f);
    engine::PointerEvent e;
    button->onTap(e);
    EXPECT_FALSE(source_->isPlaying());
    // Taken after the pause, as the reference for both halves: no movement while paused, and a
    // resume from this very sample.
    const std::int64_t at = source_->timeSamples();
    // Half a second would add 500 samples if the source were still running.
    h().seconds(0.5f);
    EXPECT_EQ(source_->timeSamples(), at);
    button->onTap(e);
    EXPECT_TRUE(source_->isPlaying());
    h().frames(1);
    EXPECT_GT(source_->timeSamples(), at);
    // One frame adds fewer than 100 samples. The lower bound above excludes a restart from zero,
    // this one excludes a jump ahead.
    EXPECT_LT(source_->timeSamples(), at + 100);
}

// Adds the player manager after the base fixture's frame has run, so its first-frame work waits
// for the test's own first frame. A test that wants a track played there enters the POI before
// that frame.
class PlayerBar : public AudioBar {
protected:
    void SetUp() override {
        AudioBar::SetUp();
        // Records the requests it is sent as strings, so a test can check which panel was asked
        // for without having that panel.
        hub_ = SceneObject::create("Hub")->addComponent<vestige::testing::FakeUiHub>();
        SceneObject* o = SceneObject::create("AudioPlayer");
        texte_ = SceneObject::create("Texte");
        diapo_ = SceneObject::create("Diapo");
        icon_ = SceneObject::create("Icon")->addComponent<engine::Image>();
        // Both sprites have the same name and no texture, so the tests tell them apart by pointer.
        playImage_ = std::make_shared<engine::Sprite>("s", nullptr, engine::Rect{});
        pauseImage_ = std::make_shared<engine::Sprite>("s", nullptr, engine::Rect{});
        player_ = o->addComponent<AudioPlayerManager>();
        player_->boutonTexte = &texte_->transform();
        player_->boutonDiapo = &diapo_->transform();
        player_->playerPlayPause = icon_;
        player_->playImage = playImage_;
        player_->pauseImage = pauseImage_;
    }
    // The archive and the clip in it share one name, which is how the loader finds the clip. The
    // default of 48000 frames is one second of sound.
    void writeTrack(const std::string& name, std::uint32_t frames = 48000) {
        ASSERT_TRUE(engine::assets::writeArchive(dir_.file("audio/" + name),
                                                 {{name + ".wav", vestige::testing::wavBytes(frames)}}));
    }
    // Puts the track in the static current POI, where the player manager reads it on its first
    // frame. The index 3 reappears in the line it logs.
    void enterPoi(const std::string& track) {
        ::POI poi;
        poi.index = 3;
        poi.POIAudioAsset = track;
        Data360Manager::POI = poi;
    }

    vestige::testing::FakeUiHub* hub_ = nullptr;
    AudioPlayerManager* player_ = nullptr;
    SceneObject* texte_ = nullptr;
    SceneObject* diapo_ = nullptr;
    engine::Image* icon_ = nullptr;
    std::shared_ptr<engine::Sprite> playImage_;
    std::shared_ptr<engine::Sprite> pauseImage_;
};

TEST_F(PlayerBar, ThePoisTrackPlaysOnTheFirstFrameAndTheBarShowsNeitherTextNorSlideshow) {
    writeTrack("piste_poi3");
    enterPoi("piste_poi3");
    engine::log::clearCapture();
    h().frames(1);
    EXPECT_TRUE(h().logged(" lecture de la piste audio du poi : 3"));
    EXPECT_EQ(hub_->requests, std::vector<std::string>{"ShowAudioCanvas"});
    EXPECT_TRUE(LegacyPlayer::isAudioPanelVisible);
    ASSERT_TRUE(LegacyPlayer::currentPlayingMedia);
    EXPECT_TRUE(LegacyPlayer::currentPlayingMedia->texte.empty());
    EXPECT_TRUE(LegacyPlayer::currentPlayingMedia->diapoAsset.empty());
    ASSERT_TRUE(source_->clip());
    // The entry is "piste_poi3.wav", so the clip's name is the entry without its extension.
    EXPECT_EQ(source_->clip()->name(), "piste_poi3");
    EXPECT_TRUE(source_->isPlaying());
    // The panel opened during the frame before; the buttons and the icon are checked after one
    // more.
    h().frames(1);
    EXPECT_FALSE(texte_->activeSelf());
    EXPECT_FALSE(diapo_->activeSelf());
    EXPECT_EQ(icon_->sprite.get(), pauseImage_.get()) << "pause shown while playing";
    EXPECT_EQ(errors(), std::vector<std::string>{});

    // The bar's button and the seek bar act on the track.
    auto* button = SceneObject::create("PlayPause")->addComponent<PlayPauseButton>();
    button->Toggle();
    h().frames(1);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(icon_->sprite.get(), playImage_.get());
    // The track's 48000 frames last one second, so the seek bar treats the POI's track like any
    // commentary.
    EXPECT_EQ(length_->text, "0.01");
}

TEST_F(PlayerBar, TheBarShowsTheButtonsTheCurrentMediaHasWhileThePanelIsOpen) {
    // Lets the manager's first frame pass without a track, so that it does not replace the media
    // set next.
    h().frames(1);
    auto media = play(10000);
    media->texte = "La porte";
    // Set by hand because no panel was opened here; the bar updates its buttons while this flag is
    // true.
    LegacyPlayer::isAudioPanelVisible = true;
    h().frames(1);
    EXPECT_TRUE(texte_->activeSelf());
    EXPECT_FALSE(diapo_->activeSelf());
    media->diapoAsset = "diapo_porte";
    media->texte.clear();
    h().frames(1);
    EXPECT_FALSE(texte_->activeSelf());
    EXPECT_TRUE(diapo_->activeSelf());
    // Closed, the bar is left as it was.
    LegacyPlayer::isAudioPanelVisible = false;
    // With the panel open, an empty slideshow name would hide the button. It stays visible below,
    // which shows that a closed bar is not updated.
    media->diapoAsset.clear();
    h().frames(1);
    EXPECT_TRUE(diapo_->activeSelf());
}

TEST_F(PlayerBar, APoiWithoutTrackStartsNothing) {
    // An empty track name means the POI has no sound. It is a normal case: no panel request, no
    // playback and no line about the track.
    enterPoi("");
    h().frames(2);
    EXPECT_TRUE(hub_->requests.empty());
    EXPECT_FALSE(LegacyPlayer::isAudioPanelVisible);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_FALSE(h().logged("lecture de la piste audio"));
}

TEST_F(PlayerBar, BadSoundsAreOneLineNamingTheFileAndThePanelStaysUsable) {
    // The file-type marks of an MP3 frame, then noise: not a sound.
    std::vector<std::uint8_t> corrupt = {0xFF, 0xFB, 0x90, 0x64};
    // The noise comes from a formula, not a random source, so the damaged file has the same bytes
    // on every run.
    for (int i = 0; i < 2000; ++i) corrupt.push_back(std::uint8_t((i * 7919 + 13) & 0xFF));
    ASSERT_TRUE(engine::assets::writeArchive(dir_.file("audio/abime"), {{"abime.mp3", corrupt}}));
    ASSERT_TRUE(
        engine::assets::writeArchive(dir_.file("audio/vide"), {{"autre.wav", vestige::testing::wavBytes()}}));
    writeTrack("porte");
    struct Case {
        std::string track;
        std::string named;  // in the one line
    };
    const std::vector<Case> cases = {
        {"absente", "audio/absente"},  // no archive
        {"vide", "vide"},              // no clip in it
        {"abime", "abime"},            // a damaged MP3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        // The good track at the end of the turn before left a request and a playing source, and
        // both would blur what the bad track does.
        hub_->requests.clear();
        source_->stop();
        enterPoi(c.track);
        engine::log::clearCapture();
        // Called directly because a harness frame would not run it again for the same component,
        // and every case needs it twice.
        player_->onFirstFrame();
        const std::vector<std::string> lines = errors();
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
        EXPECT_TRUE(hub_->requests.empty()) << "no panel opened on a track that cannot play";
        EXPECT_FALSE(source_->isPlaying());
        h().frames(1);
        // Still usable: the next track plays.
        enterPoi("porte");
        player_->onFirstFrame();
        EXPECT_TRUE(source_->isPlaying());
        EXPECT_EQ(hub_->requests, std::vector<std::string>{"ShowAudioCanvas"});
    }
}

TEST_F(AudioBar, LoadMediaPlaysAContentFileOnTheMainSourceAndNamesAMissingOne) {
    std::filesystem::create_directories(dir_.file("sons"));
    // Ten seconds at 48000 frames each, long enough for the sound to be still playing when the
    // missing file has been tried.
    const std::vector<std::uint8_t> wav = vestige::testing::wavBytes(480000);  // 10 s
    vestige::testing::writeFile(dir_.file("sons/accueil.wav"),
                                std::string(reinterpret_cast<const char*>(wav.data()), wav.size()));
    auto* loader = SceneObject::create("Media")->addComponent<LoadMedia>();
    EXPECT_EQ(LoadMedia::instance.get(), loader);
    h().frames(1);
    EXPECT_EQ(loader->audioSource.get(), source_);
    loader->LoadAudio("sons/accueil.wav");
    // The clip is checked two frames after the request and not straight after the call, so the
    // test does not demand that loading is immediate.
    h().frames(2);
    ASSERT_TRUE(source_->clip());
    EXPECT_TRUE(source_->isPlaying());

    engine::log::clearCapture();
    loader->LoadAudio("sons/absent.wav");
    h().frames(2);
    const std::vector<std::string> lines = errors();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("sons/absent.wav"), std::string::npos) << lines[0];
    EXPECT_TRUE(source_->isPlaying()) << "what played goes on";
}

TEST_F(AudioBar, TheAudioPanelReportsItsContent) {
    auto* panel = SceneObject::create("Audio")->addComponent<Kovra::Audio>();
    // The second argument is the name the document goes by; no such file is read.
    const auto doc = Kovra::XMLfunctions::parseDocument(R"(<audio id="2">porte</audio>)", "media.xml");
    panel->setXmlContent(Kovra::XElement::root(doc));
    engine::log::clearCapture();
    panel->Refresh();
    // The element is logged with its tag and attribute, not just its text.
    EXPECT_TRUE(h().logged(R"(coin <audio id="2">porte</audio>)"));
}

}  // namespace
