// The media menu and its entries built from their documents, the tag-loaded
// panel (one archive, one instance, removed when its tags go), the text
// materials it re-binds, the exhibition's media and the menu button; bad
// content as one line each while the rest of the menu keeps working.
#include "media_test_support.h"

#include "fake_ui_hub.h"
#include "media/expo_media.h"
#include "media/hide_media_menu.h"
#include "media/panel.h"
#include "media/panel_media.h"
#include "media/panel_tag.h"
#include "platform/assets/material.h"
#include "platform/assets/shader.h"
#include "platform/assets/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"

using namespace Kovra;

namespace {

// One menu entry: a title, a text, two children named "Image" (the last wins).
constexpr const char* kEntry = R"(<prefab><object name="Entry">
  <RectTransform sizeDelta="300 200"/>
  <PanelMediaItem introTitre="#t" introText="#x"/>
  <object name="Image"><RectTransform/><Image/></object>
  <object name="Titre" id="t"><RectTransform/><RichText/></object>
  <object name="Text" id="x"><RectTransform/><RichText/></object>
  <object name="Image"><RectTransform/><Image/></object>
</object></prefab>)";

// Fixture for the tests that need the media scene base. A test writes its documents under expo/,
// calls loadMenu, runs a few frames and then reads the result through entries(). The later tests
// here use only the base and never load a menu.
class MediaMenu : public mediatest::MediaScene {
protected:
    void SetUp() override {
        MediaScene::SetUp();
        // The scene in loadMenu names this template as its mediaMenuItem, so it has to be on disk
        // before a test loads the menu.
        write("ui/entry.prefab", kEntry);
    }
    // The menu scene with the store holding `tags`.
    void loadMenu(const std::string& xmlPath) {
        // xmlPath is spliced between two raw strings into an attribute, so it must not hold a
        // double quote. A failed assertion here leaves only this helper, and the calling test
        // carries on. No frame is run, so callers step the engine themselves.
        ASSERT_TRUE(h().loadSceneText(R"(<scene name="SCENE_EXPOSITION">
          <object name="Managers"><TagManager/></object>
          <object name="Canvas"><Canvas renderMode="overlay"/><RectTransform/>
            <object name="Titre" id="it"><RectTransform/><RichText/></object>
            <object name="Intro" id="ix"><RectTransform/><RichText/></object>
            <object name="Menu"><RectTransform/>
              <PanelMedia xmlPath=")" +
                                      xmlPath + R"(" introTitre="#it" introText="#ix"
                          mediaMenuItem="content:ui/entry.prefab"/></object>
          </object></scene>)"));
    }
    // Looks at the direct children of the menu only and keeps their order, so an index here is a
    // position in the menu. The pointers are raw and must not be kept across another loadMenu.
    static std::vector<PanelMediaItem*> entries() {
        std::vector<PanelMediaItem*> out;
        for (const auto& c : engine::testing::findPath("Canvas/Menu")->children())
            if (auto* item = c->getComponent<PanelMediaItem>()) out.push_back(item);
        return out;
    }
    static std::string text(const engine::Ref<engine::RichText>& label) {
        return label ? label->text : "<none>";
    }
};

TEST_F(MediaMenu, BuildsOneEntryPerSelectedItemInDocumentOrderAndEachFillsItself) {
    // Three ways to list an item: without tags, with its own tag, and inside a tagged group. With
    // FR set, the first and third are taken, and the group leaves no entry of its own. pont.xml is
    // never written, so the clean problem list at the end also covers its not being read.
    write("expo/menu.xml", R"(<menu>
      <Introduction><Titre>L'[b]exposition[/b]</Titre><Text>Choisissez une salle.</Text></Introduction>
      <MenuMediaItem path="expo/herse.xml"/>
      <MenuMediaItem path="expo/pont.xml" tags="EN"/>
      <groupe tags="FR"><MenuMediaItem path="expo/tour.xml"/></groupe>
    </menu>)");
    // The title mixes an accented letter, which must become É, with an [i] tag, which must stay
    // lower case. The picture is called Herse while its archive is written as herse.
    write("expo/herse.xml", R"(<media><Titre>la herse é[i]t[/i]é</Titre><Text>Un [b]treuil[/b].</Text>
      <image>Herse</image></media>)");
    write("expo/tour.xml", "<media><Titre>la tour</Titre><image>tour</image></media>");
    // The two pictures differ in size, so the later check for 40 by 20 also proves that the first
    // entry got its own picture.
    writePicture("herse", 40, 20);
    writePicture("tour", 10, 30);
    loadMenu("expo/menu.xml");
    // The store belongs to the scene, so the tag is set after loadMenu. The frames come next,
    // because the choice of items depends on the tag.
    TagManager::instance->AddTag("langue", "FR");
    h().frames(3);

    EXPECT_EQ(PanelMedia::instance.get(),
              engine::testing::findPath("Canvas/Menu")->getComponent<PanelMedia>());
    EXPECT_EQ(engine::testing::findPath("Canvas/Titre")->getComponent<engine::RichText>()->text,
              "L'<b>exposition</b>");
    EXPECT_EQ(engine::testing::findPath("Canvas/Intro")->getComponent<engine::RichText>()->text,
              "Choisissez une salle.");
    const auto items = entries();
    // Fatal on purpose: the checks below index items[0] and items[1].
    ASSERT_EQ(items.size(), 2u) << "the English item is not taken";
    EXPECT_EQ(items[0]->xmlPath, "expo/herse.xml");
    EXPECT_EQ(items[1]->xmlPath, "expo/tour.xml");
    EXPECT_TRUE(h().logged("xml is expo/herse.xml"));
    EXPECT_TRUE(h().logged("media xml is expo/tour.xml"));

    EXPECT_EQ(text(items[0]->introTitre), "LA HERSE É<i>T</i>É")
        << "capitals, the markup tags left as they are";
    EXPECT_EQ(text(items[0]->introText), "Un <b>treuil</b>.");
    EXPECT_EQ(items[0]->xmlContent().name(), "media");
    // The picture is in the second child named "Image", with its proportions.
    const auto& children = items[0]->object().children();
    engine::Image* first = children[0]->getComponent<engine::Image>();
    engine::Image* second = children[3]->getComponent<engine::Image>();
    EXPECT_EQ(items[0]->image.get(), second);
    EXPECT_FALSE(first->sprite);
    ASSERT_TRUE(second->sprite);
    EXPECT_EQ(second->sprite->rect().size(), (engine::Vec2{40, 20})) << "the name is lower-cased";
    EXPECT_TRUE(second->preserveAspect);
    ASSERT_TRUE(items[0]->mediaItemArchive);
    EXPECT_EQ(Data360Manager::AssetToUnload.size(), 2u) << "both pictures go at the next scene load";
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

// One row of the table below: the files to write, then what the log and the menu must show.
struct BadMenu {
    std::string name;
    // Pairs of path and content, written in this order before the scene is loaded.
    std::vector<std::pair<std::string, std::string>> files;
    std::string line;    // the one line that names the fault
    std::size_t built;   // entries built all the same
    std::size_t filled;  // entries whose title was filled
};

// Each case reloads the whole scene with one fault in it. Where a fault concerns a single item,
// built and filled tell how far that item got.
TEST_F(MediaMenu, BadContentIsOneLineAndTheRestOfTheMenuStillShows) {
    const std::string good = "<media><Titre>ok</Titre><image>ok</image></media>";
    // An item without a path makes no entry, so built is 1. An item whose document is missing or
    // malformed still makes an entry with an empty title, so built is 2 and filled is 1. A missing
    // picture leaves the title alone, so both stay 1.
    const std::vector<BadMenu> cases = {
        {"missing menu document", {}, "expo/menu.xml", 0, 0},
        {"malformed menu", {{"expo/menu.xml", "<menu><Introduction></menu>"}}, "expo/menu.xml", 0, 0},
        {"menu without introduction",
         {{"expo/menu.xml", R"(<menu><MenuMediaItem path="expo/a.xml"/></menu>)"}, {"expo/a.xml", good}},
         "expo/menu.xml: the menu has no <Introduction>",
         1,
         1},
        {"item without a path",
         {{"expo/menu.xml",
           R"(<menu><Introduction/><MenuMediaItem/><MenuMediaItem path="expo/a.xml"/></menu>)"},
          {"expo/a.xml", good}},
         "a <MenuMediaItem> has no \"path\"",
         1,
         1},
        {"missing media document",
         {{"expo/menu.xml",
           R"(<menu><Introduction/><MenuMediaItem path="expo/gone.xml"/><MenuMediaItem path="expo/a.xml"/></menu>)"},
          {"expo/a.xml", good}},
         "expo/gone.xml",
         2,
         1},
        {"malformed media document",
         {{"expo/menu.xml",
           R"(<menu><Introduction/><MenuMediaItem path="expo/b.xml"/><MenuMediaItem path="expo/a.xml"/></menu>)"},
          {"expo/b.xml", "<media><Titre>x</media>"},
          {"expo/a.xml", good}},
         "expo/b.xml",
         2,
         1},
        {"media without a picture",
         {{"expo/menu.xml", R"(<menu><Introduction/><MenuMediaItem path="expo/c.xml"/></menu>)"},
          {"expo/c.xml", "<media><Titre>sans image</Titre></media>"}},
         "expo/c.xml: the media has no <image>",
         1,
         1},
        {"missing picture archive",
         {{"expo/menu.xml", R"(<menu><Introduction/><MenuMediaItem path="expo/d.xml"/></menu>)"},
          {"expo/d.xml", "<media><Titre>perdue</Titre><image>perdue</image></media>"}},
         "image/perdue",
         1,
         1},
    };
    // Written once for all cases, since the loop clears only the expo directory.
    writePicture("ok");
    for (const BadMenu& c : cases) {
        SCOPED_TRACE(c.name);
        // Documents of the previous case must not serve this one. On the first pass the directory
        // may not exist, which remove_all accepts.
        std::filesystem::remove_all(std::filesystem::path(dir_.path()) / "expo");
        for (const auto& [path, text] : c.files) write(path, text);
        // Cleared before the load, so the count below covers this case only.
        engine::log::clearCapture();
        loadMenu("expo/menu.xml");
        h().frames(3);
        // One line naming the fault, besides the menu's own "xml is" lines.
        int said = 0;
        // The search is for a part of the line, and the progress lines name the same path: "media
        // xml is expo/gone.xml" also contains "expo/gone.xml". Counting them would give more than
        // one for a single fault.
        for (const auto& l : engine::log::captured())
            if (l.text.find(c.line) != std::string::npos && !l.text.starts_with("xml is ") &&
                !l.text.starts_with("media xml is "))
                ++said;
        EXPECT_EQ(said, 1) << c.line;
        const auto items = entries();
        EXPECT_EQ(items.size(), c.built);
        std::size_t filled = 0;
        for (auto* item : items) filled += text(item->introTitre) != "" ? 1 : 0;
        EXPECT_EQ(filled, c.filled);
    }
}

TEST_F(MediaMenu, TheDocumentsIssuesAreReturnedWithTheirLines) {
    write("expo/menu.xml", "<menu>\n<MenuMediaItem/>\n<MenuMediaItem path=\"expo/c.xml\"/></menu>");
    write("expo/c.xml", "<media><Titre>sans image</Titre></media>");
    loadMenu("expo/menu.xml");
    h().frames(3);
    auto* menu = engine::testing::findPath("Canvas/Menu")->getComponent<PanelMedia>();
    using L = engine::log::Level;
    EXPECT_EQ(
        menu->lastRead.issues,
        (std::vector<engine::ReadIssue>{
            {"expo/menu.xml", 0, "the menu has no <Introduction>; its entries are still shown", L::Error},
            {"expo/menu.xml", 2, "a <MenuMediaItem> has no \"path\"; it is left out", L::Error}}));
    // The item without a path makes no entry, so items[0] is the one for c.xml. Its issue is kept
    // on the entry and not in the menu's list, which holds the menu document's own faults.
    const auto items = entries();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->lastRead.issues,
              (std::vector<engine::ReadIssue>{
                  {"expo/c.xml", 0, "the media has no <image>; its entry shows no picture", L::Error}}));
}

// Fixture with one PanelTag watching two tags, separated by a semicolon. No archive is written
// during set-up, so each test decides whether and when the panel can be found.
class PanelTags : public mediatest::MediaScene {
protected:
    void SetUp() override {
        MediaScene::SetUp();
        ASSERT_TRUE(h().loadSceneText(R"(<scene name="S">
          <object name="Managers"><TagManager/></object>
          <object name="PlanDuChateau"><PanelTag tags="plan;planEpoque"/></object></scene>)"));
        // One frame lets the new scene start before a test changes any tag.
        h().frames(1);
        panelTag_ = engine::testing::findPath("PlanDuChateau")->getComponent<PanelTag>();
    }
    void writePanel() {
        // Two spellings of the object's name are needed: the archive path is lower case, while the
        // template inside keeps the capitals of PlanDuChateau.
        writeArchive("Panel/planduchateau",
                     {{"PlanDuChateau.prefab",
                       R"(<prefab><object name="Plan"><RichText text="Le plan"/></object></prefab>)"}});
    }
    static TagManager& store() { return *TagManager::instance; }
    PanelTag* panelTag_ = nullptr;
};

TEST_F(PanelTags, ATagLoadsThePanelOnceAndItsRemovalTakesThePanelAway) {
    writePanel();
    store().AddTag("plan");
    // No frame is run after AddTag: the panel has to be there as soon as the tag is set.
    ASSERT_TRUE(panelTag_->panel);
    EXPECT_EQ(panelTag_->panel->name, "Plan")
        << "the template named as the object is, from the lower-cased archive";
    EXPECT_EQ(panelTag_->panel->parent(), &panelTag_->object());
    EXPECT_TRUE(h().logged("activing panel"));
    EXPECT_TRUE(h().logged("calling reapply"));
    ASSERT_EQ(Data360Manager::AssetToUnload.size(), 1u);
    // Kept only to compare addresses: a panel rebuilt in between would show up as a different
    // instance.
    engine::SceneObject* first = panelTag_->panel.get();

    // A second watched tag, and a refresh while the tag stays: the same panel.
    store().AddTag("planEpoque");
    // Neither name is on the panel's list, so this change in the store must leave the panel as it
    // is.
    store().AddTag("epoque", "epoque2");
    panelTag_->Refresh();
    EXPECT_EQ(panelTag_->panel.get(), first);
    EXPECT_EQ(panelTag_->object().children().size(), 1u);
    EXPECT_EQ(Data360Manager::AssetToUnload.size(), 1u) << "the archive is not opened twice";

    store().RemoveTag("plan");
    EXPECT_EQ(panelTag_->panel.get(), first) << "one tag is still set";
    store().RemoveTag("planEpoque");
    EXPECT_FALSE(panelTag_->panel);
    // The reference is empty at once, but the object leaves the children only after a frame, so
    // the count is checked after this step.
    h().frames(1);
    EXPECT_EQ(panelTag_->object().children().size(), 0u) << "off() removes the panel";

    store().AddTag("plan");
    ASSERT_TRUE(panelTag_->panel);
    EXPECT_EQ(Data360Manager::AssetToUnload.size(), 1u) << "the same archive serves again";
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

// Two tags and a refresh give three occasions to look for the archive, yet only one line is
// expected. The failure is remembered while a tag is set, and the search starts again once the
// tags have gone and come back.
TEST_F(PanelTags, AMissingArchiveIsOneLineUntilTheTagsComeBack) {
    store().AddTag("plan");
    store().AddTag("planEpoque");
    panelTag_->Refresh();
    EXPECT_FALSE(panelTag_->panel);
    EXPECT_EQ(h().countLogged("Panel/planduchateau"), 1);
    store().RemoveTags({"plan", "planEpoque"});  // off() must not fail
    // The archive appears only after the failed search, so the panel below proves a fresh look at
    // the disk.
    writePanel();
    store().AddTag("plan");
    EXPECT_TRUE(panelTag_->panel) << "the panel comes once the archive is there";
}

TEST_F(PanelTags, ReapplyGivesTextMaterialsTheAppsShaderOfTheSameName) {
    // own and foreign share a name but only own is registered. The test therefore compares
    // addresses, as a comparison of names could not tell whether the material was re-bound.
    auto own = engine::Shaders::registerShader("TextMeshPro/Distance Field", 3000);
    auto foreign = std::make_shared<engine::Shader>("TextMeshPro/Distance Field", 3000);
    auto unknown = std::make_shared<engine::Shader>("Custom/Gone", 3000);
    auto known = std::make_shared<engine::Material>("known", foreign);
    auto lost = std::make_shared<engine::Material>("lost", unknown);
    engine::SceneObject* root = engine::SceneObject::create("Root");
    engine::SceneObject* hidden = engine::SceneObject::create("Hidden", root);
    // A search limited to active objects would miss this label and leave its materials on the
    // foreign shader.
    hidden->setActive(false);
    auto* label = hidden->addComponent<engine::RichText>();
    // The null entry checks that an empty material slot is passed over without stopping the work
    // on the others.
    label->fontSharedMaterials = {known, lost, nullptr};
    PanelTag::ReapplyShaders(root);
    EXPECT_EQ(known->shader().get(), own.get()) << "inactive labels too";
    EXPECT_EQ(lost->shader().get(), unknown.get()) << "kept when the app has none";
    EXPECT_EQ(h().countLogged("Shader Custom/Gone not found!"), 1);
}

TEST_F(MediaMenu, TheExhibitionMakesItsMediaCurrentAndOtherPlacesLeaveItAlone) {
    for (int poi : {7, 3}) {
        SCOPED_TRACE(poi);
        // Reset on each pass; otherwise the media set for 7 would still be current when 3 expects
        // none.
        LegacyPlayer::currentPlayingMedia = nullptr;
        // Set before the load, because no frame follows: the media is expected to be current by
        // the time loading returns.
        Data360Manager::POInum = poi;
        ASSERT_TRUE(h().loadSceneText(R"(<scene name="SCENE_EXPOSITION"><object name="Expo">
          <ExpoMedia><media audioName="expo_accueil" texte="Bienvenue" mediaType="AUDIO"/></ExpoMedia>
          </object></scene>)"));
        auto* expo = engine::testing::findPath("Expo")->getComponent<ExpoMedia>();
        ASSERT_TRUE(expo && expo->media);
        EXPECT_EQ(expo->media->audioName, "expo_accueil");
        if (poi == 7)
            EXPECT_EQ(LegacyPlayer::currentPlayingMedia, expo->media) << "the very record, not a copy";
        else
            EXPECT_EQ(LegacyPlayer::currentPlayingMedia, nullptr);
    }
}

// The same button is tapped before and after a hub exists, so the hub must be looked up at the tap
// and not once at creation. The single request at the end shows that the first tap was not saved
// up for later.
TEST_F(MediaMenu, TheMenuButtonAsksTheHubAndABareScenesaysSo) {
    auto* button = engine::SceneObject::create("MediaButton")->addComponent<HideMediaMenu>();
    engine::PointerEvent e;
    button->onTap(e);
    EXPECT_TRUE(h().logged("no UI hub serves this scene: the media menu is not shown"));
    auto* hub = engine::SceneObject::create("Hub")->addComponent<vestige::testing::FakeUiHub>();
    button->onTap(e);
    EXPECT_EQ(hub->requests, std::vector<std::string>{"ShowOrHideMediaMenu"});
}

TEST_F(MediaMenu, APanelThatDoesNotRebuildItselfSaysSo) {
    // A plain Panel, with no derived class to supply a rebuild. Refresh must then report it once,
    // under the name of the object that carries it.
    auto* panel = engine::SceneObject::create("Vide")->addComponent<Panel>();
    panel->Refresh();
    EXPECT_EQ(h().countLogged("the panel Vide cannot rebuild itself"), 1);
}

}  // namespace
