// The slideshows: the panel that shows slide "diapoNum" of its content and
// tells the scene where the visitor is ("diapoLimit_"), and the carousel of
// the legacy media with its pages, its labels and its limits; the hub's
// slideshow commands that open and close them.
#include "core/data360_manager.h"
#include "core/legacy_player.h"
#include "core/tag_manager.h"
#include "core/ui_hub.h"
#include "core/xml_element.h"
#include "content/xml_functions.h"
#include "media/diapo.h"
#include "media/on_click_functions.h"
#include "media/panel_media.h"
#include "media/register_media_types.h"
#include "media/slideshow_carousel.h"
#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/headless/harness.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "content_harness.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kovra::Diapo;
using Kovra::TagManager;

// Makes a w by h PNG in memory for the archives that the tests write. Each byte of each pixel is
// 200, so two pictures of one size are identical and the tests tell them apart by sprite name or
// by pointer, not by their pixels.
std::vector<std::uint8_t> png(int w, int h) {
    engine::image::Image img;
    img.width = w;
    img.height = h;
    // Four bytes per pixel: an 8 by 4 picture takes 128. The cast comes first so that the product
    // is computed as size_t and not as int.
    img.rgba.assign(std::size_t(w) * h * 4, 200);
    return engine::image::encodePng(img);
}

// Shared ground for the panel and carousel tests: a temporary content folder and a harness that
// reads from it. No scene is loaded here, because each group of tests brings its own.
class Slideshows : public ::testing::Test {
protected:
    // The media types are registered before a test loads a scene, since the scene texts name
    // components such as Diapo. The folders are those the tests write to: image for slide
    // archives, Diapo for the carousel's archive, ui for its prefabs.
    void SetUp() override {
        harness_ = vestige::testing::contentHarness(dir_.path());
        registerMediaTypes();
        std::filesystem::create_directories(dir_.file("image"));
        std::filesystem::create_directories(dir_.file("Diapo"));
        std::filesystem::create_directories(dir_.file("ui"));
    }
    // The harness goes first, then the assets. Loaded assets are static state and would otherwise
    // outlive the test, while the next one works in a different temporary folder.
    void TearDown() override {
        harness_.reset();
        engine::Assets::unloadEverything();
    }
    // A missing key reads as "(none)", which differs from "none", the value that the panel really
    // stores for a slide in the middle.
    std::string tag(const std::string& key) {
        const std::string* v = TagManager::instance->tagDictionary().find(key);
        return v ? *v : "(none)";
    }
    // The tests call this again and again for "diapoNum" and count on the new value replacing the
    // old one.
    void setTag(const std::string& key, const std::string& value) {
        TagManager::instance->AddTag(key, value);
    }

    // Declared before the harness, so it is destroyed after it and the content folder outlives
    // whatever reads from it.
    vestige::testing::TempDir dir_;
    std::unique_ptr<engine::testing::Harness> harness_;
};

// --- the slideshow panel ---

const char* kPanelScene = R"(
<scene name="Slides">
  <object name="Managers"><TagManager/></object>
  <object name="Canvas">
    <Canvas renderMode="overlay" referenceResolution="1920 1080"/>
    <RectTransform anchorMin="0 0" anchorMax="1 1"/>
    <object name="Panel">
      <RectTransform/>
      <Diapo diapoImage="#picture/Image" titre="#titre/RichText" legende="#legende/RichText"
             description="#description/RichText"/>
      <object name="Picture" id="picture"><RectTransform/><Image/></object>
      <object name="Texts">
        <RectTransform anchoredPosition="40 -20" sizeDelta="600 300"/>
        <VerticalLayoutGroup/>
        <object name="Titre" id="titre"><RectTransform/><RichText/></object>
        <object name="Legende" id="legende"><RectTransform/><RichText/></object>
        <object name="Description" id="description"><RectTransform/><RichText/></object>
      </object>
    </object>
  </object>
</scene>)";

// Builds content with n slides whose pictures are named Slide1 to Slide followed by n. The numbers
// start at 1, as "diapoNum" does.
std::string slides(int n) {
    std::string x = "<Diapo_>";
    for (int i = 1; i <= n; ++i) x += "<Diapo><image>Slide" + std::to_string(i) + "</image></Diapo>";
    return x + "</Diapo_>";
}

// The case of a single slide is decided before first and last: slide 1 of 1 is both, yet the tag
// says OnlyOneImageInDiapo.
TEST_F(Slideshows, TheLimitTagTellsWhereTheVisitorIsAndAOneSlideShowIsNeverFirst) {
    ASSERT_TRUE(harness_->loadSceneText(kPanelScene));
    harness_->frames(1);
    Diapo* panel = Diapo::instance.get();
    ASSERT_NE(panel, nullptr);
    // The archives have lower-case names while slides() writes a capital S, so the panel finds
    // them by lower-casing the name in the content. Five are enough for the largest case.
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(engine::assets::writeArchive(dir_.file("image/slide" + std::to_string(i)),
                                                 {{"slide" + std::to_string(i) + ".png", png(8, 4)}}));
    struct Case {
        int count;
        std::string num;
        std::string limit;
    };
    // Slide 4 of 1 falls back to the one slide there is. Slide 3 of 5 has neighbours on both sides
    // and stores the word "none", so the tag does not keep the limit of the slide before. With two
    // slides there is no middle: 2 of 2 is the last.
    const std::vector<Case> cases = {
        {1, "1", "OnlyOneImageInDiapo"},
        {1, "4", "OnlyOneImageInDiapo"},
        {5, "1", "FirstDiapo"},
        {5, "5", "LastDiapo"},
        {5, "3", "none"},
        {2, "2", "LastDiapo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " slides, diapoNum " + c.num);
        // The content and the tag are both in place before Refresh, which works out the count, the
        // slide and the limit from them.
        panel->setXmlContent(
            Kovra::XElement::root(Kovra::XMLfunctions::parseDocument(slides(c.count), "test")));
        setTag("diapoNum", c.num);
        panel->Refresh();
        // The count comes from the content and not from the tag: for the case 1, "4" it stays 1.
        EXPECT_EQ(panel->diapoCount, c.count);
        EXPECT_EQ(tag("diapoLimit_"), c.limit);
    }
}

// Two slides are shown one after the other on one panel. The second has fewer texts than the
// first, so anything left over from the first would be seen.
TEST_F(Slideshows, EachSlideShowsItsLowerCasedPictureAndOnlyItsOwnTexts) {
    ASSERT_TRUE(harness_->loadSceneText(kPanelScene));
    harness_->frames(1);
    Diapo* panel = Diapo::instance.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(harness_->logged("diapo instance is initialised "));
    // The values are the anchoredPosition of Texts in the scene. The panel is only given the
    // labels, so it finds the block around them itself and remembers its place at start.
    EXPECT_EQ(panel->initialRectPos_x, 40);
    EXPECT_EQ(panel->initialRectPos_y, -20);
    // An archive lies in image under the lower-cased picture name, without an extension, and holds
    // the PNG of that name. One picture is wide and one tall, so the proportions differ between
    // the slides.
    ASSERT_TRUE(engine::assets::writeArchive(dir_.file("image/herse"), {{"herse.png", png(8, 4)}}));
    ASSERT_TRUE(engine::assets::writeArchive(dir_.file("image/pont"), {{"pont.png", png(4, 8)}}));
    panel->setXmlContent(Kovra::XElement::root(Kovra::XMLfunctions::parseDocument(
        "<Diapo_><Diapo><image>Herse</image><Titre>La herse</Titre><Legende>[i]vers 1250[/i]</Legende>"
        "<Description>Une grille</Description></Diapo>"
        "<Diapo><image>PONT</image><Titre>Le pont</Titre></Diapo></Diapo_>",
        "test")));
    setTag("diapoNum", "1");
    panel->Refresh();
    auto* picture = harness_->find("Canvas/Panel/Picture")->getComponent<engine::Image>();
    // Fatal on failure, because the next line reads through the sprite.
    ASSERT_TRUE(picture->sprite);
    EXPECT_EQ(picture->sprite->name(), "herse");
    EXPECT_TRUE(picture->preserveAspect);
    // Square brackets carry the markup through the XML without becoming elements. The panel turns
    // [i] into <i>, which the rich text label understands.
    EXPECT_EQ(panel->legende->text, "<i>vers 1250</i>");
    // A copy of the panel's handle to the first picture. It does not keep the asset alive: once
    // the second slide has unloaded the first archive, this copy tests false too.
    const auto first = panel->curentDiapoAsset;

    // The block of texts is put back where it was before each slide.
    harness_->find("Canvas/Panel/Texts")->rectTransform()->anchoredPosition = {0, 0};
    // The block has just been moved to 0, 0, so the 40 read after this Refresh can only have been
    // written back by the panel.
    setTag("diapoNum", "2");
    panel->Refresh();
    EXPECT_EQ(picture->sprite->name(), "pont");
    EXPECT_FALSE(first) << "the picture before is unloaded with its archive";
    EXPECT_EQ(panel->titre->text, "Le pont");
    EXPECT_EQ(panel->description->text, "") << "a slide without a description shows none, not the one before";
    EXPECT_EQ(panel->legende->text, "");
    EXPECT_EQ(harness_->find("Canvas/Panel/Texts")->rectTransform()->anchoredPosition.x, 40);
    // One entry for each of the two slides shown, although the first picture is already gone. The
    // list is static, so the count also needs it to be empty when the test begins.
    EXPECT_EQ(Data360Manager::AssetToUnload.size(), 2u) << "released at the next scene load";
}

// Uses the panel scene with three pieces of text replaced, so a change to kPanelScene must keep
// the searched strings word for word.
TEST_F(Slideshows, ATapOnTheSlideShowsItFullScreenInProportionAndSaysSoByTag) {
    std::string scene = kPanelScene;
    // 34 is the length of the searched text, and the two must change together. If the text is not
    // found, find gives npos and replace throws std::out_of_range, so a changed scene text does
    // not pass unnoticed.
    scene.replace(scene.find(R"(<Diapo diapoImage="#picture/Image")"), 34,
                  R"(<Diapo fullScreenImage="#full/Image" diapoImage="#picture/Image")");
    // The picture gets the component that answers the tap. Full comes after Picture and would lie
    // above it, so raycastTarget is off to let the tap through to the picture.
    scene.replace(
        scene.find(R"(<object name="Picture" id="picture"><RectTransform/><Image/></object>)"), 70,
        R"(<object name="Picture" id="picture"><RectTransform/><Image/><ShowImageFullScreen/></object>
      <object name="Full" id="full"><RectTransform/><Image raycastTarget="false"/></object>)");
    // A length of zero inserts without removing anything. The tap below reaches the picture
    // through this event system, which the panel scene lacks.
    scene.replace(scene.find("<object name=\"Canvas\">"), 0,
                  "<object name=\"EventSystem\"><EventSystem/></object>\n  ");
    ASSERT_TRUE(harness_->loadSceneText(scene));
    harness_->frames(1);
    ASSERT_TRUE(engine::assets::writeArchive(dir_.file("image/herse"), {{"herse.png", png(8, 4)}}));
    Diapo::instance->setXmlContent(Kovra::XElement::root(
        Kovra::XMLfunctions::parseDocument("<Diapo_><Diapo><image>herse</image></Diapo></Diapo_>", "test")));
    setTag("diapoNum", "1");
    Diapo::instance->Refresh();
    harness_->tap("Canvas/Panel/Picture");
    auto* full = harness_->find("Canvas/Panel/Full")->getComponent<engine::Image>();
    ASSERT_TRUE(full->sprite);
    EXPECT_EQ(full->sprite->name(), "herse");
    EXPECT_TRUE(full->preserveAspect);
    // Looks for the value under whichever key it is stored, so the name of the key is not part of
    // this check.
    EXPECT_TRUE(TagManager::instance->tagDictionary().containsValue("ImageFullScreen"));
}

// Five bad requests run on the same panel, then a good one, to show that none of them leaves it
// stuck.
TEST_F(Slideshows, ABrokenSlideNumberOrAMissingPictureIsOneLineAndThePanelGoesOn) {
    ASSERT_TRUE(harness_->loadSceneText(kPanelScene));
    harness_->frames(1);
    Diapo* panel = Diapo::instance.get();
    ASSERT_TRUE(engine::assets::writeArchive(dir_.file("image/slide1"), {{"slide1.png", png(8, 4)}}));
    ASSERT_TRUE(engine::assets::writeArchive(dir_.file("image/slide2"), {{"slide2.png", png(8, 4)}}));
    // Slides 1 and 2 have archives, slide 3 names one that does not exist and slide 4 has no image
    // element. The root is called D here: its name does not matter to the panel.
    panel->setXmlContent(Kovra::XElement::root(Kovra::XMLfunctions::parseDocument(
        "<D><Diapo><image>slide1</image></Diapo><Diapo><image>slide2</image></Diapo>"
        "<Diapo><image>absent</image></Diapo><Diapo><Titre>sans image</Titre></Diapo></D>",
        "test")));
    struct Case {
        std::string num;
        std::string line;   // what the log says, in part
        std::string limit;  // the slide shown instead
    };
    // "deux" is no number and gives slide 1. "9" is cut down to 4, the last, and "0" is raised to
    // 1. "3" and "4" are valid numbers whose picture fails, and the limit tag is still set from
    // the number: 3 of 4 is "none", 4 of 4 is LastDiapo.
    const std::vector<Case> cases = {
        {"deux", "the first slide is shown", "FirstDiapo"},
        {"9", "the nearest one is shown", "LastDiapo"},
        {"0", "the nearest one is shown", "FirstDiapo"},
        {"3", "image/absent", "none"},
        {"4", "names no picture", "LastDiapo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        // "9" and "0" expect the same words, so without clearing, the second could match the line
        // of the first.
        harness_->clearLog();
        setTag("diapoNum", c.num);
        panel->Refresh();
        EXPECT_TRUE(harness_->logged(c.line));
        EXPECT_EQ(tag("diapoLimit_"), c.limit);
    }
    setTag("diapoNum", "2");
    panel->Refresh();
    EXPECT_EQ(harness_->find("Canvas/Panel/Picture")->getComponent<engine::Image>()->sprite->name(),
              "slide2");
}

TEST_F(Slideshows, TheContentsIssuesAreReturnedWithTheirLines) {
    ASSERT_TRUE(harness_->loadSceneText(kPanelScene));
    harness_->frames(1);
    Diapo* panel = Diapo::instance.get();
    panel->setXmlContent(Kovra::XElement::root(Kovra::XMLfunctions::parseDocument(
        "<D>\n<Diapo><image>slide1</image></Diapo>\n<Diapo>\n<Titre>sans image</Titre></Diapo>\n"
        "<Diapo><image></image></Diapo></D>",
        "expo/diapo.xml")));
    using L = engine::log::Level;
    const std::pair<std::string, engine::ReadIssue> cases[] = {
        {"2", {"expo/diapo.xml", 3, "slide 2 of the slideshow Panel names no picture (\"image\")", L::Error}},
        {"3", {"expo/diapo.xml", 5, "slide 3 of the slideshow Panel names an empty picture", L::Error}},
    };
    for (const auto& [num, issue] : cases) {
        SCOPED_TRACE(num);
        harness_->clearLog();
        setTag("diapoNum", num);
        panel->Refresh();
        // Equality with a list of one shows that each Refresh starts the list afresh: slide 3 does
        // not carry the issue of slide 2 along.
        EXPECT_EQ(panel->lastRead.issues, std::vector<engine::ReadIssue>{issue});
        // The same issue also reaches the log, once, in the form that formatIssue gives it.
        EXPECT_EQ(harness_->countLogged(engine::formatIssue(issue)), 1);
    }
    // Content without slides is a warning at the root's line, not an error. "diapoNum" is still
    // "3" here and brings no second issue, so the lack of slides is settled before the number
    // matters.
    panel->setXmlContent(
        Kovra::XElement::root(Kovra::XMLfunctions::parseDocument("<D>\n<Autre/></D>", "expo/vide.xml")));
    panel->Refresh();
    EXPECT_EQ(panel->lastRead.issues,
              (std::vector<engine::ReadIssue>{
                  {"expo/vide.xml", 1, "the slideshow Panel has no slide (\"Diapo\") to show", L::Warning}}));
}

// A media menu entry as the menu builds it: an XML-bound object holding the
// entry's document, with initDiapo on its button.
class Entry : public Kovra::XMLObject {};

// The button is handed nothing: initDiapo takes the document from the XML object above it and
// gives it to the panel.
TEST_F(Slideshows, AMenuEntryHandsItsSlidesToThePanel) {
    ASSERT_TRUE(harness_->loadSceneText(kPanelScene));
    harness_->frames(1);
    Diapo* panel = Diapo::instance.get();
    engine::SceneObject* entry = engine::SceneObject::create("Entry");
    entry->addComponent<Entry>()->setXmlContent(Kovra::XElement::root(
        Kovra::XMLfunctions::parseDocument("<Item><Diapo><image>a</image></Diapo></Item>", "test")));
    // The button is a child of Entry and has no document of its own, as in the menu.
    auto* button = engine::SceneObject::create("Button", entry)->addComponent<Kovra::initDiapo>();
    button->initializeDiapo();
    ASSERT_TRUE(panel->xmlContent());
    // The root's name tells which document the panel holds now.
    EXPECT_EQ(panel->xmlContent().name(), "Item");

    // An entry without a document leaves the panel's content as it was.
    auto* empty = engine::SceneObject::create("Empty")->addComponent<Kovra::initDiapo>();
    // This object has no parent and no XML object, so there is nothing to hand over and the
    // earlier document must survive.
    empty->initializeDiapo();
    EXPECT_EQ(panel->xmlContent().name(), "Item");
}

// Here the entry is a PanelMediaItem, which has a title label, so the panel gets the title
// together with the slides.
TEST_F(Slideshows, AMenuEntryGivesThePanelItsTitle) {
    ASSERT_TRUE(harness_->loadSceneText(kPanelScene));
    harness_->frames(1);
    Diapo* panel = Diapo::instance.get();
    // The menu's own entry, its title label filled as the menu shows it.
    engine::SceneObject* entry = engine::SceneObject::create("Entry");
    auto* item = entry->addComponent<Kovra::PanelMediaItem>();
    auto* title = engine::SceneObject::create("IntroTitre", entry)->addComponent<engine::RichText>();
    title->text = "Le <b>pont</b>";
    // Linked by hand, because this entry is built in code and not by the menu.
    item->introTitre = title;
    item->setXmlContent(Kovra::XElement::root(
        Kovra::XMLfunctions::parseDocument("<Item><Diapo><image>a</image></Diapo></Item>", "test")));
    auto* button = engine::SceneObject::create("Button", entry)->addComponent<Kovra::initDiapo>();
    button->initializeDiapo();
    EXPECT_EQ(panel->xmlContent().name(), "Item");
    // The title arrives with its bold tags intact and without a Refresh. The slide itself has no
    // Titre.
    EXPECT_EQ(panel->titre->text, "Le <b>pont</b>");
}

// --- the carousel ---

const char* kCarouselScene = R"(
<scene name="Carousel">
  <object name="Managers"><TagManager/></object>
  <object name="Canvas" id="canvas">
    <Canvas renderMode="overlay" referenceResolution="1920 1080"/>
    <RectTransform anchorMin="0 0" anchorMax="1 1"/>
    <Animator/>
    <OnClickFunctions canvas="#canvas" textDisplay="#text" fullScreenImage="#full/Image"/>
    <object name="Scroll" id="scroll">
      <RectTransform sizeDelta="800 450"/>
      <ScrollRect content="#pages" vertical="false"/>
      <object name="Pages" id="pages"><RectTransform/></object>
    </object>
    <object name="Icons" id="icons">
      <RectTransform sizeDelta="400 40"/>
      <HorizontalLayoutGroup spacing="10"/>
    </object>
    <object name="Title" id="title"><RectTransform/><Text/></object>
    <object name="Legend" id="legend"><RectTransform/><Text/></object>
    <object name="Credit" id="credit"><RectTransform/><Text/></object>
    <object name="Next" id="next"><RectTransform/><Image/><Button/></object>
    <object name="Previous" id="previous"><RectTransform/><Image/><Button/></object>
    <object name="Text" id="text"><RectTransform/><RichText/></object>
    <object name="Full" id="full"><RectTransform/><Image/></object>
    <object name="Carousel">
      <SlideshowCarousel carouselPanel="#scroll" pageTemplate="content:ui/page.prefab"
                         pageIconTemplate="content:ui/icon.prefab" iconRow="#icons"
                         titleLabel="#title/Text" legendLabel="#legend/Text" creditLabel="#credit/Text"
                         nextButton="#next" previousButton="#previous"/>
    </object>
  </object>
</scene>)";

// Starts each carousel test from the same state: the scene loaded, the carousel not yet opened,
// and a slideshow of three pictures set as the current media.
class Carousel : public Slideshows {
protected:
    void SetUp() override {
        // The base comes first, because it makes the harness and the ui and Diapo folders that the
        // lines below use.
        Slideshows::SetUp();
        // Both prefabs are written before the scene loads, since the carousel in it names them as
        // its templates. The icon's width of 20 enters the centring sum in the first test.
        vestige::testing::writeFile(dir_.file("ui/page.prefab"),
                                    R"(<prefab><object name="Page"><RectTransform/>
                                       <object name="Picture"><RectTransform/><Image/></object></object></prefab>)");
        vestige::testing::writeFile(dir_.file("ui/icon.prefab"),
                                    R"(<prefab><object name="Icon"><RectTransform sizeDelta="20 20"/><Image/>
                                       </object></prefab>)");
        // The media says only "chateau"; the folder and the extension are added when the archive
        // is opened. Three pictures make three pages.
        ASSERT_TRUE(
            engine::assets::writeArchive(dir_.file("Diapo/chateau.assetbundle"),
                                         {{"a.png", png(8, 4)}, {"b.png", png(8, 4)}, {"c.png", png(8, 4)}}));
        ASSERT_TRUE(harness_->loadSceneText(kCarouselScene));
        harness_->frames(1);
        hub_ = OnClickFunctions::instance.get();
        carousel_ = SlideshowCarousel::instance.get();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use both
        // pointers without checking them.
        ASSERT_NE(hub_, nullptr);
        ASSERT_NE(carousel_, nullptr);
        media_ = std::make_shared<Media>();
        media_->mediaType = PictoOld::Type::DIAPO;
        media_->diapoAsset = "chateau";
        media_->isDiapoWithText = true;
        // This list and the three below run parallel to the pictures: entry i belongs to page i,
        // so each has three entries.
        media_->imageTexte = {"texte 1", "texte 2", "texte 3"};
        media_->infos.imageTitles = {"Tour", "Cour", "Porte"};
        media_->infos.imageLegendes = {"l1", "l2", "l3"};
        media_->infos.imageCredits = {"c1", "c2", "c3"};
        // The hub finds the media here instead of being passed one. The object is shared, so a
        // test that later changes media_ changes what the hub sees.
        LegacyPlayer::currentPlayingMedia = media_;
    }
    // Reads plain Text labels only. "Canvas/Text" holds a RichText, so the tests read that one
    // directly.
    std::string text(const std::string& path) {
        return harness_->find(path)->getComponent<engine::Text>()->text;
    }
    // Presses the button component itself, so no event system is needed in this scene.
    void press(const std::string& path) { harness_->find(path)->getComponent<engine::Button>()->press(); }
    // Lets the slide from page to page come to rest, since the tests compare the container with
    // its final position.
    void settle() { harness_->frames(90); }

    OnClickFunctions* hub_ = nullptr;
    SlideshowCarousel* carousel_ = nullptr;
    std::shared_ptr<Media> media_;
};

TEST_F(Carousel, OpeningBuildsOnePagePerPictureSideBySideWithTheFirstPagesTexts) {
    hub_->ShowDiapoCanvas();
    EXPECT_EQ(harness_->find("Canvas")->getComponent<engine::Animator>()->firedTriggers(),
              std::vector<std::string>{"ShowDiapoTextFromPicto"});
    EXPECT_TRUE(LegacyPlayer::isPanelVisible);
    EXPECT_EQ(SlideshowCarousel::pageCount, 3);
    EXPECT_EQ(SlideshowCarousel::currentPage, 0);
    EXPECT_EQ(harness_->find("Canvas/Icons")->transform().childCount(), 3u);
    // Pages of the viewport's width, 800 apart, the container showing page 0.
    ASSERT_EQ(carousel_->pagePositions.size(), 3u);
    // These are positions of the container, not of the pages. For three pages of 800, page i needs
    // (1 - i) x 800: 800, 0 and -800, so the middle page sits at 0.
    EXPECT_EQ(carousel_->pagePositions[0].x, 800);
    EXPECT_EQ(carousel_->pagePositions[1].x, 0);
    EXPECT_EQ(carousel_->pagePositions[2].x, -800);
    // Equal to the width of the scroll viewport, the sizeDelta of 800 in the scene.
    EXPECT_EQ(carousel_->fastSwipeMaximum, 800);
    EXPECT_EQ(harness_->find("Canvas/Scroll/Pages")->rectTransform()->anchoredPosition.x, 800);
    EXPECT_EQ(text("Canvas/Title"), "Tour");
    EXPECT_EQ(text("Canvas/Credit"), "c1");
    EXPECT_EQ(harness_->find("Canvas/Text")->getComponent<engine::RichText>()->text, "texte 1");
    // Icons centred: (400 - (3 x 20 + 2 x 10)) / 2 on each side.
    EXPECT_EQ(harness_->find("Canvas/Icons")->getComponent<engine::HorizontalLayoutGroup>()->paddingLeft,
              160);
}

TEST_F(Carousel, NextAndPreviousStopAtTheLimitsAndOnePressIsOnePageAfterReopening) {
    hub_->ShowDiapoCanvas();
    press("Canvas/Next");
    settle();
    EXPECT_EQ(SlideshowCarousel::currentPage, 1);
    // The container has moved from 800 to the position of page 1.
    EXPECT_EQ(harness_->find("Canvas/Scroll/Pages")->rectTransform()->anchoredPosition.x, 0);
    EXPECT_EQ(harness_->find("Canvas/Text")->getComponent<engine::RichText>()->text, "texte 2");
    press("Canvas/Next");
    settle();
    press("Canvas/Next");  // on the last page: it stays and sets the labels again
    text("Canvas/Title");
    settle();
    EXPECT_EQ(SlideshowCarousel::currentPage, 2);
    EXPECT_EQ(text("Canvas/Title"), "Porte");
    EXPECT_EQ(harness_->find("Canvas/Scroll/Pages")->rectTransform()->anchoredPosition.x, -800);

    // Closed and opened again: the buttons are connected once.
    hub_->CloseDiaporamaPanel();
    EXPECT_TRUE(harness_->logged("closing diapo from picto"));
    EXPECT_FALSE(carousel_->slideArchive) << "the slide archive goes with the slideshow";
    EXPECT_FALSE(LegacyPlayer::isPanelVisible);
    harness_->frames(30);
    hub_->ShowDiapoCanvas();
    // The slideshow was closed on page 2, yet it opens on page 0 again.
    EXPECT_EQ(SlideshowCarousel::currentPage, 0);
    // If opening connected the buttons a second time, this one press would move two pages, to 2
    // instead of 1.
    press("Canvas/Next");
    settle();
    EXPECT_EQ(SlideshowCarousel::currentPage, 1);
    press("Canvas/Previous");
    settle();
    press("Canvas/Previous");
    settle();
    EXPECT_EQ(SlideshowCarousel::currentPage, 0);
    EXPECT_EQ(text("Canvas/Title"), "Tour");
}

TEST_F(Carousel, TheFullScreenPictureIsTheCurrentPagesAndAMissingArchiveLeavesNoPages) {
    hub_->ShowDiapoCanvas();
    press("Canvas/Next");
    settle();
    hub_->ShowImageFullScreen();
    auto* full = harness_->find("Canvas/Full")->getComponent<engine::Image>();
    ASSERT_TRUE(full->sprite);
    // Compared by pointer, because the three pictures have the same pixels. After one Next the
    // current page is 1, hence index 1.
    EXPECT_EQ(full->sprite.get(), carousel_->slideImages[1].get());
    EXPECT_TRUE(full->preserveAspect);

    // A close of a media that is neither audio nor slideshow fires nothing
    // but still releases the archive.
    harness_->frames(30);
    // Changed while the slideshow is open: the close looks at the type of the current media at
    // that moment to choose its trigger.
    media_->mediaType = PictoOld::Type::VIDEO;
    auto* canvas = harness_->find("Canvas")->getComponent<engine::Animator>();
    // Opening has already fired a trigger, which would hide whether the close fires one.
    canvas->clearFiredTriggers();
    hub_->CloseDiaporamaPanel();
    EXPECT_TRUE(canvas->firedTriggers().empty());
    EXPECT_FALSE(carousel_->slideArchive);

    harness_->frames(30);
    media_->diapoAsset = "absent";
    harness_->clearLog();
    hub_->ShowDiaporamaPanel();
    // The count must drop from 3 to 0. A stale count would let the buttons move among pages that
    // are gone.
    EXPECT_EQ(SlideshowCarousel::pageCount, 0);
    EXPECT_TRUE(harness_->logged("absent"));
    // With no pages, the last index would be -1, so Next must leave the page at 0 instead of
    // moving to a limit.
    press("Canvas/Next");
    settle();
    EXPECT_EQ(SlideshowCarousel::currentPage, 0) << "without pages the buttons move nowhere";
}

}  // namespace
