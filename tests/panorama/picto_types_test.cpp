/*
 * Builds picto components from short XML descriptions, taps them and checks what that leaves
 * behind. A picto is given its description, reads it on its first frame and acts when the tap
 * handler is called. The outcome is read from shared state: the tag manager's tags, the static POI
 * number, the static list of pictos and the captured log. That state outlives a single picto, so
 * the first table test resets it for each row. Tests without the panels or games a picto needs
 * expect a log line; later ones add them and check what arrives there.
 */
#include "panorama_test_support.h"

#include "media/image_panel.h"
#include "media/text_panel.h"
#include "media/diapo.h"
#include "panorama/input_manager.h"
#include "panorama/picto_audio.h"
#include "games/game_manager.h"
#include "panorama/picto_games.h"
#include "panorama/picto_manager.h"
#include "panorama/picto_links.h"
#include "panorama/picto_media.h"
#include "panorama/picto_poi.h"
#include "platform/engine/log.h"
#include "platform/ui/animator.h"
#include "platform/ui/pointer_events.h"

#include "log_lines.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace Kovra;

namespace {

// Fixture for the picto tests: the shared panorama scene plus an input manager. The helpers are
// public because the lambdas of the tap table call make through a PictoTypes reference, which
// protected access would not allow from the derived test class.
class PictoTypes : public panotest::PanoramaScene {
public:
    void SetUp() override {
        PanoramaScene::SetUp();
        ASSERT_TRUE(loadPanoramaScene(R"(<object name="Input"><Input_Manager/></object>)"));
        h().frames(1);
    }
    // A picto on an object of its own, its description read.
    template <class T>
    T* make(const std::string& description) {
        T* p = engine::SceneObject::create("Picto")->addComponent<T>();
        // The picto is given a pointer to the string. Callers often pass a literal, whose
        // temporary string lives until make returns, so running the frame in here keeps the text
        // alive while it is read.
        p->setXmlFile(&description);
        h().frames(1);  // the picto reads its description on its first frame
        return p;
    }
    static void tap(Picto& p) {
        engine::PointerEvent e;
        p.onTap(e);
    }
    static TagManager& tags() { return *TagManager::instance; }
    // The panorama's error lines logged since the last clear (the scene has no
    // templates archive, which the asset layer reports on its own).
    static std::vector<std::string> errors() {
        // Both conditions count: a line below error level is left out even with the prefix. That
        // is how a row below can expect "panorama: no slideshow panel ..." in the log and still
        // require this list to be empty.
        return vestige::testing::loggedLines([](const engine::log::Line& l) {
            return l.level == engine::log::Level::Error && l.text.starts_with("panorama: ");
        });
    }
};

// One row of the tap table. The factory returns the base type, so rows for different pictos fit in
// one list. An empty logLine means that no line is looked for, not that the log must be empty.
struct TapCase {
    std::string name;
    std::function<Picto*(PictoTypes&)> make;
    std::vector<std::pair<std::string, std::string>> keyed;  // key, value after the tap
    std::vector<std::string> keyless;                        // tags present after the tap
    std::vector<std::string> absent;                         // tags not set by the tap
    std::string logLine;                                     // an info line of the tap
};

}  // namespace

TEST_F(PictoTypes, EachTypeReadsItsDescriptionAndSetsItsTagsOnATap) {
    const std::vector<TapCase> cases = {
        {"label text with a media number",
         [](PictoTypes& f) {
             return f.template make<PictoText>(R"(<Text id="7"><Text>Le [b]pont[/b]</Text></Text>)");
         },
         {},
         {},
         {"TextSelected", "GalerieSelected"},
         "clicking on text"},
        {"full-screen text with a gallery",
         [](PictoTypes& f) {
             // Of text and gallery, the text takes the selection when both are there: TextSelected
             // is set and GalerieSelected is not. In the row with a gallery only, GalerieSelected
             // is set instead and the slideshow opens at once, with diapoNum at 1.
             return f.template make<PictoText>(
                 "<Text><fullscreen/><Text>t</Text><Diapo><image/></Diapo></Text>");
         },
         {{"GalerieText", "GalerieWithText"}, {"TextGalerie", "TextWithGalerie"}},
         {"TextSelected"},
         {"GalerieSelected"},
         "settings text, content is <Text>"},
        {"full-screen text without a gallery",
         [](PictoTypes& f) { return f.template make<PictoText>("<Text><fullscreen/><Text>t</Text></Text>"); },
         {{"GalerieText", "GalerieWithText"}, {"TextGalerie", "TextWithoutGalerie"}},
         {"TextSelected"},
         {"diapoOpen"},
         "panorama: this scene has no text panel (TextPanel): the full-screen text is not shown (PictoText "
         "Picto)"},
        {"full-screen gallery without text",
         [](PictoTypes& f) { return f.template make<PictoText>("<Text><fullscreen/><image/></Text>"); },
         {{"GalerieText", "GalerieWithoutText"}, {"diapoNum", "1"}, {"diapoState", "diapoOpen"}},
         {"GalerieSelected"},
         {"TextSelected"},
         "panorama: no slideshow panel in this scene: the slideshow is not shown (PictoText Picto)"},
        {"slideshow",
         [](PictoTypes& f) { return f.template make<PictoDiapo>("<Diapo><image/></Diapo>"); },
         {{"diapoNum", "1"}, {"diapoState", "diapoOpen"}},
         {},
         {},
         "panorama: no slideshow panel in this scene: the slideshow is not shown (PictoDiapo Picto)"},
        {"tag",
         [](PictoTypes& f) { return f.template make<PictoTag>("<Tag><tag>cle</tag></Tag>"); },
         {{"jeu", "cle"}},
         {},
         {},
         ""},
        {"super-pastille",
         [](PictoTypes& f) {
             return f.template make<PictoSuperPastille>("<SuperPastille><id>4</id></SuperPastille>");
         },
         {},
         {},
         {},
         "the panel \"ShowSuperPastille4\" is not shown (PictoSuperPastille Picto)"},
        {"image panel",
         [](PictoTypes& f) {
             // The line expected for this row starts with "media: ", so the error filter passes
             // over it at any level; the log check is what shows that the tap got as far as
             // looking for the image panel.
             return f.template make<PictoImage>("<Image><assetbundle>herse</assetbundle></Image>");
         },
         {},
         {},
         {},
         "media: this scene has no image panel (ImagePanel): the picture is not shown"},
        {"AR scene of the POI set on it",
         [](PictoTypes& f) {
             Picto* p = f.template make<PictoVuforia>("<Vuforia/>");
             // The index is set after the description was read, so the tag has to be built when
             // the tap comes: index 2 gives "vuforia2".
             p->setPoiIndex(2);
             return p;
         },
         {{"vuforia", "vuforia2"}},
         {},
         {},
         "panorama: the AR scene is not available yet (PictoVuforia Picto)"},
        {"spot-the-differences with an instruction",
         [](PictoTypes& f) {
             return f.template make<PictoJeux7erreurs>(
                 "<erreurs><consigne>Trouvez [b]7[/b]</consigne></erreurs>");
         },
         {{"consigneJeu", "ShowConsigneJeux"}},
         {},
         {},
         "setting consigne"},
        {"drag-and-drop game without an instruction",
         [](PictoTypes& f) {
             return f.template make<PictoJeuxDragAndDrop>("<DragAndDrop><id>2</id></DragAndDrop>");
         },
         {},
         {},
         {"ShowConsigneJeux"},
         "panorama: this scene has no drag-and-drop game 2 (DragAndDropGameManager): the game is not shown "
         "(PictoJeuxDragAndDrop Picto)"},
        {"seat: leaves \"poinum\" alone",
         [](PictoTypes& f) { return f.template make<PictoSiege>("<Siege><id>3</id></Siege>"); },
         {{"poinum", "poi1"}},
         {},
         {"poi3"},
         ""},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again each round because the cleanup below removes every tag. The POI number is
        // static and the seat row moves it, so it is reset too. That row needs both values: its
        // tap must leave the tag at "poi1".
        TagManager::instance->AddTag("poinum", "poi1");
        Data360Manager::POInum = 1;
        Picto* p = c.make(*this);
        ASSERT_NE(p, nullptr);
        tap(*p);
        for (const auto& [key, value] : c.keyed) EXPECT_EQ(tags().GetTag(key), value) << key;
        for (const auto& t : c.keyless) EXPECT_TRUE(tags().ContainTag(t)) << t;
        for (const auto& t : c.absent) EXPECT_FALSE(tags().ContainTag(t)) << t;
        if (!c.logLine.empty()) {
            EXPECT_TRUE(h().logged(c.logLine)) << c.logLine;
        }
        EXPECT_EQ(errors(), std::vector<std::string>{});
        // The picto goes first, then the tags, then the log, so nothing logged while the first two
        // are taken away is counted against the next row.
        engine::destroyNow(&p->object());
        tags().RemoveTags(tags().tags());
        engine::log::clearCapture();
    }
}

TEST_F(PictoTypes, TheTextPictoMarksItsMediaVisitedOnceAndOnlyWithANumber) {
    auto* numbered = make<PictoText>(R"(<Text id="7"><Text>a</Text></Text>)");
    numbered->id = 7;  // the manager sets it from the element's "id"
    auto* plain = make<PictoText>("<Text><Text>b</Text></Text>");
    // Counted after both pictos were made, so only the taps can change the number. Three taps
    // follow and just one tag may come of them: the plain text adds none, the numbered one adds
    // media_7_visited on its first tap and nothing on its second.
    const auto before = tags().tags().size();
    tap(*plain);
    EXPECT_EQ(tags().tags().size(), before);
    tap(*numbered);
    tap(*numbered);
    EXPECT_TRUE(tags().ContainTag("media_7_visited"));
    EXPECT_EQ(tags().tags().size(), before + 1);
}

// Square brackets carry markup through the XML, where angle brackets would become elements of
// their own. The reader turns them into angle brackets, whether the text comes from the "Text"
// child or from the description itself.
TEST_F(PictoTypes, TheTextPictoReadsItsTextWithBracketsAsMarkup) {
    EXPECT_EQ(make<PictoText>("<Text><Text>Le [b]pont[/b]</Text></Text>")->pictoText, "Le <b>pont</b>");
    EXPECT_EQ(make<PictoText>("<Text>Sans [i]enfant[/i]</Text>")->pictoText, "Sans <i>enfant</i>")
        << "no \"Text\" child: the text of the description itself";
}

TEST_F(PictoTypes, AFullScreenTextTurnsPinchZoomOff) {
    auto* p = make<PictoText>("<Text><fullscreen/><Text>t</Text></Text>");
    ASSERT_TRUE(Input_Manager::instance);
    tap(*p);
    EXPECT_FALSE(Input_Manager::instance->zoomInPano);
}

TEST_F(PictoTypes, TheSeatGoesToItsPoiAndRemembersTheWayBack) {
    // The tap has to save the current number before it writes the new one: starting at 2 with id
    // 3, the current POI becomes 3 and the way back is 2. Saved afterwards, the way back would
    // lead to 3 itself.
    Data360Manager::POInum = 2;
    auto* p = make<PictoSiege>("<Siege><id>3</id></Siege>");
    tap(*p);
    EXPECT_EQ(Data360Manager::POInum, 3);
    EXPECT_EQ(PictoPOI::poiToGoBackto, 2);
}

// A wrong or missing field is reported when the description is read, without a tap. Where a value
// is present the line quotes it, and where the field is missing the line says so.
TEST_F(PictoTypes, ABadDescriptionFieldIsOneClearLine) {
    struct Case {
        std::string name;
        std::function<void()> make;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"seat without a number", [&] { make<PictoSiege>("<Siege><id>deux</id></Siege>"); },
         "panorama: the picto Picto names no POI: its \"id\" is 'deux'"},
        {"seat without an id", [&] { make<PictoSiege>("<Siege/>"); },
         "panorama: the picto Picto has no \"id\": it names no POI"},
        {"super-pastille without a number",
         [&] { make<PictoSuperPastille>("<SuperPastille><id>x</id></SuperPastille>"); },
         "panorama: the picto Picto names no super-pastille panel: its \"id\" is 'x'"},
        {"drag-and-drop game without a number",
         [&] {
             auto* p = engine::SceneObject::create("Picto")->addComponent<PictoJeux>();
             const std::string d = "<DragAndDrop><id>deux</id></DragAndDrop>";
             p->setXmlFile(&d);
             h().frames(1);
         },
         "panorama: the picto Picto names no drag-and-drop game: its \"id\" is 'deux'"},
        {"tag without a tag", [&] { make<PictoTag>("<Tag/>"); },
         "panorama: the picto Picto has no \"tag\": it names no tag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the picto is made, because the line appears during creation. The whole
        // list is compared below, so a second error line fails the row just as a different wording
        // does.
        engine::log::clearCapture();
        c.make();
        EXPECT_EQ(errors(), std::vector<std::string>{c.line});
    }
}

TEST_F(PictoTypes, ATagPictoWithoutATagSetsNothing) {
    auto* p = make<PictoTag>("<Tag/>");
    tap(*p);
    EXPECT_EQ(tags().GetTag("jeu"), "");
}

TEST_F(PictoTypes, AGamePictoNeverStaysOnThePanorama) {
    for (const std::string root : {"erreurs", "DragAndDrop", "ImageZoom", "Autre"}) {
        SCOPED_TRACE(root);
        const std::string description = "<" + root + "><id>1</id></" + root + ">";
        engine::log::clearCapture();
        // Built by hand rather than with make, which would run the first frame before the picto is
        // in the manager's list. The list entry has to go along with the object, or the list would
        // still count a picto that is gone.
        auto* p = engine::SceneObject::create("Picto")->addComponent<PictoJeux>();
        p->setXmlFile(&description);
        PictoManager::pictos.emplace_back(p);
        // A reference that turns false once the object is destroyed. The raw pointer p must not be
        // used after the frames below, since the component goes with its object.
        engine::Ref<engine::SceneObject> object(&p->object());
        h().frames(2);
        EXPECT_FALSE(object) << "the picto's object is destroyed";
        EXPECT_TRUE(PictoManager::pictos.empty());
        EXPECT_EQ(errors(), std::vector<std::string>{});
        if (root != "Autre") {
            EXPECT_TRUE(h().logged("this scene has no game object (PoiGame): the game (" + root +
                                   ") is not offered"));
        }
    }
}

TEST_F(PictoTypes, AGamePictoHandsItsGameToTheGameObject) {
    engine::SceneObject* host = engine::SceneObject::create("Games");
    host->addComponent<PoiGame>();
    h().frames(1);
    for (const std::string root : {"erreurs", "DragAndDrop"}) {
        SCOPED_TRACE(root);
        const std::string description = "<" + root + "><id>3</id></" + root + ">";
        auto* p = engine::SceneObject::create("Picto")->addComponent<PictoJeux>();
        p->setXmlFile(&description);
        h().frames(2);
    }
    // The games now live on the host as components of their own. The description strings went out
    // of scope with the loop, so the XML and the id read here must be held by the games
    // themselves.
    auto* spot = host->getComponent<PictoJeux7erreurs>();
    auto* drag = host->getComponent<PictoJeuxDragAndDrop>();
    ASSERT_TRUE(spot && drag);
    EXPECT_EQ(spot->xml.name(), "erreurs");
    EXPECT_EQ(drag->id, 3);
    EXPECT_EQ(drag->xml.name(), "DragAndDrop");
    EXPECT_FALSE(drag->gameManager) << "the scene has no game 3";

    // A tap makes the document current and fills the instruction.
    auto* games = host->addComponent<GameManager>();
    engine::SceneObject* label = engine::SceneObject::createUI("Consigne");
    auto* consigne = host->addComponent<ConsigneJeu>();
    consigne->consigne = label->addComponent<engine::RichText>();
    const std::string document =
        "<erreurs><consigne>Trouvez [b]3[/b] erreurs</consigne><rate>Non</rate></erreurs>";
    // No frame runs between the new document and the tap, so the tap must work from the document
    // just set and not from the one handed over earlier, which has no instruction.
    spot->setXmlFile(&document);
    tap(*spot);
    EXPECT_EQ(consigne->consigne->text, "Trouvez <b>3</b> erreurs");
    EXPECT_EQ(tags().GetTag("consigneJeu"), "ShowConsigneJeux");
    ASSERT_TRUE(games->gameXml);
    EXPECT_EQ(games->gameXml.elements().size(), 2u);
}

TEST_F(PictoTypes, TheZoomChallengeShowsItsCanvasOnATap) {
    struct Case {
        std::string name;
        std::string canvas;  // the template's components
        bool shown;
    };
    const std::vector<Case> cases = {
        {"canvas with an animator", "<Canvas/><Animator/>", true},
        {"canvas without an animator", "<Canvas/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The archive is written under the same name in both rounds. Without dropping the loaded
        // assets first, the second round could still find the template that has an animator.
        engine::Assets::unloadEverything();
        const std::string t = "<prefab><object name=\"Canvas Defi Image\">" + c.canvas + "</object></prefab>";
        ASSERT_TRUE(engine::assets::writeArchive(dir_.file("zoomimage"),
                                                 {{"Canvas Defi Image.prefab", {t.begin(), t.end()}}}));
        engine::log::clearCapture();
        auto* p = make<PictoJeuxZoomImage>("<ImageZoom><image>a</image></ImageZoom>");
        tap(*p);
        EXPECT_EQ(bool(p->animator), c.shown);
        if (p->animator) {
            EXPECT_TRUE(p->animator->hasFired("Show"));
        }
        EXPECT_EQ(h().logged("Canvas doesn't have animator component"), !c.shown);
        EXPECT_EQ(errors(), std::vector<std::string>{});
    }
}

// The text and image pictos fill the scene's panels: the label, the full-screen
// text with its title (its alignment put back), and the image panel's picture
// with the real label pictos placed on it.
TEST_F(PictoTypes, TextAndImagePictosFillTheScenesPanels) {
    engine::SceneObject* panelObject = engine::SceneObject::createUI("TextPanel");
    engine::SceneObject::createUI("Cartel", panelObject)->addComponent<engine::RichText>();
    auto* full = engine::SceneObject::createUI("Full", panelObject)->addComponent<engine::RichText>();
    auto* title = engine::SceneObject::createUI("Title", panelObject)->addComponent<engine::RichText>();
    title->alignment = engine::TextAlignment::Center;
    auto* textPanel = engine::SceneObject::create("Holder")->addComponent<TextPanel>();
    // Fields the scene would set, then the creation steps the scene would run.
    textPanel->FullScreenTextContent = full;
    textPanel->FullScreenTitle = title;
    textPanel->initialTitleAlignement = title->alignment;
    textPanel->textContent = panelObject->getComponentInChildren<engine::RichText>(true);

    tap(*make<PictoText>("<Text><Text>Le [b]pont[/b]</Text></Text>"));
    EXPECT_EQ(textPanel->textContent->text, "Le <b>pont</b>");
    // Left stands for a change made since the panel was set up. The next tap must put back the
    // alignment kept in initialTitleAlignement, which is Center, so the check below fails if the
    // title is merely left alone.
    title->alignment = engine::TextAlignment::Left;
    tap(*make<PictoText>("<Text><fullscreen/><Titre>La [i]tour[/i]</Titre><Text>Haute.</Text></Text>"));
    EXPECT_EQ(full->text, "Haute.");
    EXPECT_EQ(title->text, "La <i>tour</i>");
    EXPECT_EQ(title->alignment, engine::TextAlignment::Center);

    engine::image::Image picture;
    picture.width = 20;
    picture.height = 10;
    picture.rgba.assign(20 * 10 * 4, 255);
    std::filesystem::create_directories(content() + "/image");
    ASSERT_TRUE(engine::assets::writeArchive(content() + "/image/herse",
                                             {{"herse.png", engine::image::encodePng(picture)}}));
    // Template of the label picto. The image picto makes one from it for each Text element of its
    // description, so the two elements below give two children under the picture, in the same
    // order.
    const std::string label = R"(<prefab><object name="PictoCartel"><RectTransform sizeDelta="40 40"/>
      <Image/><PictoCartel/></object></prefab>)";
    ASSERT_TRUE(engine::assets::writeArchive(content() + "/pictoprefabs",
                                             {{"PictoCartel.prefab", {label.begin(), label.end()}}}));
    engine::SceneObject* imagePanel = engine::SceneObject::createUI("ImagePanel");
    auto* img = engine::SceneObject::createUI("Picture", imagePanel)->addComponent<engine::Image>();
    imagePanel->addComponent<ImagePanel>()->image = img;
    tap(*make<PictoImage>(
        R"(<Image><assetbundle>herse</assetbundle><Text x="0.3" y="0.6">La [b]herse[/b]</Text>
      <Text x="0.5" y="0.5" audioasset="treuil">Le treuil</Text></Image>)"));
    EXPECT_TRUE(img->sprite);
    ASSERT_EQ(img->object().children().size(), 2u);
    auto* cartel = img->object().children()[0]->getComponent<PictoCartel>();
    ASSERT_NE(cartel, nullptr);
    // The label keeps its brackets as written; they become markup when the tap hands the text to
    // the panel, as the last text check shows.
    EXPECT_EQ(cartel->cartelText, "La [b]herse[/b]");
    EXPECT_EQ(img->object().children()[1]->getComponent<PictoCartel>()->audioBundle, "treuil");
    engine::PointerEvent e;
    cartel->onTap(e);
    EXPECT_EQ(textPanel->textContent->text, "La <b>herse</b>")
        << "the label shows its text in the label panel";
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(PictoTypes, TheSlideshowPictosHandTheirDescriptionToTheScenesSlideshowPanel) {
    Diapo* panel = engine::SceneObject::create("Slideshow")->addComponent<Diapo>();
    ASSERT_EQ(Diapo::instance.get(), panel);

    Picto* slideshow = make<PictoDiapo>("<Diapo_><Diapo><image>herse</image></Diapo></Diapo_>");
    tap(*slideshow);
    ASSERT_TRUE(panel->xmlContent());
    EXPECT_EQ(panel->xmlContent().name(), "Diapo_");
    EXPECT_EQ(tags().tagDictionary()["diapoNum"], "1");

    // The gallery of a full-screen text picto without text is shown at once.
    Picto* gallery = make<PictoText>(
        "<Text><fullscreen/><Diapo><image>pont</image></Diapo><Diapo><image>a</image></Diapo></Text>");
    tap(*gallery);
    EXPECT_EQ(panel->xmlContent().name(), "Text");
    // One slide per Diapo child makes two. The new document has replaced the one from the first
    // picto, and the tag below records that the show stands at its first slide.
    EXPECT_EQ(panel->diapoCount, 2);
    EXPECT_EQ(tags().tagDictionary()["diapoLimit_"], "FirstDiapo");
}
