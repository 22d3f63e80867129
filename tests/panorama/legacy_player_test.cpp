// The legacy picto player and the pictos that hand it their media: the audio
// tap cycle on the main audio source (play, pause, resume, switch), the quiz
// and STOP players, the headset build's child buttons, the disable countdown,
// the audio picto's media record and its slideshow captions, the label picto,
// and the panels the pictos ask of the UI hub when one serves.
#include "panorama_test_support.h"

#include "content/xml_functions.h"
#include "core/legacy_player.h"
#include "core/ui_hub.h"
#include "fake_ui_hub.h"
#include "core/data360_manager.h"
#include "media/audio_player_manager.h"
#include "media/on_click_functions.h"
#include "media/text_panel.h"
#include "media/video_player_manager.h"
#include "media/slideshow_carousel.h"
#include "panorama/picto_3d_object.h"
#include "panorama/picto_audio.h"
#include "panorama/picto_games.h"
#include "panorama/picto_links.h"
#include "panorama/picto_manager_old.h"
#include "panorama/picto_media.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_reader.h"
#include "platform/engine/transform.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"
#include "platform/video/video_player.h"
#include "log_lines.h"
#include "wav_bytes.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace Kovra;
using Type = PictoManagerOld::Type;

namespace {

// Fixture of one scene: a single AudioPlayerManager, one audio source on the main camera, one
// title text and a fake hub. The players act on these shared objects and on the static fields of
// LegacyPlayer, so a tap on one picto changes what the next tap on another one does. The tests
// read the result from the source, the title, the hub's request list and the log.
class LegacyPlayerTest : public panotest::PanoramaScene {
public:
    void SetUp() override {
        PanoramaScene::SetUp();
        ASSERT_TRUE(loadPanoramaScene(R"(
          <object name="AudioPlayer"><AudioPlayerManager/></object>
          <object name="AudioBar"><RectTransform/><Text text="-"/></object>)"));
        h().frames(1);
        source_ = engine::testing::findPath("Main Camera")->addComponent<engine::AudioSource>();
        title_ = engine::testing::findPath("AudioBar")->getComponent<engine::Text>();
        ASSERT_TRUE(Data360Manager::instance);
        // The title text is the one line the player writes a commentary's title into. Its starting
        // "-" lets a test prove that nothing was written.
        Data360Manager::instance->audioTopBarText = title_;
        // The fake hub records the name of each request in the order it comes, and the list grows
        // until a test clears it. Tests that need the real OnClickFunctions add it later and check
        // that it has become the serving hub.
        hub_ = engine::SceneObject::create("Hub")->addComponent<vestige::testing::FakeUiHub>();
        writeAudio("porte");
        writeAudio("tour");
        // Lines logged while the scene is built are dropped here, so that errors() and logged()
        // report on the test's own actions.
        engine::log::clearCapture();
    }
    // The commentary archive "audio/" + name with its clip, a second long.
    void writeAudio(const std::string& name) {
        // The clip has 48000 samples for its second, so the 48000 / 10 used as a bound in the
        // tests is a tenth of a second. The clip goes by the archive's name without ".wav", which
        // is what playingClip() returns.
        ASSERT_TRUE(engine::assets::writeArchive(dir_.file("audio/" + name),
                                                 {{name + ".wav", vestige::testing::wavBytes(48000)}}));
    }
    // An audio picto as its template makes it: the picto and the player set
    // to AUDIO on one object, the description read on its first frame.
    PictoManagerOld* audioPicto(const std::string& name, const std::string& description) {
        // The picto receives the address of the description, and callers often pass a temporary
        // string made from kPorte or kTour. The frame must therefore run in here, before the
        // caller's full expression ends and the string dies.
        engine::SceneObject* o = engine::SceneObject::create(name);
        auto* player = o->addComponent<PictoManagerOld>();
        player->PictoType = Type::AUDIO;
        o->addComponent<PictoAudio>()->setXmlFile(&description);
        h().frames(1);
        return player;
    }
    // Makes a bare player with no picto beside it and runs no frame. Without a media argument its
    // pictoMedia stays null, which one of the cases below relies on.
    PictoManagerOld* player(const std::string& name, Type type, std::shared_ptr<Media> media = nullptr) {
        auto* p = engine::SceneObject::create(name)->addComponent<PictoManagerOld>();
        p->PictoType = type;
        p->pictoMedia = std::move(media);
        return p;
    }
    // Every component of the object that takes taps gets the tap.
    static void tap(engine::Component& c) {
        // An audio picto has PictoManagerOld and PictoAudio on the same object, so a tap given
        // through either component reaches the same handlers. Each handler gets a fresh event, so
        // none sees what another did to it.
        for (engine::TapHandler* handler : c.object().getComponents<engine::TapHandler>()) {
            engine::PointerEvent e;
            handler->onTap(e);
        }
    }
    // Gives the clip's name only while it sounds. A paused or stopped source may still hold its
    // clip, so the name alone would not show that it plays; both cases give an empty string here.
    std::string playingClip() const {
        return source_->isPlaying() && source_->clip() ? source_->clip()->name() : "";
    }
    // The error lines logged since the last clear, but the asset layer's about
    // the templates archive, which this scene has none of.
    static std::vector<std::string> errors() {
        return vestige::testing::loggedLines([](const engine::log::Line& l) {
            return l.level == engine::log::Level::Error && l.text.find("pictoprefabs") == std::string::npos;
        });
    }

    // These pointers own nothing: the scene's objects do. A test that destroys the hub must not
    // use hub_ afterwards.
    engine::AudioSource* source_ = nullptr;
    engine::Text* title_ = nullptr;
    vestige::testing::FakeUiHub* hub_ = nullptr;
};

// The square-bracket tags must reach the title as angle-bracket ones: "La [b]porte[/b]" is shown
// as "La <b>porte</b>".
const char* kPorte = "<Audio><assetbundle>porte</assetbundle><titre>La [b]porte[/b]</titre></Audio>";
const char* kTour = "<Audio><assetbundle>tour</assetbundle><titre>La tour</titre></Audio>";

}  // namespace

TEST_F(LegacyPlayerTest, ASecondTapPausesTheCommentaryAThirdResumesItAndAnotherPictoSwitches) {
    PictoManagerOld* a = audioPicto("A", kPorte);
    PictoManagerOld* b = audioPicto("B", kTour);

    tap(*a);
    EXPECT_EQ(playingClip(), "porte");
    EXPECT_EQ(LegacyPlayer::currentPlayingMedia.get(), a->pictoMedia.get()) << "the same record";
    EXPECT_TRUE(LegacyPlayer::isAudioPanelVisible);
    EXPECT_EQ(title_->text, "La <b>porte</b>");
    EXPECT_EQ(hub_->requests, std::vector<std::string>{"ShowAudioCanvas"});
    EXPECT_TRUE(h().logged("clicking on picto audio"));
    h().frames(30);
    // The position is kept before the pause, because the checks that follow compare later readings
    // with this one.
    const std::int64_t played = source_->timeSamples();
    EXPECT_GT(played, 0) << "the mixer plays the clip";

    tap(*a);
    EXPECT_TRUE(h().logged("trying to play audio"));
    EXPECT_FALSE(source_->isPlaying());
    // Time has to go by while paused, or a source that kept playing would pass too. The position
    // may settle a little past the last reading, but by less than 4800 samples.
    h().frames(30);
    const std::int64_t paused = source_->timeSamples();
    EXPECT_GE(paused, played);
    EXPECT_LT(paused, played + 48000 / 10) << "a paused commentary holds its place";

    tap(*a);
    EXPECT_EQ(playingClip(), "porte");
    // The requests are not cleared between the taps, so the list covers all three: playing and
    // resuming each ask for the panel once, and pausing asks for nothing.
    EXPECT_EQ(hub_->requests, (std::vector<std::string>{"ShowAudioCanvas", "ShowAudioCanvas"}))
        << "the panel opens again";
    h().frames(10);
    EXPECT_GT(source_->timeSamples(), paused) << "it resumes where it was";

    // Keeps a reference of its own to A's archive, since currentAudio will be replaced by the
    // switch. The reference turns false once the archive is unloaded, which is how the test sees
    // it happen.
    const engine::AssetRef<engine::AssetArchive> archiveOfA = AudioPlayerManager::instance->currentAudio;
    ASSERT_TRUE(archiveOfA);
    tap(*b);
    EXPECT_FALSE(archiveOfA) << "A's archive is unloaded";
    EXPECT_EQ(playingClip(), "tour");
    // Both pictos play through the same source, so A's position could carry over to B. A reading
    // under 4800 samples shows that the switch went back to the beginning.
    EXPECT_LT(source_->timeSamples(), 48000 / 10) << "B starts at its beginning";
    EXPECT_EQ(LegacyPlayer::currentPlayingMedia.get(), b->pictoMedia.get());
    EXPECT_EQ(title_->text, "La tour");
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(LegacyPlayerTest, AQuizStopsTheCommentaryAndOpensThePanelOfItsFirstQuestion) {
    struct Case {
        std::string kind;     // the first question's type, as a template writes it
        std::string request;  // what the hub is asked
        bool quizManager;     // the quiz prepares its panel first
    };
    const std::vector<Case> cases = {
        {"PHOTO", "ShowQuizzPhoto", true},
        {"TEXTE", "ShowQuizzTexte", true},
        {"MISTAKE", "ShowQuizzMistake", false},
    };
    // One audio picto serves all the cases. Its tap starts the commentary afresh each time because
    // the quiz of the case before has taken its place as the current media; otherwise the tap
    // would pause or resume.
    PictoManagerOld* a = audioPicto("A", kPorte);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        tap(*a);
        ASSERT_EQ(playingClip(), "porte");
        // Taken before the quiz is tapped, so that the unloading can be seen through this
        // reference. The hub's list and the log are then cleared, leaving only what the quiz
        // itself causes.
        const engine::AssetRef<engine::AssetArchive> commentary = AudioPlayerManager::instance->currentAudio;
        hub_->requests.clear();
        engine::log::clearCapture();
        // A quiz player as a template sets it up: its type by name, its
        // questions inside its media record.
        const std::string prefab =
            "<prefab><object name=\"Quiz\"><PictoManagerOld PictoType=\"QUIZZ\">"
            "<pictoMedia mediaType=\"QUIZZ\"><quizz>"
            "<item quizzType=\"" +
            c.kind +
            "\" correctAnswer=\"2\" answers=\"a;b;c\"/>"
            "<item quizzType=\"PHOTO\"/></quizz></pictoMedia>"
            "</PictoManagerOld></object></prefab>";
        // The second question is PHOTO in every case, so a player that looked at the last question
        // would ask for the wrong panel with TEXTE and MISTAKE. Reading the prefab also covers the
        // conversion of its attributes: answers "a;b;c" must come out as three strings.
        engine::SceneObject* quiz = engine::SceneReader::instantiateText(prefab, nullptr, "quiz.prefab");
        ASSERT_NE(quiz, nullptr);
        auto* q = quiz->getComponent<PictoManagerOld>();
        ASSERT_TRUE(q->pictoMedia);
        ASSERT_EQ(q->pictoMedia->quizz.size(), 2u);
        EXPECT_EQ(q->pictoMedia->quizz[0].answers, (std::vector<std::string>{"a", "b", "c"}));
        tap(*q);
        EXPECT_TRUE(h().logged(" clicking on quizz"));
        EXPECT_FALSE(source_->isPlaying());
        EXPECT_FALSE(commentary) << "the commentary's archive is unloaded";
        EXPECT_FALSE(LegacyPlayer::isAudioPanelVisible);
        EXPECT_EQ(LegacyPlayer::currentPlayingMedia.get(), q->pictoMedia.get());
        EXPECT_EQ(hub_->requests, std::vector<std::string>{c.request});
        // Compared with the flag rather than merely expected, so the MISTAKE case also proves that
        // the line is absent.
        EXPECT_EQ(h().logged("QuizzManager"), c.quizManager);
        EXPECT_EQ(errors(), std::vector<std::string>{});
        // The quiz goes before the next case builds its own. Its media record can outlive it,
        // because currentPlayingMedia shares ownership of the record.
        engine::destroyNow(quiz);
    }
}

TEST_F(LegacyPlayerTest, StopClearsTheCurrentMediaSoTheNextTapStartsAfresh) {
    PictoManagerOld* a = audioPicto("A", kPorte);
    PictoManagerOld* stop = player("Stop", Type::STOP);
    tap(*a);
    // The commentary must have moved on before the stop, or a position of zero after the next tap
    // would prove nothing.
    h().frames(30);
    tap(*stop);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_FALSE(LegacyPlayer::currentPlayingMedia);
    tap(*a);
    EXPECT_EQ(playingClip(), "porte");
    // Exactly zero can be expected because no frame runs between the tap and this reading. A
    // resumed commentary would show the samples played during the 30 frames.
    EXPECT_EQ(source_->timeSamples(), 0) << "from the start, not resumed";
    EXPECT_EQ(LegacyPlayer::currentPlayingMedia.get(), a->pictoMedia.get());
}

TEST_F(LegacyPlayerTest, TheHeadsetBuildOpensNoPanelAndShowsTheButtonsOfTheCommentary) {
    struct Case {
        std::string name;
        std::string description;
        bool textButton;  // its image shown
        std::string line;
    };
    const std::vector<Case> cases = {
        {"with a text",
         "<Audio><assetbundle>porte</assetbundle><titre>T</titre><Text> Le texte </Text></Audio>", true,
         "enabling texte Texte"},
        {"without a text", "<Audio><assetbundle>porte</assetbundle><titre>T</titre></Audio>", false,
         "not enabling texte"},
    };
    // The flag is static and is set once, before any picto is made, so it holds for both cases.
    Data360Manager::gearBuild = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictoManagerOld* a = audioPicto("A", c.description);
        // The buttons join the picto after its first frame, and no frame runs between here and the
        // tap. What the checks find changed on them is therefore the work of the tap itself.
        auto button = [&](const std::string& name, Type type) {
            engine::SceneObject* child = engine::SceneObject::create(name);
            child->transform().setParent(&a->transform(), false);
            child->addComponent<engine::Image>();
            child->addComponent<PictoManagerOld>()->PictoType = type;
            // Buttons start inactive, so that finding them active later shows that the tap turned
            // them on.
            child->setActive(false);
            return child;
        };
        engine::SceneObject* text = button("Texte", Type::VR_TEXTE);
        engine::SceneObject* slides = button("Diapo", Type::VR_DIAPO);
        hub_->requests.clear();
        engine::log::clearCapture();
        // In the second case the current media is still the first picto's record. The clip is the
        // same but the record is another, so the tap plays it instead of pausing.
        tap(*a);
        EXPECT_EQ(playingClip(), "porte");
        EXPECT_EQ(hub_->requests, std::vector<std::string>{}) << "no audio panel in the headset";
        EXPECT_FALSE(LegacyPlayer::isAudioPanelVisible);
        EXPECT_EQ(title_->text, "-") << "no title in the headset";
        EXPECT_TRUE(text->activeSelf());
        EXPECT_TRUE(slides->activeSelf());
        // Both buttons become active whatever the commentary has, so the object's state does not
        // tell them apart. Whether a button can be seen is decided by its image, which is enabled
        // only when the record has the matching content.
        EXPECT_EQ(text->getComponent<engine::Image>()->enabled(), c.textButton);
        EXPECT_FALSE(slides->getComponent<engine::Image>()->enabled()) << "the commentary has no slides";
        EXPECT_TRUE(h().logged(c.line));
        EXPECT_TRUE(h().logged("2"));
        engine::destroyNow(&a->object());
    }
}

TEST_F(LegacyPlayerTest, TheDisableFlagClearsAfterItsCountdown) {
    // The countdown needs no tap and no media: a player of type none runs it from its frames
    // alone.
    PictoManagerOld* p = player("Gaze", Type::none);
    LegacyPlayer::disablePicto = true;
    // The countdown starts at 2 seconds. After 1.5 about 0.5 remains, so the flag still stands and
    // disableTime is under 1; another 0.6 makes 2.1 in all, which is past the end.
    h().seconds(1.5f);
    EXPECT_TRUE(LegacyPlayer::disablePicto);
    EXPECT_LT(p->disableTime, 1.0f);
    h().seconds(0.6f);
    EXPECT_FALSE(LegacyPlayer::disablePicto);
    // One more frame is given before looking at disableTime, as the check is for the restored
    // value and not for the moment the flag clears.
    h().frames(1);
    EXPECT_FLOAT_EQ(p->disableTime, 2.0f) << "ready for the next time";
}

TEST_F(LegacyPlayerTest, OtherPlayerTypes) {
    // The slideshow and video cases share this record, and their checks compare
    // currentPlayingMedia with it by pointer, so an equal copy would not pass.
    auto media = std::make_shared<Media>();
    media->mediaPath = "video/siege.mp4";
    std::shared_ptr<Media> before;
    // For each case, act does the tap, holds checks the state it leaves, and line is a log line to
    // look for, where an empty one means that no line is checked. The cases run in order on the
    // same scene and static state.
    struct Case {
        std::string name;
        std::function<void()> act;
        std::function<bool()> holds;
        std::vector<std::string> requests;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"period transition toggles the angle switch",
         [&] { tap(*player("T", Type::EPOQUE_TRANSITION)); },
         [] { return LegacyPlayer::switchAngle; },
         {},
         ""},
        {"slideshow stops the commentary and opens its panel",
         [&] {
             tap(*audioPicto("A", kPorte));
             // Starting the commentary makes a request of its own, ShowAudioCanvas. It is cleared
             // here, inside the action, because the loop's clearing comes before the commentary
             // starts.
             hub_->requests.clear();
             tap(*player("D", Type::DIAPO, media));
         },
         [&] {
             return !source_->isPlaying() && !LegacyPlayer::isAudioPanelVisible &&
                    LegacyPlayer::currentPlayingMedia == media;
         },
         {"ShowDiapoCanvas"},
         " clicking on diapo"},
        {"video stops the commentary and hides the audio player",
         [&] {
             tap(*audioPicto("A", kPorte));
             hub_->requests.clear();
             tap(*player("V", Type::VIDEO, media));
         },
         [&] { return !source_->isPlaying() && LegacyPlayer::currentPlayingMedia == media; },
         {"ShowOrHideAudioPlayer"},
         "no video panel in this scene (VideoPlayerManager): video/siege.mp4 is not shown"},
        {"an audio player without a record plays nothing and leaves the current media",
         [&] {
             // Whatever the earlier cases left as current media is noted just before the tap. The
             // variable is captured by reference so that the check afterwards sees this value.
             before = LegacyPlayer::currentPlayingMedia;
             tap(*player("X", Type::AUDIO));
         },
         [&] { return !source_->isPlaying() && LegacyPlayer::currentPlayingMedia == before; },
         {},
         "the audio player X has no media record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub_->requests.clear();
        engine::log::clearCapture();
        c.act();
        EXPECT_TRUE(c.holds());
        EXPECT_EQ(hub_->requests, c.requests);
        if (!c.line.empty()) {
            EXPECT_TRUE(h().logged(c.line)) << c.line;
        }
    }
}

// ------------------------------------------------------------ audio picto

TEST_F(LegacyPlayerTest, AVideoPlayerPlaysItsFileOnTheScenesVideoPanel) {
    engine::VideoPlayer::setBackendFactory(nullptr);  // the recording backend
    // The file's content is not a video, and need not be: the recording backend only has to note
    // what it is asked to open.
    write("video/siege.mp4", "headless");
    // The subtitle file is found from the video's name and the language tag: siege.mp4 with
    // "langue" set to EN gives siege_EN.srt. The tag must be set before the tap that opens the
    // video.
    write("video/siege_EN.srt", "1\n00:00:00,500 --> 00:00:01,500\nThe siege\n");
    TagManager::instance->AddTag("langue", "EN");
    // The scene's real UI hub on its canvas, and the video panel.
    engine::SceneObject* canvas = engine::SceneObject::create("HubCanvas");
    canvas->makeRect();
    auto* animator = canvas->addComponent<engine::Animator>();
    auto* hub = canvas->addComponent<OnClickFunctions>();
    hub->canvas = &canvas->transform();
    engine::SceneObject* panel = engine::SceneObject::create("VideoPanel");
    auto* video = panel->addComponent<engine::VideoPlayer>();
    panel->addComponent<VideoPlayerManager>();
    h().frames(1);
    // The fixture's fake hub is still in the scene. Unless the real one has taken over as the
    // serving hub, the panel request would go to the fake and no trigger would reach this
    // animator.
    ASSERT_EQ(UiHub::serving.get(), hub);

    auto media = std::make_shared<Media>();
    media->mediaType = PictoOld::Type::VIDEO;
    media->mediaPath = "video/siege.mp4";
    tap(*player("V", Type::VIDEO, media));
    EXPECT_TRUE(h().logged("playing video"));
    EXPECT_EQ(LegacyPlayer::currentPlayingMedia, media);
    // The trigger is searched for in the list rather than compared with the whole of it, so other
    // triggers on the canvas do not matter.
    const auto& fired = animator->firedTriggers();
    EXPECT_NE(std::find(fired.begin(), fired.end(), "ShowVideoPanel"), fired.end());
    EXPECT_TRUE(LegacyPlayer::isPanelVisible);
    EXPECT_EQ(video->openedPath(), "video/siege.mp4");
    EXPECT_EQ(video->subtitlePath(), "video/siege_EN.srt");
    EXPECT_TRUE(video->isOpen());
    EXPECT_FALSE(h().logged("not available"));
    EXPECT_EQ(errors(), std::vector<std::string>{});

    // A record without a file says so and opens nothing.
    h().seconds(0.5f);
    auto empty = std::make_shared<Media>();
    tap(*player("W", Type::VIDEO, empty));
    EXPECT_TRUE(h().logged("panorama: the video player W has no video (mediaPath)"));
    // The path of the first video is still there, which shows that the empty record did not reach
    // the video player.
    EXPECT_EQ(video->openedPath(), "video/siege.mp4");
}

TEST_F(LegacyPlayerTest, TheAudioPictoBuildsItsRecordWithWhatTheDescriptionHas) {
    struct Case {
        std::string name;
        std::string description;
        std::string audioName, audioTitle, diapoAsset, texte;
        std::vector<std::string> titles;
    };
    // Texts lose the blanks around them and have their tags converted, so " Herse " gives "Herse"
    // and "[i]" gives "<i>". An element that is absent gives an empty string, not an error. An
    // image without a title still adds an empty entry, so the titles keep one place per image.
    const std::vector<Case> cases = {
        {"everything",
         "<Audio><assetbundle>porte</assetbundle><titre>La [i]porte[/i]</titre>"
         "<diaporama assetbundle=\"porte_diapo\"><image><titre> Herse </titre></image><image/></diaporama>"
         "<Text>\n  Le [b]texte[/b]\n</Text></Audio>",
         "porte",
         "La <i>porte</i>",
         "porte_diapo",
         "Le <b>texte</b>",
         {"Herse", ""}},
        {"without a title",
         "<Audio><assetbundle>porte</assetbundle><diaporama assetbundle=\"d\"><image/></diaporama>"
         "<Text>t</Text></Audio>",
         "porte",
         "",
         "d",
         "t",
         {""}},
        {"without a slideshow",
         "<Audio><assetbundle>porte</assetbundle><titre>T</titre></Audio>",
         "porte",
         "T",
         "",
         "",
         {}},
        {"images of another period are left out",
         "<Audio><assetbundle>porte</assetbundle><diaporama assetbundle=\"d\"><image><titre>1</titre></image>"
         "<image tags=\"epoque2\"><titre>2</titre></image>"
         "<groupe tags=\"epoque1\"><image><titre>3</titre></image></groupe></diaporama></Audio>",
         "porte",
         "",
         "d",
         "",
         {"1", "3"}},
    };
    // Images are chosen when the record is built, so the period must be set before the pictos are
    // made. In the last case the untagged image 1 stays, image 2 asks for epoque2 and is dropped,
    // and image 3 stays through its group's epoque1: the titles are "1" and "3".
    TagManager::instance->AddTag("epoque", "epoque1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictoManagerOld* p = audioPicto("A", c.description);
        ASSERT_TRUE(p->pictoMedia);
        const Media& m = *p->pictoMedia;
        EXPECT_EQ(m.mediaType, PictoOld::Type::AUDIO);
        EXPECT_EQ(m.audioName, c.audioName);
        EXPECT_EQ(m.audioTitle, c.audioTitle);
        EXPECT_EQ(m.diapoAsset, c.diapoAsset);
        EXPECT_EQ(m.texte, c.texte);
        EXPECT_EQ(m.infos.imageTitles, c.titles);
        engine::log::clearCapture();
        tap(*p->object().getComponent<PictoAudio>());
        EXPECT_TRUE(h().logged("clicking on picto audio"));
        engine::destroyNow(&p->object());
    }
}

TEST_F(LegacyPlayerTest, SlideshowCaptionsKeepTheirThreeListsOfOneLength) {
    const XDocument doc = XMLfunctions::parseDocument(R"(<diaporama>
        <image><titre>A</titre><legende> la </legende><credit>c1</credit></image>
        <image><legende>lb</legende></image>
        <image/>
        <image><credit>c4</credit><titre>D</titre></image>
      </diaporama>)",
                                                      "test");
    Media m;
    m.infos.imageTitles = {"before"};  // appended to, not replaced
    m.infos.imageLegendes = {"before"};
    m.infos.imageCredits = {"before"};
    // Each image adds one entry to each list, empty where the element is missing, so one index
    // means the same image in all three. The third image has nothing and adds three empty strings.
    // The fourth gives its credit before its title, which makes no difference.
    Picto::loadDiapoInfos(m, XElement::root(doc), {});
    EXPECT_EQ(m.infos.imageTitles, (std::vector<std::string>{"before", "A", "", "", "D"}));
    EXPECT_EQ(m.infos.imageLegendes, (std::vector<std::string>{"before", "la", "lb", "", ""}));
    EXPECT_EQ(m.infos.imageCredits, (std::vector<std::string>{"before", "c1", "", "", "c4"}));
}

TEST_F(LegacyPlayerTest, AnAudioPictoWithoutAPlayerSaysSo) {
    auto* p = engine::SceneObject::create("Lonely")->addComponent<PictoAudio>();
    // A named string is needed because the picto is given its address and reads it during the
    // frame below.
    const std::string d = kPorte;
    p->setXmlFile(&d);
    h().frames(1);
    // Comparing the whole list shows that this is the one error logged, and that it comes from the
    // first frame, before any tap.
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "panorama: the audio picto Lonely has no PictoManagerOld on its object: its "
                            "commentary cannot be played"});
}

// ------------------------------------------------------------ label picto

TEST_F(LegacyPlayerTest, ALabelWithoutACommentaryShowsItsTextWithoutTouchingTheAudio) {
    // A commentary is started first, so that there is something the label could wrongly stop or
    // unload.
    PictoManagerOld* a = audioPicto("A", kPorte);
    tap(*a);
    hub_->requests.clear();
    engine::SceneObject* panelObject = engine::SceneObject::create("TextPanel");
    // The child text is in place before the TextPanel is added. The test never assigns
    // textContent, so the later check also shows that the panel found the text itself.
    engine::SceneObject::create("Cartel", panelObject)->addComponent<engine::RichText>();
    auto* panel = panelObject->addComponent<Kovra::TextPanel>();
    // No audioBundle is set, and this is what makes it a label without a commentary.
    auto* label = engine::SceneObject::create("Cartel")->addComponent<PictoCartel>();
    label->cartelText = "La [b]herse[/b]";
    tap(*label);
    EXPECT_EQ(hub_->requests, std::vector<std::string>{"ShowCartelText"});
    ASSERT_TRUE(panel->textContent);
    EXPECT_EQ(panel->textContent->text, "La <b>herse</b>") << "the label panel shows it";
    EXPECT_EQ(playingClip(), "porte");
    EXPECT_TRUE(AudioPlayerManager::instance->currentAudio) << "the commentary's archive stays";
}

TEST_F(LegacyPlayerTest, ALabelWithACommentaryShowsItsBarPlaysItAndReleasesItsArchiveButNotTheClip) {
    // The real hub, with its guard: the label's text opens it, and the
    // commentary's panel comes next in the same tap.
    engine::SceneObject::create("EventSystem")->addComponent<engine::EventSystem>();
    engine::SceneObject* ui = engine::SceneObject::createUI("UI");
    ui->addComponent<engine::Canvas>();
    // Two animators keep the two openings apart: the label's panel fires on its own animator and
    // the audio panel on the canvas's. Each is later compared with an exact list, so one tap must
    // fire each trigger once.
    auto* canvasAnimator = ui->addComponent<engine::Animator>();
    auto* cartelAnimator = engine::SceneObject::createUI("Cartel", ui)->addComponent<engine::Animator>();
    auto* hub = ui->addComponent<OnClickFunctions>();
    hub->canvas = &ui->transform();
    hub->cartelAnimator = cartelAnimator;
    ASSERT_EQ(UiHub::serving.get(), hub);
    engine::SceneObject* mark = engine::SceneObject::createUI("Label", ui);
    // The mark needs a size and an image to be something that can be hit, since this test taps it
    // by its path in the UI and not through the fixture's tap().
    mark->rectTransform()->sizeDelta = {64, 64};
    mark->addComponent<engine::Image>();
    auto* label = mark->addComponent<PictoCartel>();
    label->cartelText = "La [b]tour[/b]";
    label->audioBundle = "tour";
    h().frames(1);
    ASSERT_TRUE(h().tap("UI/Label"));
    EXPECT_EQ(cartelAnimator->firedTriggers(), std::vector<std::string>{"ShowCartel"});
    EXPECT_EQ(canvasAnimator->firedTriggers(), std::vector<std::string>{"ShowAudioPanel"});
    // The fake hub is still present but no longer serving, so it must not have been asked for
    // anything.
    EXPECT_TRUE(hub_->requests.empty());
    // Its commentary is the current media, which the bar shows and follows.
    ASSERT_TRUE(LegacyPlayer::currentPlayingMedia);
    EXPECT_EQ(LegacyPlayer::currentPlayingMedia->audioName, "tour");
    EXPECT_TRUE(LegacyPlayer::isAudioPanelVisible);
    EXPECT_EQ(title_->text, "La <b>tour</b>");
    EXPECT_EQ(playingClip(), "tour");
    // This differs from the audio picto, whose archive stays loaded until another media takes
    // over. Here the archive goes at once, and the clip has to keep playing without it.
    EXPECT_FALSE(AudioPlayerManager::instance->currentAudio) << "the archive is unloaded";
    h().frames(10);
    EXPECT_GT(source_->timeSamples(), 0) << "the clip plays on";
}

// ------------------------------------------------------------ UI hub

TEST_F(LegacyPlayerTest, PictosAskTheServingHubForTheirPanels) {
    struct Case {
        std::string name;
        std::function<Picto*()> make;
        std::vector<std::string> requests;
    };
    // The description arrives as a temporary string whose address the picto keeps for its first
    // frame, so the frame runs before this returns. The parameter is generic so that one helper
    // serves the different picto classes.
    auto make = [this](auto* p, const std::string& d) {
        p->setXmlFile(&d);
        h().frames(1);
        return p;
    };
    auto object = [] { return engine::SceneObject::create("Picto"); };
    // The label text and the spot-the-differences game ask for a fixed panel. The other two add
    // their id to a trigger name, so id 4 gives ShowSuperPastille4 and id 2 gives
    // ShowDragAndDropGame2.
    const std::vector<Case> cases = {
        {"label text",
         [&] { return make(object()->addComponent<PictoText>(), "<Text><Text>t</Text></Text>"); },
         {"ShowCartelText"}},
        {"super-pastille",
         [&] {
             return make(object()->addComponent<PictoSuperPastille>(),
                         "<SuperPastille><id>4</id></SuperPastille>");
         },
         {"PlayAnimation ShowSuperPastille4"}},
        {"spot-the-differences",
         [&] { return make(object()->addComponent<PictoJeux7erreurs>(), "<erreurs/>"); },
         {"ShowQuizzMistake"}},
        {"drag-and-drop",
         [&] {
             return make(object()->addComponent<PictoJeuxDragAndDrop>(),
                         "<DragAndDrop><id>2</id></DragAndDrop>");
         },
         {"PlayAnimation ShowDragAndDropGame2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub_->requests.clear();
        Picto* p = c.make();
        tap(*p);
        EXPECT_EQ(hub_->requests, c.requests);
        EXPECT_FALSE(h().logged("no UI hub serves this scene"));
        engine::destroyNow(&p->object());
    }
}

TEST_F(LegacyPlayerTest, AGamePictoClosesTheCommentaryPanelAndStopsTheSound) {
    // The commentary must be playing with its panel open, or the two checks at the end would hold
    // without the game picto doing anything.
    tap(*audioPicto("A", kPorte));
    ASSERT_TRUE(LegacyPlayer::isAudioPanelVisible);
    auto* game = engine::SceneObject::create("Jeu")->addComponent<PictoJeux7erreurs>();
    const std::string d = "<erreurs/>";
    game->setXmlFile(&d);
    h().frames(1);
    tap(*game);
    EXPECT_FALSE(LegacyPlayer::isAudioPanelVisible);
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(LegacyPlayerTest, AFullScreenTextFiresShowTextPanelOnTheHubsCanvas) {
    engine::SceneObject* canvas = engine::SceneObject::create("MainCanvas");
    auto* animator = canvas->addComponent<engine::Animator>();
    // The fake hub needs a canvas here, because a full-screen text is shown by a trigger on the
    // animator of the hub's canvas.
    hub_->canvas = &canvas->transform();
    auto* p = engine::SceneObject::create("Picto")->addComponent<PictoText>();
    // The fullscreen element makes the difference: the same text without it asks the hub for
    // ShowCartelText, as in the table of panels above.
    const std::string d = "<Text><fullscreen/><Text>t</Text></Text>";
    p->setXmlFile(&d);
    h().frames(1);
    tap(*p);
    EXPECT_TRUE(animator->hasFired("ShowTextPanel"));
}

TEST_F(LegacyPlayerTest, WithoutAHubEachPictoSaysOnceWhatItCannotShow) {
    // From here on hub_ points to a destroyed object and must not be used.
    engine::destroyNow(&hub_->object());
    ASSERT_FALSE(UiHub::serving);
    auto* p = engine::SceneObject::create("Picto")->addComponent<PictoSuperPastille>();
    const std::string d = "<SuperPastille><id>4</id></SuperPastille>";
    p->setXmlFile(&d);
    h().frames(1);
    engine::log::clearCapture();
    tap(*p);
    // The count matters as well as the text: a single tap must give one line, not one for each
    // step that would have needed the hub.
    EXPECT_EQ(h().countLogged("no UI hub serves this scene"), 1);
    EXPECT_TRUE(h().logged("the panel \"ShowSuperPastille4\" is not shown (PictoSuperPastille Picto)"));
}

// ------------------------------------------------------------ 3D object

TEST_F(LegacyPlayerTest, TheObjectPictoMarksItsMediaAndNamesTheMissingModelViewer) {
    auto* p = engine::SceneObject::create("Objet")->addComponent<Picto3DObject>();
    // The id is set before the first frame and ends up in the tag that marks the media as visited:
    // 5 gives media_5_visited.
    p->id = 5;
    const std::string d = "<Objet><assetbundle>tombeau</assetbundle></Objet>";
    p->setXmlFile(&d);
    h().frames(1);
    EXPECT_TRUE(p->doc);
    engine::log::clearCapture();
    tap(*p);
    EXPECT_TRUE(TagManager::instance->ContainTag("media_5_visited"));
    // The log was cleared just before the tap, so exactly two lines means that the two checked
    // below are all that the tap logs.
    EXPECT_EQ(h().log().size(), 2u);
    EXPECT_TRUE(h().logged("clicking on object"));
    EXPECT_TRUE(h().logged("panorama: the 3D model viewer (Objectmanager) is not available yet"));
}

TEST_F(LegacyPlayerTest, TheHeadsetsPageButtonsTurnTheCarouselTheHubNamesOrElseTheScenes) {
    // Tapped before any carousel exists, to cover the case where neither the hub nor the scene has
    // one. The order of this test's steps matters for that reason.
    tap(*player("Next", Type::BOUTON_SUIVANT_DIAPO_VR));
    EXPECT_TRUE(h().logged("panorama: no slideshow carousel in this scene: the page does not turn"));

    auto* scenes = engine::SceneObject::create("Carousel")->addComponent<SlideshowCarousel>();
    // Three pages give room to go forward from page 0 to 1. Two steps back then lead from 1 to 0
    // and stay at 0, where an unchecked count would reach -1.
    scenes->pagePositions = {{0, 0}, {-800, 0}, {-1600, 0}};
    tap(*player("Next", Type::BOUTON_SUIVANT_DIAPO_VR));
    EXPECT_EQ(SlideshowCarousel::currentPage, 1);
    tap(*player("Previous", Type::BOUTON_PRECEDENT_DIAPO_VR));
    tap(*player("Previous", Type::BOUTON_PRECEDENT_DIAPO_VR));
    EXPECT_EQ(SlideshowCarousel::currentPage, 0) << "the first page is the limit";

    // A carousel set as the hub's slideshow scroller comes first.
    auto* named = engine::SceneObject::create("Named")->addComponent<SlideshowCarousel>();
    named->pagePositions = {{0, 0}, {-800, 0}};
    Data360Manager::diapoController = named;
    // The earlier page turns may have left this flag set. Clearing it makes sure that a true value
    // after the next tap could only come from that tap turning the wrong carousel.
    scenes->moving = false;
    tap(*player("Next", Type::BOUTON_SUIVANT_DIAPO_VR));
    EXPECT_TRUE(named->moving);
    EXPECT_FALSE(scenes->moving);
}
