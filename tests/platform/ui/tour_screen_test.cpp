// The tour lines that look at the screen as the visitor sees it: the texts
// drawn now (tap-text, expect-shown, expect-not-shown, log-texts), what a tap
// would reach first (expect-on-top), what a canvas group fades out
// (expect-visible), and paths that tell apart siblings of the same name.
#include "platform/engine/log.h"
#include "platform/headless/tour.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

#include <string>
#include <vector>

namespace {

struct Taps : engine::Behaviour, engine::TapHandler {
    int count = 0;
    void onTap(engine::PointerEvent&) override { ++count; }
};

class TourScreenTest : public uitest::UiTest {
protected:
    bool play(const std::string& script) { return engine::Tour::runText(script, "screen.tour", h.input()); }
    // The first error line of the last failed tour.
    std::string failure() const {
        for (const auto& l : h.log())
            if (l.level == engine::log::Level::Error) return l.text;
        return {};
    }
};

// Overlay canvas 1920x1080 at scale 1: two menu entries of the same name with
// labels, a faded panel, a panel out of the screen, a cover over one button,
// and a label of two lines.
const char* kScreen = R"(<scene name="S">
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="List">
      <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" sizeDelta="600 400"/>
      <object name="Entry">
        <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="0 0" sizeDelta="600 100"/>
        <Image/>
        <object name="Label"><RectTransform anchorMin="0 0" anchorMax="1 1"/>
          <Text text="THE GATE" raycastTarget="false"/></object>
      </object>
      <object name="Entry">
        <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="0 200" sizeDelta="600 100"/>
        <Image/>
        <object name="Label"><RectTransform anchorMin="0 0" anchorMax="1 1"/>
          <RichText text="THE KEEP" raycastTarget="false"/></object>
      </object>
    </object>
    <object name="Faded">
      <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="800 0" sizeDelta="300 100"/>
      <CanvasGroup alpha="0"/>
      <object name="Label"><RectTransform anchorMin="0 0" anchorMax="1 1"/><Text text="Fermer"/></object>
    </object>
    <object name="Away">
      <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="3000 0" sizeDelta="300 100"/>
      <Text text="Fermer"/>
    </object>
    <object name="Lines">
      <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="800 600" sizeDelta="600 200"/>
      <Text text="Bravo !&#10;Two lines, &quot;quoted&quot;"/>
    </object>
    <object name="Button">
      <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="1500 0" sizeDelta="200 100"/>
      <Image/>
      <object name="Label"><RectTransform anchorMin="0 0" anchorMax="1 1"/>
        <Text text="Close" raycastTarget="false"/></object>
    </object>
    <object name="Cover">
      <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="1400 0" sizeDelta="250 100"/>
      <Image/>
    </object>
  </object>
</scene>)";

// "Name[N]" is the N-th sibling of that name; a plain name is the first one
// under which the rest of the path exists.
TEST_F(TourScreenTest, APathTellsApartSiblingsOfTheSameName) {
    load(kScreen);
    engine::SceneObject* second = h.find("Canvas/List/Entry[2]");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->children().front()->getComponent<engine::RichText>()->text, "THE KEEP");
    EXPECT_EQ(h.find("Canvas/List/Entry"), h.find("Canvas/List/Entry[1]"));
    EXPECT_EQ(h.find("Canvas/List/Entry[3]"), nullptr);
    EXPECT_EQ(h.find("Canvas/List/Entry[0]"), nullptr);
    EXPECT_EQ(h.find("Canvas/List/Entry[x]"), nullptr);
    EXPECT_EQ(h.find("Canvas[1]/List/Entry[2]/Label"), second->children().front().get());
    EXPECT_TRUE(
        play("expect-active Canvas/List/Entry[2]/Label true\nexpect-active Canvas/List/Entry[3] false\n"));
}

// The texts on screen: drawn, not faded out by a canvas group, not off the
// screen; quotes take \n, \" and \\.
TEST_F(TourScreenTest, ShownTextsAreTheOnesTheVisitorSees) {
    load(kScreen);
    EXPECT_TRUE(
        play("expect-shown \"THE GATE\"\nexpect-shown \"THE KEEP\"\n"
             "expect-not-shown Fermer\nexpect-not-shown \"THE\"\n"
             "expect-shown \"Bravo !\\nTwo lines, \\\"quoted\\\"\"\n"));
    h.clearLog();
    EXPECT_FALSE(play("expect-not-shown \"THE KEEP\"\n"));
    EXPECT_NE(failure().find("\"THE KEEP\" is shown at Canvas/List/Entry[2]/Label"), std::string::npos)
        << failure();
    h.clearLog();
    EXPECT_FALSE(play("expect-shown Fermer\n"));
    EXPECT_NE(failure().find("screen.tour:1: no text on screen shows \"Fermer\""), std::string::npos)
        << failure();

    // log-texts writes each one as a line of a tour would name it.
    h.clearLog();
    ASSERT_TRUE(play("log-texts\n"));
    EXPECT_TRUE(h.logged("text Canvas/List/Entry[1]/Label \"THE GATE\" at 300,50"));
    EXPECT_TRUE(h.logged("text Canvas/Lines \"Bravo !\\nTwo lines, \\\"quoted\\\"\""));
    EXPECT_FALSE(h.logged("text Canvas/Faded"));
    EXPECT_FALSE(h.logged("text Canvas/Away"));
}

// tap-text taps the label that shows the text, and only when exactly one does.
TEST_F(TourScreenTest, TapTextTapsTheOneLabelThatShowsIt) {
    load(kScreen);
    auto* gate = h.find("Canvas/List/Entry[1]")->addComponent<Taps>();
    auto* keep = h.find("Canvas/List/Entry[2]")->addComponent<Taps>();
    ASSERT_TRUE(play("tap-text \"THE KEEP\"\n"));
    EXPECT_EQ(keep->count, 1);
    EXPECT_EQ(gate->count, 0);

    h.find("Canvas/List/Entry[1]/Label")->getComponent<engine::Text>()->text = "THE KEEP";
    for (const char* bad : {"tap-text \"THE KEEP\"", "tap-text Fermer", "tap-text \"THE\""}) {
        h.clearLog();
        EXPECT_FALSE(play(std::string(bad) + "\n")) << bad;
    }
    h.clearLog();
    EXPECT_FALSE(play("tap-text \"THE KEEP\"\n"));
    EXPECT_NE(failure().find(
                  "several texts show \"THE KEEP\": Canvas/List/Entry[1]/Label Canvas/List/Entry[2]/Label"),
              std::string::npos)
        << failure();
    EXPECT_EQ(keep->count, 1);
    EXPECT_EQ(gate->count, 0);
}

// expect-on-top: what a tap at the object's centre reaches first.
TEST_F(TourScreenTest, OnTopNamesWhatCoversAnObject) {
    load(kScreen);
    EXPECT_TRUE(play("expect-on-top Canvas/List/Entry[2]\nexpect-on-top Canvas/Cover\n"));
    h.clearLog();
    EXPECT_FALSE(play("expect-on-top Canvas/Button\n"));
    EXPECT_NE(failure().find("Canvas/Button is covered at its centre by Canvas/Cover"), std::string::npos)
        << failure();
    h.clearLog();
    ASSERT_TRUE(play("log-hits Canvas/Button\n"));
    EXPECT_TRUE(h.logged("hit Canvas/Cover"));
    EXPECT_TRUE(h.logged("hit Canvas/Button"));
    for (const char* bad : {"expect-on-top Canvas/Nowhere", "expect-on-top 10,10"}) {
        h.clearLog();
        EXPECT_FALSE(play(std::string(bad) + "\n")) << bad;
    }
}

// expect-visible: active and not faded out by the canvas groups above.
TEST_F(TourScreenTest, VisibleMeansActiveAndNotFadedOut) {
    load(kScreen);
    EXPECT_TRUE(
        play("expect-visible Canvas/List true\nexpect-visible Canvas/Faded false\n"
             "expect-visible Canvas/Faded/Label false\nexpect-visible Canvas/Nowhere false\n"));
    h.find("Canvas/List")->setActive(false);
    EXPECT_TRUE(play("expect-visible Canvas/List/Entry false\n"));
    h.clearLog();
    EXPECT_FALSE(play("expect-visible Canvas/Faded true\n"));
    EXPECT_NE(failure().find("Canvas/Faded is not visible"), std::string::npos) << failure();
}

}  // namespace
