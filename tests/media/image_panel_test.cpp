// The image panel laid out from a description: its picture from the "image"
// archives, its labels placed by their x and y, the labels of the layout
// before removed, the audio panel closed and "Show" played through the real
// UI hub (also when a tap closes the audio panel first, in its guard); the
// text panel's labels; and bad content (a missing archive, a missing picture,
// a label without x or y, no label template) as one line while the panel
// stays usable.
#include "media_test_support.h"

#include "content/xml_functions.h"
#include "core/legacy_player.h"
#include "media/image_panel.h"
#include "media/on_click_functions.h"
#include "media/text_panel.h"
#include "platform/assets/sprite.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"

using namespace Kovra;

namespace {

// What the templates' label component looks like to the panel: a component
// registered as "PictoCartel" with its two text fields.
class LabelStandIn : public engine::Behaviour {
public:
    // The panel fills both fields through the names they are registered under, and the tests read
    // them back directly from here.
    std::string cartelText;
    std::string audioBundle;
};

constexpr const char* kLabel = R"(<prefab><object name="PictoCartel">
  <RectTransform sizeDelta="60 60"/><Image/><PictoCartel/></object></prefab>)";

// What an image picto does when tapped, as far as the panel is concerned: it
// lays the panel out from its description, with the show animation.
class LaysOutWhenTapped : public engine::Behaviour, public engine::TapHandler {
public:
    std::string description;
    void onTap(engine::PointerEvent&) override {
        // The description is parsed afresh at each tap, and the last argument asks for the show
        // animation.
        ImagePanel::initDiapo(XElement::root(XMLfunctions::parseDocument(description, "picto")), true);
    }
};

// Lays out descriptions on a real panel inside a real canvas with the real UI hub. Archives are
// written by the tests before they call initDiapo, which reads them, and the results are read from
// the picture's children, the animators' fired triggers and the log.
class ImagePanelLayout : public mediatest::MediaScene {
protected:
    void SetUp() override {
        MediaScene::SetUp();
        // SetUp runs before every test while the registry can outlast one, so the type is added
        // just when the name is not there yet.
        if (!engine::Registry::find("PictoCartel"))
            engine::Registry::add<LabelStandIn>("PictoCartel", "Behaviour")
                .field("cartelText", &LabelStandIn::cartelText)
                .field("audioBundle", &LabelStandIn::audioBundle);
        // Canvas and panel each have an animator, because closing the audio panel fires on the
        // canvas and showing the picture fires on the panel. The ids connect the panel to its
        // picture and the hub to its canvas.
        ASSERT_TRUE(h().loadSceneText(R"(<scene name="Pano360">
          <object name="Managers"><TagManager/></object>
          <object name="EventSystem"><EventSystem/></object>
          <object name="Canvas" id="canvas"><Canvas renderMode="overlay" referenceResolution="1920 1080"/>
            <RectTransform anchorMin="0 0" anchorMax="1 1"/><Animator/><OnClickFunctions canvas="#canvas"/>
            <object name="ImagePanel"><RectTransform anchorMin="0 0" anchorMax="1 1"/>
              <ImagePanel image="#picture"/><Animator/>
              <object name="Picture" id="picture"><RectTransform sizeDelta="800 400"/><Image/></object>
            </object>
            <object name="Picto"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="100 100"
              sizeDelta="100 100"/><Image/></object>
          </object></scene>)"));
        h().frames(1);
        panel_ = ImagePanel::instance.get();
        // A failed check here skips the test body, so the tests use the panel and the hub without
        // testing them for null.
        ASSERT_NE(panel_, nullptr);
        ASSERT_NE(OnClickFunctions::instance.get(), nullptr);
    }
    void TearDown() override { MediaScene::TearDown(); }
    std::vector<std::string> fired(const std::string& path) const {
        return engine::testing::findPath(path)->getComponent<engine::Animator>()->firedTriggers();
    }
    // Not part of SetUp, so that one test can run without the label template.
    void writeTemplates() { writeArchive("pictoprefabs", {{"PictoCartel.prefab", kLabel}}); }
    static XElement element(const std::string& xml) {
        return XElement::root(XMLfunctions::parseDocument(xml, "test"));
    }
    // Collects the picture's children that are not marked destroyed, in child order, which the
    // tests rely on when they match labels to the description.
    std::vector<engine::SceneObject*> labels() const {
        std::vector<engine::SceneObject*> out;
        for (const auto& c : panel_->image->object().children())
            if (!c->destroyed()) out.push_back(c.get());
        return out;
    }
    static LabelStandIn* cartel(engine::SceneObject* label) { return label->getComponent<LabelStandIn>(); }

    ImagePanel* panel_ = nullptr;
};

TEST_F(ImagePanelLayout, ShowsThePictureAndPlacesEachLabelAtItsPointOfThePicture) {
    writeTemplates();
    writePicture("herse", 300, 150);
    // The first and last labels are for everyone; the one inside the group is tagged for English
    // visits and must be left out.
    ImagePanel::initDiapo(element(R"(<Image><assetbundle>herse</assetbundle>
      <Text x="0.25" y="0.75">La [b]herse[/b]</Text>
      <groupe tags="EN"><Text x="0.5" y="0.5">The portcullis</Text></groupe>
      <Text x="1" y="0" audioasset="treuil_commentaire">Le treuil</Text></Image>)"),
                          true);

    engine::Image* img = panel_->image.get();
    ASSERT_TRUE(img->sprite);
    // This is the size of the picture in the archive, not of the 800 x 400 frame it is shown in.
    // Both are twice as wide as high.
    EXPECT_EQ(img->sprite->rect().size(), (engine::Vec2{300, 150}));
    EXPECT_TRUE(img->preserveAspect);
    EXPECT_EQ(img->object().rectTransform()->pivot, (engine::Vec2{0.5f, 1})) << "top centre";
    ASSERT_TRUE(panel_->imageAsset);
    ASSERT_FALSE(Data360Manager::AssetToUnload.empty());

    const auto placed = labels();
    ASSERT_EQ(placed.size(), 2u) << "the English label is not for this visit";
    EXPECT_EQ(cartel(placed[0])->cartelText, "La [b]herse[/b]") << "the label converts it when tapped";
    EXPECT_EQ(cartel(placed[0])->audioBundle, "");
    EXPECT_EQ(cartel(placed[1])->audioBundle, "treuil_commentaire");
    const engine::RectTransform* r = placed[0]->rectTransform();
    // Both anchors on the same point with no offset tie the label to a fraction of the picture,
    // whatever size the frame has.
    EXPECT_EQ(r->anchorMin, (engine::Vec2{0.25f, 0.75f}));
    EXPECT_EQ(r->anchorMax, (engine::Vec2{0.25f, 0.75f}));
    EXPECT_EQ(r->anchoredPosition, (engine::Vec2{0, 0}));
    // The picture is 800 x 400 with its pivot at the top centre: (0.25, 0.75)
    // is 200 left of the pivot and 100 below it.
    EXPECT_TRUE(h().logged("cartel x -200 cartel y -100"));
    // The label at (1, 0) is the bottom right corner: (1 - 0.5) * 800 = 400 across and (0 - 1) *
    // 400 = -400 down from the pivot.
    EXPECT_TRUE(h().logged("cartel x 400 cartel y -400"));
    EXPECT_EQ(fired("Canvas/ImagePanel"), std::vector<std::string>{"Show"}) << "played through the hub";
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(ImagePanelLayout, ANewLayoutRemovesTheLabelsAndReleasesThePictureOfTheOneBefore) {
    writeTemplates();
    writePicture("herse");
    writePicture("pont");
    ImagePanel::initDiapo(element(R"(<Image><assetbundle>herse</assetbundle>
      <Text x="0.1" y="0.1">a</Text><Text x="0.2" y="0.2">b</Text></Image>)"),
                          false);
    // This reference turns false when the sprite is unloaded, so it shows later whether the old
    // picture was released.
    const engine::AssetRef<engine::Sprite> before = panel_->image->sprite;
    ASSERT_TRUE(before);
    ImagePanel::initDiapo(
        element(R"(<Image><assetbundle>pont</assetbundle><Text x="0.5" y="0.5">c</Text></Image>)"), false);
    const auto placed = labels();
    ASSERT_EQ(placed.size(), 1u) << "removed at once, in the same frame";
    // Counts all children, also those labels() would filter out, so the old labels have to be
    // detached and not just marked destroyed.
    EXPECT_EQ(panel_->image->object().children().size(), 1u);
    EXPECT_EQ(cartel(placed[0])->cartelText, "c");
    EXPECT_FALSE(before) << "the picture before is released with its archive";
    EXPECT_TRUE(panel_->image->sprite);
    EXPECT_TRUE(fired("Canvas/ImagePanel").empty()) << "without animation nothing is played";
}

TEST_F(ImagePanelLayout, AnOpenAudioPanelIsClosedFirstAndThePanelStillShowsInTheSameTap) {
    writeTemplates();
    writePicture("herse");
    // Added to the scene's picto so that the layout runs inside a real tap, the situation in which
    // the hub's guard applies.
    auto* picto = h().find("Canvas/Picto")->addComponent<LaysOutWhenTapped>();
    picto->description = "<Image><assetbundle>herse</assetbundle></Image>";
    // Set by hand: no audio panel was opened, but the layout has to believe so and close it first.
    LegacyPlayer::isAudioPanelVisible = true;
    ASSERT_TRUE(h().tap("Canvas/Picto"));
    EXPECT_EQ(fired("Canvas"), std::vector<std::string>{"CloseAudioPanel"});
    EXPECT_FALSE(LegacyPlayer::isAudioPanelVisible);
    // The guard that stops repeated taps is already active here, yet the show request of the same
    // tap has to get through.
    EXPECT_TRUE(OnClickFunctions::instance->isAnimating) << "closing the audio panel opened the guard";
    EXPECT_EQ(fired("Canvas/ImagePanel"), std::vector<std::string>{"Show"}) << "the same tap's show acts";
    EXPECT_TRUE(panel_->image->sprite);

    // A second tap on the picture's picto within the guard is a repeated tap.
    LegacyPlayer::isAudioPanelVisible = true;
    ASSERT_TRUE(h().tap("Canvas/Picto"));
    // Still a single "Show": the second tap comes while the guard is active, even though it
    // reaches the layout again.
    EXPECT_EQ(fired("Canvas/ImagePanel"), std::vector<std::string>{"Show"});
}

// One faulty description and what must remain of it. A bad label costs just itself, while a bad
// picture costs all the labels and the opening of the panel.
struct BadLayout {
    std::string name;
    std::string description;
    std::string line;    // the one line naming the fault
    std::size_t labels;  // labels placed all the same
    bool picture;        // a picture is shown (and the panel opens)
};

TEST_F(ImagePanelLayout, BadContentIsOneLineAndThePanelStaysUsable) {
    // This picture serves the cases with faulty labels, the next one the good layout that ends
    // each turn.
    writePicture("herse");
    writePicture("vide");
    // An archive without the picture it is named for.
    writeArchive("image/autre", {{"ailleurs.txt", "x"}});
    // The fourth case keeps its second label, which is complete. The fifth has two faults in one
    // label, a word for x and no y, and still gives one line that names both.
    const std::vector<BadLayout> cases = {
        {"missing archive",
         R"(<Image><assetbundle>perdue</assetbundle><Text x="0.5" y="0.5">a</Text></Image>)", "image/perdue",
         0, false},
        {"archive without its picture",
         R"(<Image><assetbundle>autre</assetbundle><Text x="0.5" y="0.5">a</Text></Image>)", "autre", 0,
         false},
        {"no archive named", R"(<Image><Text x="0.5" y="0.5">a</Text></Image>)",
         "an image description names no \"assetbundle\"", 0, false},
        {"label without y",
         R"(<Image><assetbundle>herse</assetbundle><Text x="0.5">sans y</Text><Text x="0.2" y="0.3">b</Text></Image>)",
         "the image label \"sans y\" has no number in \"y\"", 1, true},
        {"label with text for x and no y",
         R"(<Image><assetbundle>herse</assetbundle><Text x="gauche">c</Text></Image>)",
         "the image label \"c\" has no number in \"x\" and \"y\"", 0, true},
    };
    writeTemplates();
    auto* animator = panel_->object().getComponent<engine::Animator>();
    for (const BadLayout& c : cases) {
        SCOPED_TRACE(c.name);
        // The log and the triggers are emptied for each case, since both would otherwise still
        // hold what the earlier cases left.
        engine::log::clearCapture();
        animator->clearFiredTriggers();
        ImagePanel::initDiapo(element(c.description), true);
        EXPECT_EQ(h().countLogged(c.line), 1) << c.line;
        // Together with the check above, this means that the expected line is there and that no
        // second problem came with it.
        EXPECT_EQ(problems().size(), 1u);
        EXPECT_EQ(labels().size(), c.labels);
        EXPECT_EQ(bool(panel_->image->sprite), c.picture);
        // No empty grey frame: without its picture the panel stays shut.
        EXPECT_EQ(animator->hasFired(ImagePanel::kShowTrigger), c.picture);
        // The next good layout works as ever.
        ImagePanel::initDiapo(
            element(R"(<Image><assetbundle>vide</assetbundle><Text x="0" y="1">d</Text></Image>)"), false);
        EXPECT_TRUE(panel_->image->sprite);
        // Exactly one label: those the faulty description did place are gone again.
        EXPECT_EQ(labels().size(), 1u);
    }
}

TEST_F(ImagePanelLayout, TheDescriptionsIssuesAreReturnedWithTheirLines) {
    writeTemplates();
    writePicture("herse");
    ImagePanel::initDiapo(
        Kovra::XElement::root(Kovra::XMLfunctions::parseDocument(
            "<Image>\n<assetbundle>herse</assetbundle>\n\n<Text x=\"0.5\">sans y</Text></Image>",
            "POI1/cartel.xml")),
        false);
    using L = engine::log::Level;
    EXPECT_EQ(
        panel_->lastRead.issues,
        (std::vector<engine::ReadIssue>{
            {"POI1/cartel.xml", 4,
             "the image label \"sans y\" has no number in \"y\" (0 to 1 across the picture); it is left out",
             L::Error}}));
    ImagePanel::initDiapo(Kovra::XElement::root(Kovra::XMLfunctions::parseDocument("<Image>\n<Text/></Image>",
                                                                                   "POI1/vide.xml")),
                          false);
    ASSERT_FALSE(panel_->lastRead.ok());
    // Compares the first issue alone, so the empty label may add others without failing the test.
    EXPECT_EQ(panel_->lastRead.issues[0],
              (engine::ReadIssue{"POI1/vide.xml", 1,
                                 "an image description names no \"assetbundle\": there is no picture to show",
                                 L::Error}));
}

// A sequence (the siege) lays out its next picture on the panel it shows: a
// picture that cannot be shown takes the panel away instead of leaving an
// empty frame with the labels of the picture before.
TEST_F(ImagePanelLayout, ASequencesMissingPictureTakesTheOpenPanelAway) {
    writeTemplates();
    writePicture("herse");
    auto* animator = panel_->object().getComponent<engine::Animator>();
    ImagePanel::initDiapo(
        element(R"(<Image><assetbundle>herse</assetbundle><Text x="0.5" y="0.5">a</Text></Image>)"), true);
    // The panel has to be open first, since the point is what happens to a picture already on
    // show.
    ASSERT_TRUE(animator->hasFired(ImagePanel::kShowTrigger));
    // No animation is asked for, as in a sequence that keeps its panel open, and the hide trigger
    // must fire all the same.
    ImagePanel::initDiapo(
        element(R"(<Image><assetbundle>perdue</assetbundle><Text x="0.5" y="0.5">b</Text></Image>)"), false);
    EXPECT_TRUE(animator->hasFired(ImagePanel::kHideTrigger));
    // Neither the old picture's label nor the one of the missing picture is left.
    EXPECT_EQ(labels().size(), 0u);
    EXPECT_EQ(h().countLogged("image/perdue"), 1);
}

TEST_F(ImagePanelLayout, WithoutTheLabelTemplateOneLineSaysSoForAllTheLabels) {
    // The template archive is left out on purpose, while the picture's own archive is there.
    writePicture("herse");
    ImagePanel::initDiapo(element(R"(<Image><assetbundle>herse</assetbundle>
      <Text x="0.1" y="0.1">a</Text><Text x="0.2" y="0.2">b</Text><Text x="0.3" y="0.3">c</Text></Image>)"),
                          false);
    // Three labels need the template, yet its absence is reported once and not per label.
    EXPECT_EQ(h().countLogged("pictoprefabs"), 1);
    EXPECT_TRUE(panel_->image->sprite) << "the picture shows all the same";
    EXPECT_EQ(labels().size(), 0u);
}

TEST(ImagePanelAbsent, ASceneWithoutImagePanelSaysSoOnce) {
    // Uses a bare harness instead of the fixture, whose scene has a panel.
    engine::testing::Harness h;
    registerMediaTypes();
    // An empty element is enough, as the missing panel has to be noticed whatever the description
    // holds.
    ImagePanel::initDiapo(XElement(), true);
    EXPECT_EQ(h.countLogged("this scene has no image panel (ImagePanel)"), 1);
}

TEST_F(ImagePanelLayout, TheTextPanelTakesItsFirstRichTextAndKeepsTheTitlesAlignment) {
    // The first panel names its full-screen texts but not its own label, which it has to find
    // among its children. The second panel is there to show that it does not take over.
    ASSERT_TRUE(h().loadSceneText(R"(<scene name="S"><object name="TextPanel">
      <TextPanel FullScreenTextContent="#full" FullScreenTitle="#title"/>
      <object name="Cadre"><Image/>
        <object name="Cartel" active="false"><RichText text=""/></object></object>
      <object name="Full" id="full"><RichText/></object>
      <object name="Title" id="title"><RichText alignment="Center"/></object>
    </object><object name="Second"><TextPanel/></object></scene>)"));
    TextPanel* panel = TextPanel::instance.get();
    ASSERT_EQ(panel, engine::testing::findPath("TextPanel")->getComponent<TextPanel>())
        << "the first one serves";
    ASSERT_TRUE(panel->textContent);
    // The label lies in an inactive object, ahead of the two full-screen texts in the tree, so the
    // search must neither skip inactive objects nor stop at direct children.
    EXPECT_EQ(&panel->textContent->object(), engine::testing::findPath("TextPanel/Cadre/Cartel"))
        << "inactive labels count";
    // Read from the title when the panel starts, and kept as the value to go back to.
    EXPECT_EQ(panel->initialTitleAlignement, engine::TextAlignment::Center);
    panel->setCartelText("La <b>herse</b>");
    panel->setFullScreenTitle("Titre");
    // Changes the alignment from outside, so that the restore below has something to undo: from
    // Right back to the Center of the scene text.
    panel->FullScreenTitle->alignment = engine::TextAlignment::Right;
    panel->restoreTitleAlignment();
    EXPECT_EQ(panel->textContent->text, "La <b>herse</b>");
    EXPECT_EQ(panel->FullScreenTitle->text, "Titre");
    EXPECT_EQ(panel->FullScreenTitle->alignment, engine::TextAlignment::Center);
}

}  // namespace
