// What one tap sets off reaches the screen, with the real UI hub and its
// 0.3 s guard, taps delivered by the event system as a visitor's are: the
// image picto that first closes the open commentary and then shows the image
// panel, a label's commentary with its bar, the siege sequence's picture, a
// quiz answered at once; and a tap on the bare panorama that hides the pictos
// of the layer the picto manager built, and lets taps pass where they were.
#include "panorama_test_support.h"

#include "core/legacy_player.h"
#include "games/score_manager.h"
#include "media/audio_player_manager.h"
#include "media/image_panel.h"
#include "media/on_click_functions.h"
#include "panorama/input_manager.h"
#include "panorama/picto_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/transform.h"
#include "platform/ui/animator.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "wav_bytes.h"

#include <fstream>
#include <sstream>

using Kovra::PictoManager;

namespace {

// A file that can't be opened gives an empty string, not an error, so SetUp looks for a known name
// in the picto layer's text before using it.
std::string sourceFile(const std::string& rel) {
    std::ifstream in(std::string(VESTIGE_SOURCE_DIR) + "/" + rel, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The main canvas's panels: each state writes only its own panel.
constexpr const char* kCanvasController = R"(<animator default="Start">
  <state name="Start"><clip>
    <track path="AudioPanel" property="active"><key time="0" value="false"/></track>
    <track path="Games/QuizTexte" property="active"><key time="0" value="false"/></track>
    <track path="Games/QuizAnswer" property="active"><key time="0" value="false"/></track>
  </clip></state>
  <state name="AudioShown"><clip><track path="AudioPanel" property="active"><key time="0" value="true"/></track></clip></state>
  <state name="AudioHidden"><clip><track path="AudioPanel" property="active"><key time="0" value="false"/></track></clip></state>
  <state name="QuizTexteShown"><clip><track path="Games/QuizTexte" property="active"><key time="0" value="true"/></track></clip></state>
  <state name="QuizAnswerShown"><clip><track path="Games/QuizAnswer" property="active"><key time="0" value="true"/></track></clip></state>
  <transition from="any" to="AudioShown" trigger="ShowAudioPanel"/>
  <transition from="any" to="AudioHidden" trigger="CloseAudioPanel"/>
  <transition from="any" to="QuizTexteShown" trigger="ShowQuizzTexte"/>
  <transition from="any" to="QuizAnswerShown" trigger="ShowQuizAnswer"/>
</animator>)";

// A panel whose child "Frame" (or "Cartel") is shown by one trigger.
std::string panelController(const std::string& child, const std::string& show) {
    // The child's path goes into both states, so the default state hides exactly what the trigger
    // shows. No transition leads back to Hidden: once shown, the child stays shown as far as this
    // controller goes. With "Frame" and "Show", the tracks drive "Frame" and the trigger "Show"
    // turns it on.
    return R"(<animator default="Hidden">
  <state name="Hidden"><clip><track path=")" +
           child + R"(" property="active"><key time="0" value="false"/></track></clip></state>
  <state name="Shown"><clip><track path=")" +
           child + R"(" property="active"><key time="0" value="true"/></track></clip></state>
  <transition from="any" to="Shown" trigger=")" +
           show + R"("/>
</animator>)";
}

// The Image and the 220 by 220 rectangle give the picto an area a tap can hit. The components
// follow them inside the same object, and the object takes the prefab's name, which is why the
// tests find it as "PictosCanvas/pictoImage".
std::string prefab(const std::string& name, const std::string& components) {
    return "<prefab><object name=\"" + name + "\"><RectTransform sizeDelta=\"220 220\"/><Image/>" +
           components + "</object></prefab>";
}

// The hub's canvas with the panels the actions open, the siege button, the
// quiz player (a legacy picto with a text question) and the quiz.
constexpr const char* kScene = R"(
  <object name="EventSystem"><EventSystem/></object>
  <object name="View"><Input_Manager/></object>
  <object name="AudioPlayer"><AudioPlayerManager/></object>
  <object name="Flow" id="flow"><AddTags/><SiegeManager xmlPath="POI1/siege.xml"/></object>
  <object name="Score"><ScoreManager flagCount="5"/></object>
  <object name="UI" id="ui">
    <Canvas renderMode="overlay" referenceResolution="1920 1080"/>
    <RectTransform anchorMin="0 0" anchorMax="1 1"/>
    <Animator controller="ui/canvas.animator.xml"/>
    <OnClickFunctions canvas="#ui" cartelAnimator="#textPanel/Animator"/>
    <object name="AudioPanel"><RectTransform anchorMin="0 0" anchorMax="1 0" sizeDelta="0 120"/></object>
    <object name="TextPanel" id="textPanel"><RectTransform/>
      <TextPanel textContent="#cartelText/RichText"/><Animator controller="ui/cartel.animator.xml"/>
      <object name="Cartel" id="cartelText"><RectTransform/><RichText/></object>
    </object>
    <object name="ImagePanel"><RectTransform anchorMin="0 0" anchorMax="1 1"/>
      <ImagePanel image="#picture"/><Animator controller="ui/image.animator.xml"/>
      <object name="Frame"><RectTransform anchorMin="0 0" anchorMax="1 1"/>
        <object name="Picture" id="picture"><RectTransform sizeDelta="800 400"/><Image/></object>
      </object>
    </object>
    <object name="Siege">
      <RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="100 900" sizeDelta="120 80"/><Image/>
      <Button><onClick>
        <call target="#flow" method="AddTags.AddKeysValues" arg="siege=siege"/>
        <call target="#flow" method="SiegeManager.init"/>
      </onClick></Button>
    </object>
    <object name="QuizPlayer">
      <RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="1800 900" sizeDelta="120 120"/><Image/>
      <PictoManagerOld PictoType="QUIZZ"><pictoMedia mediaType="QUIZZ"><quizz>
        <item quizzType="TEXTE" question="Combien de tours ?" correctAnswer="2" scoreInt="1" answers="Deux;Quatre;Six"/>
      </quizz></pictoMedia></PictoManagerOld>
    </object>
    <object name="Games">
      <object name="QuizTexte"><RectTransform anchorMin="0 0" anchorMax="1 1"/>
        <object name="Question" id="question"><RectTransform/><Text/></object>
        <object name="Answers" id="answers"><RectTransform anchorMin="0.5 0.5" anchorMax="0.5 0.5" sizeDelta="600 100"/></object>
      </object>
      <object name="QuizAnswer"><RectTransform/>
        <object name="Result" id="result"><RectTransform/><Text/></object>
      </object>
    </object>
  </object>
  <object name="Quiz">
    <QuizzManager quizTextQuestion="#question/Text" questionResult="#result/Text"
                  quizzTexteButtonTemplate="content:ui/answer.prefab" quizzTexteButtonPanel="#answers/Transform"/>
  </object>)";

// Builds a small POI on disk and loads it with the hub's canvas, so that a tap runs the whole
// chain from raycast to animator. The tests compare what is active, playing or logged after a few
// frames, and wait out the guard by hand where a second tap must start fresh.
class OneTapActions : public panotest::PanoramaScene {
protected:
    // Content files and archives are written before the scene loads, since the loading scene and
    // its first frames read them. A fatal failure here makes the test framework skip the test
    // body, so the tests can rely on hub_ and on the image picto being there.
    void SetUp() override {
        PanoramaScene::SetUp();
        write("ui/canvas.animator.xml", kCanvasController);
        write("ui/image.animator.xml", panelController("Frame", "Show"));
        write("ui/cartel.animator.xml", panelController("Cartel", "ShowCartel"));
        // The demo's own picto layer and its animator.
        write("ui/pictos.animator.xml", sourceFile("site/demo/ui/pictos.animator.xml"));
        // The button calls the Answer of its own prefab through the id "answer". The label is no
        // raycast target, so a tap in the middle of the answer lands on the image that carries the
        // button and not on the text above it.
        write("ui/answer.prefab", R"(<prefab><object name="Answer" id="answer">
          <RectTransform sizeDelta="600 100"/><Image/><Answer/>
          <Button><onClick><call target="#answer" method="Answer.setAnswerAndCheck"/></onClick></Button>
          <object name="Label"><RectTransform/><Text raycastTarget="false"/></object></object></prefab>)");
        // An empty or wrong file would otherwise show up much later, as pictos missing from the
        // scene.
        const std::string layer = sourceFile("site/demo/pictoprefabs.src/PictosCanvas.prefab");
        ASSERT_NE(layer.find("PictosCanvas"), std::string::npos);
        const std::vector<std::pair<std::string, std::string>> templates = {
            {"PictosCanvas", layer},
            {"pictoImage", prefab("pictoImage", "<PictoImage/>")},
            {"pictoAudio", prefab("pictoAudio", R"(<PictoAudio/><PictoManagerOld PictoType="AUDIO"/>)")},
            {"PictoCartel", prefab("PictoCartel", "<PictoCartel/>")},
        };
        std::vector<engine::assets::ArchiveEntry> entries;
        // The archive's entries are the template's name plus ".prefab". PictosCanvas is the layer
        // itself, and the three others are the pictos and the label put into it and onto the
        // picture.
        for (const auto& [name, text] : templates)
            entries.push_back({name + ".prefab", {text.begin(), text.end()}});
        ASSERT_TRUE(engine::assets::writeArchive(dir_.file("pictoprefabs"), entries));
        // Archive and clip share one stem, so a commentary asked for as "porte" is also the name
        // that playing() returns.
        for (const char* clip : {"porte", "tour"})
            ASSERT_TRUE(engine::assets::writeArchive(
                dir_.file(std::string("audio/") + clip),
                {{std::string(clip) + ".wav", vestige::testing::wavBytes(48000 * 4)}}));
        // A plain 8 by 8 picture is enough: 8 * 8 * 4 gives 256 bytes, all 200, alpha included.
        // The tests look at the sprite's name and not at its pixels.
        for (const char* picture : {"herse", "belier"}) {
            engine::image::Image img;
            img.width = img.height = 8;
            img.rgba.assign(8 * 8 * 4, 200);
            ASSERT_TRUE(engine::assets::writeArchive(
                dir_.file(std::string("image/") + picture),
                {{std::string(picture) + ".png", engine::image::encodePng(img)}}));
        }
        // The picture here is "belier" and the one of the image picto is "herse", so the sprite's
        // name tells which action filled the shared image panel.
        write("POI1/siege.xml", R"(<siege><item><assetbundle>belier</assetbundle>
          <Text x="0.5" y="0.5">Le bélier</Text><Video>siege1</Video></item></siege>)");
        // The gatehouse: a commentary ahead, the portcullis a little to the right.
        write("POI1/pictos.xml", R"(<list>
          <Audio theta="-15" phi="0"><assetbundle>porte</assetbundle><titre>La porte</titre></Audio>
          <Image theta="15" phi="0"><assetbundle>herse</assetbundle>
            <Text x="0.5" y="0.5" audioasset="tour">La [b]tour[/b]</Text></Image>
        </list>)");
        write("POI1/Pano.xml", R"(<Pano><Picto path="POI1/pictos.xml"/></Pano>)");
        // The number chooses POI1/Pano.xml, which in turn names POI1/pictos.xml. It has to be set
        // before the load, because the description is read for the POI current at that time.
        Data360Manager::POInum = 1;
        ASSERT_TRUE(loadPanoramaScene(kScene));
        // The camera comes with the loaded scene, so its audio source can be added no earlier than
        // this. The commentaries play on it, and playing() reads it back.
        engine::testing::findPath("Main Camera")->addComponent<engine::AudioSource>();
        // The pictos are built during the first frames. The assertions below confirm that the
        // image picto exists and that no guard is open when the test's first tap comes.
        h().frames(3);
        hub_ = OnClickFunctions::instance.get();
        ASSERT_NE(hub_, nullptr);
        ASSERT_NE(engine::testing::findPath("PictosCanvas/pictoImage"), nullptr);
        ASSERT_FALSE(hub_->isAnimating);
        // Lines logged while loading are dropped, so that logged() answers for the test's own
        // taps.
        engine::log::clearCapture();
    }

    // The path is resolved to a point on the screen and the tap goes through the event system, so
    // something lying over the target makes a difference. A failed tap ends this helper alone; the
    // test body goes on and reports what follows from it.
    void tap(const std::string& path) { ASSERT_TRUE(h().tap(path)) << path; }
    // An object counts as shown when it and its parents are active. A path that finds nothing
    // counts as not shown, so the tests first see a panel open before they expect it closed.
    static bool active(const std::string& path) {
        engine::SceneObject* o = engine::testing::findPath(path);
        return o && o->activeInHierarchy();
    }
    // The path must lead to an object with an Animator; there is no null check.
    static engine::Animator& animatorAt(const std::string& path) {
        return *engine::testing::findPath(path)->getComponent<engine::Animator>();
    }
    // Gives the empty string when there is no source, no clip or nothing playing, so one
    // comparison covers both which commentary is heard and silence.
    std::string playing() const {
        engine::AudioSource* s = mainAudioSource();
        return s && s->isPlaying() && s->clip() ? s->clip()->name() : "";
    }

    // Not owned. It belongs to the scene loaded in SetUp and holds as long as that scene stays
    // loaded.
    OnClickFunctions* hub_ = nullptr;
};

// One tap here sets off two commands, a close and a show. If the guard opened by the first held
// back the second, the commentary would close and the screen would stay empty.
TEST_F(OneTapActions, TheImagePictoTappedWithTheCommentaryOpenClosesItAndShowsTheImagePanel) {
    tap("PictosCanvas/pictoAudio");
    h().frames(2);
    ASSERT_TRUE(active("UI/AudioPanel"));
    ASSERT_TRUE(LegacyPlayer::isAudioPanelVisible);
    ASSERT_EQ(playing(), "porte");
    h().seconds(0.5f);  // the commentary's guard is over
    ASSERT_FALSE(hub_->isAnimating);

    // The first command the tap sets off (closing the audio panel) opens a
    // guard; the image panel's "Show" comes next, within it.
    tap("PictosCanvas/pictoImage");
    // Checked before a frame runs, so the guard is known to be open at the time the second command
    // was given.
    EXPECT_TRUE(hub_->isAnimating);
    h().frames(2);
    // The trigger and its visible result are checked apart: a trigger that was refused fails here,
    // while a controller that did not follow it fails on the next line.
    EXPECT_TRUE(animatorAt("UI/ImagePanel").hasFired("Show"));
    EXPECT_TRUE(active("UI/ImagePanel/Frame")) << "the image panel is shown";
    EXPECT_FALSE(active("UI/AudioPanel")) << "the commentary's panel is closed";
    EXPECT_FALSE(LegacyPlayer::isAudioPanelVisible);
    // Closing the panel must also stop the sound, not just hide the bar.
    EXPECT_EQ(playing(), "");
    // The label comes from the Text element inside the picto's Image element, and is built under
    // the picture once the panel opens.
    ASSERT_TRUE(active("UI/ImagePanel/Frame/Picture/PictoCartel")) << "with its label";
}

TEST_F(OneTapActions, ALabelWithACommentaryShowsItsTextAndTheCommentaryWithItsBar) {
    tap("PictosCanvas/pictoImage");
    h().frames(2);
    ASSERT_TRUE(active("UI/ImagePanel/Frame/Picture/PictoCartel"));
    h().seconds(0.5f);
    // The label's text opens a guard; its commentary's panel comes next, within it.
    tap("UI/ImagePanel/Frame/Picture/PictoCartel");
    // No time passes beyond these frames, so the text and the commentary must both have been
    // accepted from the one tap.
    h().frames(2);
    EXPECT_TRUE(active("UI/TextPanel/Cartel"));
    // The content wrote "La [b]tour[/b]"; the square brackets have become markup by the time the
    // text is shown.
    EXPECT_EQ(engine::testing::findPath("UI/TextPanel/Cartel")->getComponent<engine::RichText>()->text,
              "La <b>tour</b>");
    EXPECT_TRUE(active("UI/AudioPanel")) << "the commentary's bar is shown";
    EXPECT_TRUE(LegacyPlayer::isAudioPanelVisible) << "and kept up to date";
    // Must hold before the next line reads through it. The name "tour" comes from the label's
    // audioasset attribute, not from an assetbundle.
    ASSERT_TRUE(LegacyPlayer::currentPlayingMedia);
    EXPECT_EQ(LegacyPlayer::currentPlayingMedia->audioName, "tour")
        << "the bar's seek and play/pause follow it";
    EXPECT_EQ(playing(), "tour");
}

TEST_F(OneTapActions, TheSiegeStartedWithTheCommentaryOpenShowsItsPicture) {
    tap("PictosCanvas/pictoAudio");
    h().frames(2);
    ASSERT_TRUE(active("UI/AudioPanel"));
    h().seconds(0.5f);
    // The button makes two calls in order: the first adds the tag "siege", the second starts the
    // sequence. The open commentary has to be closed on the way, which puts a guard in front of
    // the picture's own command.
    tap("UI/Siege");
    h().frames(2);
    EXPECT_TRUE(Kovra::TagManager::instance->tagDictionary().find("siege"));
    EXPECT_TRUE(active("UI/ImagePanel/Frame")) << "the siege's picture is shown";
    EXPECT_FALSE(active("UI/AudioPanel"));
    // The panel can be shown with no picture in it, so the sprite is checked before its name is
    // read.
    ASSERT_NE(Kovra::ImagePanel::instance->image->sprite.get(), nullptr);
    EXPECT_EQ(Kovra::ImagePanel::instance->image->sprite->name(), "belier");
}

TEST_F(OneTapActions, AQuizAnsweredWithinAFractionOfASecondShowsItsAnswerPanel) {
    tap("UI/QuizPlayer");
    ASSERT_TRUE(hub_->isAnimating);
    // A single frame opens the question panel and keeps the time short, so the guard is still open
    // when the answer is tapped.
    h().frames(1);
    ASSERT_TRUE(active("UI/Games/QuizTexte"));
    // The answers "Deux;Quatre;Six" are split at the semicolons into three buttons.
    ASSERT_EQ(engine::testing::findPath("UI/Games/QuizTexte/Answers")->transform().childCount(), 3u);
    tap("UI/Games/QuizTexte/Answers/Answer");
    EXPECT_TRUE(hub_->isAnimating) << "answered while the quiz's opening guard is still open";
    h().frames(2);
    EXPECT_TRUE(active("UI/Games/QuizAnswer")) << "the answer panel is shown";
    // Any result text will do: this test is about the panel opening in time, not about whether the
    // answer was right.
    EXPECT_FALSE(
        engine::testing::findPath("UI/Games/QuizAnswer/Result")->getComponent<engine::Text>()->text.empty());
}

TEST_F(OneTapActions, ATapOnTheBarePanoramaHidesThePictosAndTheNextBringsThemBack) {
    engine::SceneObject* layer = PictoManager::instance->pictoPanel.get();
    ASSERT_NE(layer, nullptr);
    // Compares addresses: the hub must hold the very layer the manager built, or hiding it would
    // leave the visible pictos alone.
    EXPECT_EQ(hub_->pictoCanvas.get(), &layer->transform()) << "the picto manager handed its layer over";
    engine::SceneObject* picto = engine::testing::findPath("PictosCanvas/pictoAudio");
    // Taken while the picto is shown and kept for the whole test, since the later raycasts and
    // taps must go to the same place after it is hidden.
    const std::optional<engine::Vec2> at = engine::testing::Harness::screenPointOf()(*picto);
    ASSERT_TRUE(at);
    auto* image = picto->getComponent<engine::Image>();
    ASSERT_GT(image->visibleAlpha(), 0.5f);
    // Establishes that the picto is what a tap hits at this point. Without it, the empty raycast
    // further down would prove nothing.
    ASSERT_EQ(engine::EventSystem::raycast(*at).object.get(), picto);

    h().tap(engine::Vec2{960, 200});  // nothing of the UI there
    h().seconds(0.5f);
    EXPECT_FALSE(hub_->isUIVisible);
    // Invisible and untappable are separate conditions: a picto with alpha 0 could still catch the
    // tap, which the raycast on the next line rules out.
    EXPECT_EQ(image->visibleAlpha(), 0) << "not drawn";
    EXPECT_EQ(engine::EventSystem::raycast(*at).object.get(), nullptr) << "taps pass through it";

    // A tap where the picto stood is a tap on the bare panorama: no commentary,
    // and the UI comes back.
    h().tap(*at);
    // The log shows that the picto's handler did not run, and the silence that nothing else
    // started its commentary.
    EXPECT_FALSE(h().logged("clicking on picto audio"));
    EXPECT_EQ(playing(), "");
    h().seconds(0.5f);
    EXPECT_TRUE(hub_->isUIVisible);
    EXPECT_FLOAT_EQ(image->visibleAlpha(), 1);
    // The same point now reaches the picto again, so bringing the UI back restores the raycast as
    // well as the drawing.
    h().tap(*at);
    EXPECT_TRUE(h().logged("clicking on picto audio")) << "tappable again";
    EXPECT_EQ(playing(), "porte");
}

}  // namespace
