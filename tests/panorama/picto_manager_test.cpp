// The picto manager: which elements of a picto list become pictos, where they
// are placed, what each receives, the rebuild after a period change, and bad
// lists that leave the other pictos standing.

#include "panorama/picto_manager.h"
#include "panorama/picto_poi.h"
#include "panorama_test_support.h"

#include "content/xml_functions.h"
#include "core/xml_refresher.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

#include <cmath>

using Kovra::PictoManager;
using panotest::PanoramaScene;

namespace {

// A picto that keeps what it was given when its first frame came.
class RecordingPicto : public Kovra::Picto {
public:
    // The three fields below are filled in init(), so they show what the picto held at that moment
    // and not what it was given later.
    std::string seenDescription;
    // Starts at -2 because a picto without a usable id shows -1: a -2 left here means init() never
    // ran.
    int seenId = -2;
    int inits = 0;
    // Counts its calls as well, so a test can tell one initialisation from one repeated on each
    // frame.
    void init() override {
        ++inits;
        seenDescription = xmlFile();
        seenId = id;
    }
};

// The name goes on the root object and is what live() reads back. The components are pasted in as
// raw XML after a 100 by 100 rectangle.
std::string prefab(const std::string& name, const std::string& components) {
    return "<prefab><object name=\"" + name + "\"><RectTransform sizeDelta=\"100 100\"/>" + components +
           "</object></prefab>";
}

class PictoManagerTest : public PanoramaScene {
protected:
    // The base set-up must come first, since it makes the harness and registers the panorama
    // types. It runs again for each test, so the picto type is looked up before it is added. The
    // templates are on disk before a test loads its scene.
    void SetUp() override {
        PanoramaScene::SetUp();
        if (!engine::Registry::find("RecordingPicto"))
            engine::Registry::add<RecordingPicto>("RecordingPicto", "Picto");
        writeTemplates({"pictoA", "pictoB"});
    }
    // Writes one archive with the picto layer and one template per name. An element <A> in a list
    // is served by the template "pictoA", so the names passed here need that prefix.
    void writeTemplates(const std::vector<std::string>& pictos) {
        std::vector<engine::assets::ArchiveEntry> entries;
        auto add = [&](const std::string& name, const std::string& text) {
            entries.push_back({name + ".prefab", {text.begin(), text.end()}});
        };
        // The layer's scale enters the expected numbers of the world-point cases: a world x of 1
        // is a local x of 1 / 0.01 = 100.
        add("PictosCanvas",
            "<prefab><object name=\"PictosCanvas\"><Canvas renderMode=\"world\"/>"
            "<RectTransform localScale=\"0.01 0.01 0.01\"/></object></prefab>");
        // Each template carries a RecordingPicto, which is what lets picto() cast the entries of
        // the manager's list.
        for (const auto& p : pictos) add(p, prefab(p, "<Image/><RecordingPicto/>"));
        ASSERT_TRUE(engine::assets::writeArchive(dir_.file("pictoprefabs"), entries));
    }
    // The panorama scene with a picto manager on the list `list`.
    PictoManager* start(const std::string& list,
                        const std::string& pictoElement = R"(<Picto path="POI1/pictos.xml"/>)") {
        // Both content files must be written before the scene is loaded, because the frames run
        // below read them.
        write("POI1/pictos.xml", list);
        write("POI1/Pano.xml", "<Pano>" + pictoElement + "</Pano>");
        // POInum is static and outlives a test; the link tests further down leave it at 2 or 3, so
        // it is set before each load.
        Data360Manager::POInum = 1;
        // An EXPECT and not an ASSERT, because the fatal form returns void and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(loadPanoramaScene());
        // After these three frames the pictos exist and have run init(), which the tests rely on
        // when they read seenId straight after start().
        h().frames(3);
        // The scene text holds no object of this name; it appears while the frames run. Null is
        // returned when it was not made, so a test that uses the result asserts it first.
        engine::SceneObject* o = engine::testing::findPath("PictoManager");
        return o ? o->getComponent<PictoManager>() : nullptr;
    }
    // Live pictos as "Name" in creation order.
    std::vector<std::string> live() const {
        // Null entries are skipped, so the result can be shorter than the manager's list, and its
        // indexes then differ from those picto() takes.
        std::vector<std::string> out;
        for (auto& p : PictoManager::pictos)
            if (p) out.push_back(p->object().name);
        return out;
    }
    // The index counts entries of the manager's list, null ones included. The result is null past
    // the end, for an empty entry, or for a component of another type.
    RecordingPicto* picto(std::size_t i) const {
        return i < PictoManager::pictos.size() ? dynamic_cast<RecordingPicto*>(PictoManager::pictos[i].get())
                                               : nullptr;
    }
};

// The attributes are pasted as they stand into a lone <A> element. The position is in the layer's
// units, not in world units.
struct PlaceCase {
    const char* name;
    const char* attributes;
    engine::Vec3 localPosition;
};

class PictoPlacement : public PictoManagerTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PictoPlacement, PlacedByTheFirstRuleThatApplies) {
    const PlaceCase& c = GetParam();
    start(std::string("<list><A ") + c.attributes + "/></list>");
    // Guards the picto(0) below, which would be null if the list had produced nothing.
    ASSERT_EQ(PictoManager::pictos.size(), 1u);
    const engine::Vec3 p = picto(0)->transform().localPosition();
    // The tolerance absorbs float trigonometry: at a distance of 2000 the cosine of 90 degrees
    // leaves a tiny remainder instead of an exact 0.
    EXPECT_NEAR(p.x, c.localPosition.x, 0.05f) << c.name;
    EXPECT_NEAR(p.y, c.localPosition.y, 0.05f) << c.name;
    EXPECT_NEAR(p.z, c.localPosition.z, 0.05f) << c.name;
}

// The cases fix the order of the rules. Theta and phi together win, at distance r or 2000 without
// it: theta 180 with r 500 gives (0, 0, -500). Next comes the world point x, y, z, and with none
// of these the template's own place stays. Positive phi turns downwards, so phi 90 gives y =
// -2000.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictoPlacement,
    ::testing::Values(PlaceCase{"AheadByDefault", R"(theta="0" phi="0")", {0, 0, 2000}},
                      PlaceCase{"Theta90IsRight", R"(theta="90" phi="0")", {2000, 0, 0}},
                      PlaceCase{"Phi90IsDown", R"(theta="0" phi="90")", {0, -2000, 0}},
                      PlaceCase{"OwnDistance", R"(theta="180" phi="0" r="500")", {0, 0, -500}},
                      PlaceCase{
                          "SphereWinsOverWorld", R"(theta="90" phi="0" x="1" y="2" z="3")", {2000, 0, 0}},
                      // Without phi, theta is ignored and the world point applies: the
                      // layer at the origin is scaled 0.01, so the local point is 100x.
                      PlaceCase{"ThetaAloneFallsToWorld", R"(theta="90" x="1" y="2" z="3")", {100, 200, 300}},
                      PlaceCase{"NothingKeepsTheTemplatePlace", R"(id="3")", {0, 0, 0}},
                      // Numbers between white space, as an editor may leave them.
                      PlaceCase{"SpacedNumbers", R"(theta=" 90" phi="0 " r="  500  ")", {500, 0, 0}},
                      PlaceCase{"SpacedWorldPoint", R"(x=" 1" y="2 " z=" 3 ")", {100, 200, 300}}),
    [](const auto& info) { return std::string(info.param.name); });

// The picto's forward axis must run along the line from the layer's origin to the picto. Forward
// has length 1, so multiplied by the default distance of 2000 it should land on the position
// itself.
TEST_F(PictoManagerTest, SpherePictoFacesTheViewer) {
    start(R"(<list><A theta="90" phi="30"/></list>)");
    const engine::Vec3 fwd = picto(0)->transform().localRotation() * engine::Vec3::forward();
    const engine::Vec3 pos = picto(0)->transform().localPosition();
    EXPECT_NEAR(fwd.x * 2000, pos.x, 0.5f);
    EXPECT_NEAR(fwd.y * 2000, pos.y, 0.5f);
    EXPECT_LT(pos.y, 0);  // positive phi is below the horizon
}

// With x and y but no z the numbers are not a world point: they become anchors, as fractions of
// the parent rectangle, and the offset from the anchor is 0.
TEST_F(PictoManagerTest, RectangleCaseSetsTheAnchors) {
    start(R"(<list><A x="0.25" y="0.75"/></list>)");
    // transform() gives the base type; the pointer cast yields null for a plain transform, which
    // the next line catches.
    auto* rect = dynamic_cast<engine::RectTransform*>(&picto(0)->transform());
    ASSERT_TRUE(rect);
    EXPECT_FLOAT_EQ(rect->anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(rect->anchorMax.y, 0.75f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 0);
}

// Covers both sources of a description: the element itself for <A>, and the file named by path for
// <B>.
TEST_F(PictoManagerTest, EachPictoGetsItsDescriptionIdAndScaleBeforeItsFirstFrame) {
    write("POI1/text1.xml", "<Texte><Text>Depuis un fichier</Text></Texte>");
    start(R"(<list>
      <A id="12" sizeMultiplier="2.5"><Text>Sur place</Text></A>
      <B path="POI1/text1.xml"/>
    </list>)");
    ASSERT_EQ(live(), (std::vector<std::string>{"pictoA", "pictoB"}));
    EXPECT_EQ(picto(0)->seenId, 12);
    EXPECT_EQ(picto(0)->inits, 1);
    // Looks for a fragment, so the recorded text may hold more than the element, such as a
    // declaration in front of it.
    EXPECT_NE(
        picto(0)->seenDescription.find("<A id=\"12\" sizeMultiplier=\"2.5\"><Text>Sur place</Text></A>"),
        std::string::npos);
    EXPECT_FLOAT_EQ(picto(0)->transform().localScale().x, 2.5f);
    // The second element has no id. Reading -1 and not the recorder's initial -2 also proves that
    // its init() ran.
    EXPECT_EQ(picto(1)->seenId, -1);
    EXPECT_NE(picto(1)->seenDescription.find("<Texte><Text>Depuis un fichier</Text></Texte>"),
              std::string::npos);
    // Every picto is a child of the picto layer; the layer made once.
    engine::SceneObject* layer = PictoManager::instance->pictoPanel.get();
    ASSERT_TRUE(layer);
    EXPECT_EQ(picto(0)->transform().parent(), &layer->transform());
    EXPECT_TRUE(h().logged("instantatig A"));
    EXPECT_TRUE(h().logged("instantatig B"));
}

// At the start epoque1, ludique and FR hold, while guide and EN do not. The first A stays; the
// guide group drops its A although that A's own tag holds; the ludique group gives B; the inner
// group has no tags and passes, losing A for EN and keeping B for FR. The order is that of the
// document.
TEST_F(PictoManagerTest, TagsAndGroupsChooseThePictos) {
    start(R"(<list>
      <A tags="epoque1"/>
      <groupe tags="guide"><A tags="epoque1"/></groupe>
      <groupe tags="ludique"><B/><groupe><A tags="EN"/><B tags="FR"/></groupe></groupe>
    </list>)");
    EXPECT_EQ(live(), (std::vector<std::string>{"pictoA", "pictoB", "pictoB"}));
}

// In the first period the list gives A and the untagged B; in the second, the tagged B and the
// untagged B.
TEST_F(PictoManagerTest, RebuildAfterAPeriodChangeHoldsOnlyTheNewPeriodsPictos) {
    PictoManager* m = start(R"(<list><A tags="epoque1"/><B tags="epoque2"/><B/></list>)");
    ASSERT_TRUE(m);
    EXPECT_EQ(live(), (std::vector<std::string>{"pictoA", "pictoB"}));
    // Held by reference: a freed object's address may come back for the new one.
    const engine::Ref<engine::SceneObject> untaggedBefore(&PictoManager::pictos[1]->object());
    engine::SceneObject* layerBefore = m->pictoPanel.get();

    // The new tag takes the place of epoque1 in the category "epoque", which is why A disappears.
    // It must be set before Refresh(), so that the rebuild chooses by the new period.
    Kovra::TagManager::instance->AddTag("epoque", "epoque2");
    Kovra::XMLRefresher::instance->Refresh();
    h().frames(1);
    EXPECT_EQ(live(), (std::vector<std::string>{"pictoB", "pictoB"}));
    // The untagged picto is made again, not kept; the old ones are gone; the layer stays.
    EXPECT_FALSE(untaggedBefore);
    // Two children and not four: the old pictos have left the layer as well as the manager's list.
    EXPECT_EQ(layerBefore->transform().childCount(), 2u);
    EXPECT_EQ(m->pictoPanel.get(), layerBefore);
}

// The panorama's own manager has no parent object, so its picto stays under the layer despite the
// attribute. The second half gives a manager one.
TEST_F(PictoManagerTest, UseParentMovesThePictoOnlyWhenTheManagerHasAParent) {
    start(R"(<list><A useParent="" x="0.5" y="0.5"/></list>)");
    EXPECT_EQ(picto(0)->transform().parent(), &PictoManager::instance->pictoPanel->transform());

    // The map's way: a manager for an element, whose pictos may go under its picture.
    write("plan/pictos.xml", R"(<list><A useParent="yes" x="0.5" y="0.5"/><B/></list>)");
    auto doc = Kovra::XMLfunctions::parseDocument(R"(<Picto path="plan/pictos.xml"/>)", "plan.xml");
    engine::SceneObject* image = engine::SceneObject::create("MapImage");
    image->addComponent<engine::RectTransform>();
    // The second argument is the parent object under which pictos with useParent may be placed.
    Data360Manager::instance->LoadPictosFromXML(Kovra::XElement::root(doc), image);
    h().frames(2);
    RecordingPicto* moved = nullptr;
    // The list is static and so not tied to one manager; the moved picto is therefore found by its
    // parent and not by an index.
    for (auto& p : PictoManager::pictos)
        if (p && p->transform().parent() == &image->transform())
            moved = dynamic_cast<RecordingPicto*>(p.get());
    ASSERT_TRUE(moved);
    const auto* group = moved->object().getComponent<engine::CanvasGroup>();
    ASSERT_TRUE(group);
    // With this flag the picto does not take on the settings of canvas groups above it in its new
    // place.
    EXPECT_TRUE(group->ignoreParentGroups);
}

// The list file exists here, but the element does not name it, so nothing is read from it. The
// manager and its layer are made all the same.
TEST_F(PictoManagerTest, PictoElementWithoutPathMakesNoPictos) {
    start("<list><A/></list>", "<Picto/>");
    EXPECT_TRUE(h().logged("l'attribut path du Picto est introuvable"));
    EXPECT_TRUE(PictoManager::pictos.empty());
    EXPECT_TRUE(PictoManager::instance->pictoPanel);
}

// Bad lists: one line names the file and line, the other pictos stand.
struct BadList {
    const char* name;
    const char* list;      // null: no list file
    const char* expected;  // fragment of the log line
    // How many entries the manager's list must still hold after the bad content was met.
    std::size_t pictos;
};

class PictoBadContent : public PictoManagerTest, public ::testing::WithParamInterface<BadList> {};

TEST_P(PictoBadContent, OneLineAndTheOtherPictosStand) {
    const BadList& c = GetParam();
    if (c.list) {
        start(c.list);
    } else {
        // start() writes a list file in every case, so the missing-file case repeats its steps
        // without that one.
        write("POI1/Pano.xml", R"(<Pano><Picto path="POI1/pictos.xml"/></Pano>)");
        Data360Manager::POInum = 1;
        ASSERT_TRUE(loadPanoramaScene());
        h().frames(3);
    }
    EXPECT_TRUE(h().logged(c.expected)) << c.name;
    EXPECT_EQ(PictoManager::pictos.size(), c.pictos) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictoBadContent,
    ::testing::Values(
        BadList{"MissingList", nullptr, "POI1/pictos.xml", 0},
        BadList{"UnparsableList", "<list><A></list>", "POI1/pictos.xml", 0},
        BadList{"MissingTemplate", "<list>\n<A/>\n<Zebra/>\n<B/></list>",
                "POI1/pictos.xml:3: pictoprefabs has no template 'pictoZebra' for the picto <Zebra>", 2},
        BadList{"ThetaNotANumber", "<list>\n<A theta=\"est\" phi=\"0\"/><B/></list>",
                "POI1/pictos.xml:2: \"theta\" of the picto <A> is not a number: 'est'", 2},
        BadList{"DistanceWithAFraction", "<list><A theta=\"0\" phi=\"0\" r=\"10.5\"/></list>",
                "\"r\" of the picto <A> is not a whole number: '10.5'", 1},
        BadList{"MissingDescription", "<list><A path=\"POI1/none.xml\"/><B/></list>",
                "the description of the picto <A> cannot be read from POI1/none.xml", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictoManagerTest, TheListsIssuesAreReturnedWithTheirLines) {
    PictoManager* manager = start(
        "<list>\n<A theta=\"est\" phi=\"0\"/>\n<Zebra/>\n<B id=\"x\" theta=\"0\" phi=\"0\" r=\"1.5\"/>\n"
        "<A path=\"POI1/none.xml\"/></list>");
    ASSERT_TRUE(manager);
    using L = engine::log::Level;
    const std::string f = "POI1/pictos.xml";
    // The file recorded is the picto list, not the Pano.xml that points to it.
    EXPECT_EQ(manager->lastRead.file, f);
    // The whole vector is compared, so order counts: by line, and within B the id before the
    // distance.
    EXPECT_EQ(manager->lastRead.issues,
              (std::vector<engine::ReadIssue>{
                  {f, 2, "\"theta\" of the picto <A> is not a number: 'est'", L::Error},
                  {f, 3, "pictoprefabs has no template 'pictoZebra' for the picto <Zebra>; it is left out",
                   L::Error},
                  {f, 4, "\"id\" of the picto <B> is not a whole number: 'x'", L::Error},
                  {f, 4, "\"r\" of the picto <B> is not a whole number: '1.5'; it stands at 2000", L::Error},
                  {f, 5, "the description of the picto <A> cannot be read from POI1/none.xml; it is left out",
                   L::Error},
              }))
        << manager->lastRead.text();
    // Ties the returned issues to the log: each must appear there in its formatted form exactly
    // once, neither missing nor doubled.
    for (const engine::ReadIssue& issue : manager->lastRead.issues)
        EXPECT_EQ(h().countLogged(engine::formatIssue(issue)), 1) << issue;
}

// White space around a number is dropped, so " 7 " is 7. '1 0' must be refused as a whole and not
// read as 1 or 10; its picto still stands, hence two entries.
TEST_F(PictoManagerTest, SpacedMediaNumberAndSizeAreRead) {
    start(R"(<list><A id=" 7 " sizeMultiplier=" 2"/><B id="1 0"/></list>)");
    ASSERT_EQ(PictoManager::pictos.size(), 2u);
    EXPECT_EQ(picto(0)->seenId, 7);
    EXPECT_FLOAT_EQ(picto(0)->transform().localScale().x, 2.0f);
    // White space inside a number still makes it no number, with its line.
    EXPECT_EQ(picto(1)->seenId, -1);
    EXPECT_TRUE(h().logged("POI1/pictos.xml:1: \"id\" of the picto <B> is not a whole number: '1 0'"));
}

TEST_F(PictoManagerTest, MissingTemplatesArchiveIsNamed) {
    // The fixture's set-up has already written the archive, so it is removed before the scene is
    // loaded.
    std::filesystem::remove(dir_.file("pictoprefabs"));
    start("<list><A/></list>");
    EXPECT_TRUE(h().logged("pictoprefabs"));
    EXPECT_TRUE(PictoManager::pictos.empty());
}

// What is checked is the registration: the archive the manager uses must be in the list of assets
// to unload.
TEST_F(PictoManagerTest, TemplatesArchiveIsReleasedWithTheScene) {
    start("<list><A/></list>");
    ASSERT_TRUE(PictoManager::pictoAsset);
    bool registered = false;
    // Compares addresses, so another archive object opened on the same file would not count.
    for (auto& a : Data360Manager::AssetToUnload)
        registered = registered || a.get() == PictoManager::pictoAsset.get();
    EXPECT_TRUE(registered);
}

}  // namespace

namespace {

// The templates archive of the POI-link tests: the link picto and its layer.
bool writePoiLinkTemplates(const std::string& archive) {
    // The link tests run on the plain panorama fixture, which writes no templates. The template
    // needs the real PictoPOI component, as the tests tap it; the layer needs no scale, as no
    // position is checked.
    const std::string poi = "<prefab><object name=\"pictoPOI\"><RectTransform/><PictoPOI/></object></prefab>";
    const std::string layer =
        "<prefab><object name=\"PictosCanvas\"><Canvas "
        "renderMode=\"world\"/><RectTransform/></object></prefab>";
    return engine::assets::writeArchive(archive, {{"pictoPOI.prefab", {poi.begin(), poi.end()}},
                                                  {"PictosCanvas.prefab", {layer.begin(), layer.end()}}});
}

// The text of <id> is the digit with line breaks and indentation around it, and must still give 3.
TEST_F(PanoramaScene, PoiPictoWithAPrettyPrintedNumberLeadsToThatPoi) {
    write("materials/x.mat", "<material shader=\"Skybox/6 Sided Blend\"/>");
    // The target's content must exist before the tap, since its <nom> is what the title shows at
    // the end.
    write("POI3/Pano.xml", "<Pano><nom>Trois</nom></Pano>");
    ASSERT_TRUE(writePoiLinkTemplates(dir_.file("pictoprefabs")));
    write("POI1/pictos.xml", "<list>\n  <POI>\n    <id>\n      3\n    </id>\n  </POI>\n</list>");
    write("POI1/Pano.xml", R"(<Pano><Picto path="POI1/pictos.xml"/></Pano>)");
    Data360Manager::POInum = 1;
    ASSERT_TRUE(loadPanoramaScene());
    h().frames(3);
    ASSERT_EQ(PictoManager::pictos.size(), 1u);
    auto* link = dynamic_cast<Kovra::PictoPOI*>(PictoManager::pictos[0].get());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->poiId, 3);
    EXPECT_FALSE(h().logged("names no POI"));

    engine::PointerEvent tap;
    // The handler is called directly with a default event, so no hit test or screen position is
    // involved.
    link->onTap(tap);
    // The number and the tag change within the tap itself; the title follows only after the frames
    // run below.
    EXPECT_EQ(Data360Manager::POInum, 3);
    EXPECT_TRUE(Kovra::TagManager::instance->ContainTag("poi3"));
    h().frames(3);
    EXPECT_EQ(engine::testing::findPath("Canvas/Title")->getComponent<engine::Text>()->text, "Trois");
}

TEST_F(PanoramaScene, PoiPictoLeadsToTheOtherPoisPanorama) {
    write("materials/x.mat", "<material shader=\"Skybox/6 Sided Blend\"/>");
    write("POI2/Pano.xml", "<Pano><nom>Deux</nom></Pano>");
    ASSERT_TRUE(writePoiLinkTemplates(dir_.file("pictoprefabs")));
    // The second link's id is a word. That picto is still made, which gives two entries, and it is
    // reported in the log.
    write("POI1/pictos.xml", "<list><POI><id>2</id></POI><POI><id>deux</id></POI></list>");
    write("POI1/Pano.xml", R"(<Pano><Picto path="POI1/pictos.xml"/></Pano>)");
    Data360Manager::POInum = 1;
    ASSERT_TRUE(loadPanoramaScene());
    h().frames(3);
    ASSERT_EQ(PictoManager::pictos.size(), 2u);
    auto* link = dynamic_cast<Kovra::PictoPOI*>(PictoManager::pictos[0].get());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->poiId, 2);
    EXPECT_TRUE(h().logged("the picto pictoPOI names no POI: its \"id\" is 'deux'"));

    engine::PointerEvent tap;
    link->onTap(tap);
    EXPECT_EQ(Data360Manager::POInum, 2);
    // The POI being left is remembered as the one to go back to: the visitor was at 1 when the tap
    // led to 2.
    EXPECT_EQ(Kovra::PictoPOI::poiToGoBackto, 1);
    EXPECT_TRUE(Kovra::TagManager::instance->ContainTag("poi2"));
    EXPECT_TRUE(h().logged("setting poiToGoBack to 1"));
    h().frames(3);
    EXPECT_EQ(engine::testing::findPath("Canvas/Title")->getComponent<engine::Text>()->text, "Deux");
}

}  // namespace
