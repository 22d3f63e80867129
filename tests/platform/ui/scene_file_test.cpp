/*
 * Checks that UI components written in a scene file arrive with their fields, references and bound
 * calls in place. The first test registers a large scene as a source, reads it with the scene
 * reader, runs a frame and then compares values and taps the controls. The others load short
 * scenes through the harness and look at what the reader remembers or reports: the line a text
 * came from, and a field that a component does not have.
 */
#include "platform/engine/scenes.h"
#include "platform/engine/scene_reader.h"
#include "platform/ui/animator.h"
#include "platform/ui/animator_controller.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace {

class UiSceneFile : public uitest::UiTest {};

// One scene holds many kinds of component, so a field that stops loading shows up here. The
// slider's references to #fill and #handle stand before the objects with those ids, so links by id
// cannot depend on the order in the file.
TEST_F(UiSceneFile, EveryUiComponentLoadsFromASceneFile) {
    engine::Scenes::addSource("SCENE_UI", R"(<scene name="SCENE_UI">
  <object name="EventSystem"><EventSystem dragThreshold="12"/></object>
  <object name="Canvas" id="canvas">
    <Canvas renderMode="overlay" referenceResolution="1920 1080" matchWidthOrHeight="0.5" sortOrder="2"/>
    <GraphicRaycaster/>
    <Animator/>
    <object name="Panel" id="panel">
      <RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/>
      <CanvasGroup alpha="0.5" interactable="true" blocksRaycasts="true" ignoreParentGroups="false"/>
      <Image color="1 0 0 0.5" raycastTarget="true" preserveAspect="true" type="filled" fillMethod="radial360" fillAmount="0.25"/>
      <Mask showMaskGraphic="false"/>
      <object name="Title"><RectTransform sizeDelta="400 80"/>
        <Text text="Bienvenue" fontSize="32" alignment="Center" color="#323232FF" wrap="false"/></object>
      <object name="Body"><RectTransform sizeDelta="400 200"/>
        <RichText text="&lt;b&gt;Texte&lt;/b&gt;" fontSize="24" alignment="TopLeft" enableWordWrapping="true"/></object>
      <object name="Back"><RectTransform anchorMin="0 1" anchorMax="0 1" anchoredPosition="80 -80" sizeDelta="120 120"/>
        <Image/>
        <Button interactable="true"><onClick><call target="#canvas" method="Animator.setTrigger" arg="HidePanel"/></onClick></Button>
      </object>
      <object name="Volume" id="volume"><RectTransform sizeDelta="300 40"/><Image/>
        <Slider minValue="0" maxValue="10" value="4" wholeNumbers="true" fillRect="#fill" handleRect="#handle"/>
        <object name="Fill" id="fill"><RectTransform sizeDelta="0 0"/><Image/></object>
        <object name="Area"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/>
          <object name="Handle" id="handle"><RectTransform sizeDelta="20 40"/><Image/></object>
        </object>
      </object>
      <object name="Sound"><RectTransform anchoredPosition="0 200" sizeDelta="40 40"/><Image/><Toggle isOn="false" graphic="#check"/>
        <object name="Check" id="check"><RectTransform/><Image/></object>
      </object>
      <object name="List" id="list"><RectTransform sizeDelta="400 300"/><RectMask2D/>
        <ScrollRect content="#content" viewport="#list" horizontal="false" vertical="true" movementType="elastic"
                    inertia="true" decelerationRate="0.135" elasticity="0.1"/>
        <object name="Content" id="content"><RectTransform anchorMin="0 1" anchorMax="1 1" pivot="0.5 1"/>
          <VerticalLayoutGroup padding="4 4 4 4" spacing="2" childAlignment="UpperCenter" childControlHeight="true"/>
          <ContentSizeFitter verticalFit="preferredSize"/>
          <object name="Item"><RectTransform/><LayoutElement preferredHeight="50"/></object>
          <object name="Item"><RectTransform/><LayoutElement preferredHeight="50"/></object>
        </object>
      </object>
      <object name="Row"><RectTransform sizeDelta="400 60"/><HorizontalLayoutGroup spacing="8"/></object>
      <object name="Map"><RectTransform/><Image raycastTarget="false"/><AspectRatioFitter aspectMode="envelopeParent" aspectRatio="1.5"/></object>
    </object>
  </object>
</scene>)");
    auto source = engine::Scenes::find("SCENE_UI");
    ASSERT_TRUE(source);
    engine::SceneReader::Result result;
    ASSERT_TRUE(engine::SceneReader::loadScene(source->text, source->path, result));
    // Reading may succeed and still have collected issues, so the result's own report is checked
    // besides the return value, and the log is searched for errors too.
    EXPECT_TRUE(result.read.ok()) << result.read.text();
    for (const auto& line : h.log()) EXPECT_NE(line.level, engine::log::Level::Error) << line.text;
    // A frame is run before values are compared, because sizes such as the height of the list come
    // from layout.
    h.frames(1);

    auto* canvas = get<engine::Canvas>("Canvas");
    EXPECT_EQ(canvas->sortOrder, 2);
    EXPECT_FLOAT_EQ(get<engine::CanvasGroup>("Canvas/Panel")->alpha(), 0.5f);
    auto* image = get<engine::Image>("Canvas/Panel");
    EXPECT_EQ(image->type, engine::ImageType::Filled);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);
    // The image's own alpha of 0.5 times the group's 0.5. That it equals the fill amount above is
    // a coincidence of the numbers chosen.
    EXPECT_FLOAT_EQ(image->visibleAlpha(), 0.25f);
    EXPECT_EQ(get<engine::Text>("Canvas/Panel/Title")->alignment, engine::TextAlignment::Center);
    // The file writes the tags with XML entities; the component must receive them as plain markup.
    EXPECT_EQ(get<engine::RichText>("Canvas/Panel/Body")->text, "<b>Texte</b>");
    auto* slider = get<engine::Slider>("Canvas/Panel/Volume");
    EXPECT_FLOAT_EQ(slider->value(), 4);
    // The value 4 in a range of 0 to 10 is a share of 0.4. The fill stretches up to that anchor,
    // and the handle stands on it.
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.4f);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.4f);
    // The toggle starts off, so the object of its check graphic is inactive, although the file
    // does not mark it so.
    EXPECT_FALSE(h.find("Canvas/Panel/Sound/Check")->activeSelf());
    // The list grew to its two items: 4 + 50 + 2 + 50 + 4.
    EXPECT_FLOAT_EQ(h.find("Canvas/Panel/List/Content")->rectTransform()->size().y, 110);
    EXPECT_EQ(get<engine::AspectRatioFitter>("Canvas/Panel/Map")->aspectMode,
              engine::AspectMode::EnvelopeParent);

    // The button's bound call reaches the animator.
    ASSERT_TRUE(h.tap("Canvas/Panel/Back"));
    // The call in the file names its target by id and the component and method as
    // "Animator.setTrigger"; the arg attribute becomes the trigger's name.
    EXPECT_TRUE(get<engine::Animator>("Canvas")->hasFired("HidePanel"));
    // Pressing along the slider sets its value from the press point.
    auto centre = engine::ui::screenCenterOf(*h.find("Canvas/Panel/Volume"));
    ASSERT_TRUE(centre);
    // Starts outside the slider's range of 0 to 10, so a listener that is not called cannot pass
    // for a reported value.
    float changed = -1;
    auto listening = slider->onValueChanged.addListener([&](float v) { changed = v; });
    // The track is 300 canvas units wide, so 90 right of its centre is (150 + 90) / 300 = 0.8,
    // which gives 8. The offset is multiplied by the scale factor because taps are given in screen
    // pixels.
    h.tap(*centre + engine::Vec2{canvas->scaleFactor() * 90, 0});  // 0.8 of the track
    EXPECT_FLOAT_EQ(slider->value(), 8);
    EXPECT_FLOAT_EQ(changed, 8);
    h.tap(*engine::ui::screenCenterOf(*h.find("Canvas/Panel/Sound")));
    // The tap turned the toggle on, which makes the check object active again.
    EXPECT_TRUE(h.find("Canvas/Panel/Sound/Check")->activeSelf());
}

// A label keeps the file and line its text was written at; a text code puts
// in later reads as written by code, unless it comes with its own origin.
TEST_F(UiSceneFile, LabelsKeepWhereTheirTextWasWritten) {
    ASSERT_TRUE(h.loadSceneText(R"(<scene name="SCENE_TEXTS">
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="Plain"><RectTransform/><Text text="Bienvenue"/></object>
    <object name="Rich"><RectTransform/>
      <RichText fontSize="20"
                text="Fermer"/></object>
  </object>
</scene>)"));
    auto* plain = get<engine::Text>("Canvas/Plain");
    auto* rich = get<engine::RichText>("Canvas/Rich");
    ASSERT_TRUE(plain->textOrigin());
    EXPECT_EQ(plain->textOrigin()->line, 3);
    EXPECT_NE(plain->textOrigin()->file.find("SCENE_TEXTS"), std::string::npos) << plain->textOrigin()->file;
    EXPECT_TRUE(plain->textOrigin()->conditions.empty());
    ASSERT_TRUE(rich->textOrigin());
    EXPECT_EQ(rich->textOrigin()->line, 5) << "the line of the element that writes it";

    plain->text = "Welcome";
    // Assigning to `text` drops the origin, which is then null, so callers must test it before
    // reading a file or line.
    EXPECT_EQ(plain->textOrigin(), nullptr);
    plain->setText("Willkommen", engine::Origin{"ui/accueil.xml", 12, {"DE"}});
    ASSERT_TRUE(plain->textOrigin());
    // place() joins the file and the line with a colon.
    EXPECT_EQ(plain->textOrigin()->place(), "ui/accueil.xml:12");
    EXPECT_EQ(plain->textOrigin()->conditions, std::vector<std::string>{"DE"});
    plain->text = "Willkommen!";
    // A plain assignment also drops an origin that was handed over through setText, so the old
    // place is not reported for the new words.
    EXPECT_EQ(plain->textOrigin(), nullptr);
}

// An unknown attribute does not stop the load: the scene is accepted, the log names the attribute
// and its line, and the button is still created.
TEST_F(UiSceneFile, UnknownUiFieldIsReportedWithItsLine) {
    ASSERT_TRUE(h.loadSceneText(R"(<scene name="S">
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="B"><RectTransform/><Button clickable="true"/></object>
  </object>
</scene>)"));
    // The element is on the third line of the text; the colons around the number keep another 3 in
    // the message from matching.
    EXPECT_TRUE(h.logged(":3:"));
    EXPECT_TRUE(h.logged("clickable"));
    EXPECT_NE(get<engine::Button>("Canvas/B"), nullptr);
}

}  // namespace
