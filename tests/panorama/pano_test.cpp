// The panorama description: periods, north, name, picto list and faces, read
// when the panorama scene loads, and bad content that leaves the rest working.

#include "panorama/pano.h"
#include "panorama_test_support.h"

#include "core/xml_refresher.h"
#include "platform/ui/text.h"

namespace {

using Kovra::Pano;
using Kovra::Switch360;
using panotest::PanoramaScene;

// The shared ground for these tests: each writes a description and faces, enters the POI, and
// reads back the sky's slots, the title bar and the log.
class PanoTest : public PanoramaScene {
protected:
    // Loads the panorama scene for POI `poi` and runs the panorama's first frame.
    Pano* enter(int poi) {
        // Set before the load, since the number decides which POI folder the description is read
        // from.
        Data360Manager::POInum = poi;
        EXPECT_TRUE(loadPanoramaScene());
        // The description is read and the faces put in place during these frames, so results are
        // looked at after them and not right after the load.
        h().frames(2);
        engine::SceneObject* o = engine::testing::findPath("Pano");
        // Null when the scene has no Pano object; callers that use the pointer assert it first.
        return o ? o->getComponent<Pano>() : nullptr;
    }
    std::string title() const {
        return engine::testing::findPath("Canvas/Title")->getComponent<engine::Text>()->text;
    }
    // The name "period.face" of what a slot holds, or an empty string for an empty slot. With
    // period 2 in set 2, slot(3, 2) gives "2.3".
    std::string slot(int face, int set) const { return slotOf(*sky(), Switch360::faceProperty(face, set)); }
};

// Several values are there to tell rules apart. The second angleToNorth, 99, must lose to the
// first; the assetbundle 7 differs from the POI number 4; one period is tagged for another mode,
// and one sits in a group that matches the current mode.
const char* kFull = R"(<Pano>
  <nom>La cour [i]haute[/i]</nom>
  <epoque>Moyen Âge</epoque>
  <epoque>[i]Renaissance[/i]</epoque>
  <epoque tags="guide">Hidden in the playful mode</epoque>
  <angleToNorth>-12.5</angleToNorth>
  <angleToNorth>99</angleToNorth>
  <Picto path="POI4/pictos.xml"/>
  <assetbundle>7</assetbundle>
  <groupe tags="ludique"><epoque>1900</epoque></groupe>
</Pano>)";

TEST_F(PanoTest, ReadsTheDescriptionOfTheCurrentPoiWhenThePanoramaSceneLoads) {
    write("POI4/Pano.xml", kFull);
    // The archive is named after the assetbundle number, 7, while the faces inside it are made for
    // POI 4.
    writeFaceArchive("poi_7", 4, 3);
    Pano* pano = enter(4);
    ASSERT_TRUE(pano);
    EXPECT_EQ(pano->source(), "POI4/Pano.xml");

    // Periods: the one of the guided mode is not counted, the group's is (last,
    // as a matching group ends the search of the single elements).
    EXPECT_EQ(Data360Manager::instance->epoqueCount, 3);
    // The period labels go through the same conversion from square brackets to markup as the name
    // does.
    EXPECT_EQ(Pano::periodLabels, (std::vector<std::string>{"Moyen Âge", "<i>Renaissance</i>", "1900"}));
    ASSERT_TRUE(Pano::angleToNorth);
    EXPECT_FLOAT_EQ(*Pano::angleToNorth, -12.5f);
    // The name's brackets stand for the markup, as in every content text;
    // the bar keeps where the name came from.
    EXPECT_EQ(title(), "La cour <i>haute</i>");
    const engine::Origin* named =
        engine::testing::findPath("Canvas/Title")->getComponent<engine::Text>()->textOrigin();
    // A text set without a known source has no origin, so the pointer is checked before its place
    // is read. The name stands on the second line of kFull, hence ":2".
    ASSERT_TRUE(named);
    EXPECT_EQ(named->place(), "POI4/Pano.xml:2");

    // Period 1 in set 1, period 2 in set 2, blend 0.
    for (int f = 1; f <= 6; ++f) {
        EXPECT_EQ(slot(f, 1), "1." + std::to_string(f));
        EXPECT_EQ(slot(f, 2), "2." + std::to_string(f));
    }
    EXPECT_EQ(sky()->getFloat(Switch360::kBlendProperty), 0.0f);
    // 3 periods of 6 faces make 18. The two slot sets show 12 of them, and the faces of period 3
    // are kept for when the dial reaches it.
    EXPECT_EQ(Switch360::instance->cubemaps.size(), 18u);
    // One archive is registered for unloading, and its path shows that it is the one named by the
    // assetbundle element.
    ASSERT_EQ(Data360Manager::AssetToUnload.size(), 1u);
    EXPECT_NE(Data360Manager::AssetToUnload[0]->path().find("poi_7"), std::string::npos);

    // The picto manager holds a copy of the "Picto" element and is refreshed
    // with the period.
    ASSERT_TRUE(pano->manager);
    const Kovra::XElement& picto = pano->manager->xmlContent();
    ASSERT_TRUE(picto);
    EXPECT_EQ(picto.attribute("path").value_or(""), "POI4/pictos.xml");
    // Different documents mean that the manager's element is a real copy and not a reference into
    // the panorama's own document.
    EXPECT_NE(picto.document(), pano->xmlContent().document());
    EXPECT_EQ(pano->manager->object().name, "PictoManager");
    const auto& list = Kovra::XMLRefresher::instance->xmlToRefresh;
    // Exactly one entry: a manager registered twice would be refreshed twice for one change of
    // period.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].get(), pano->manager.get());
}

TEST_F(PanoTest, PrettyPrintedNumbersAreRead) {
    // An editor's indentation puts the numbers between white space.
    write("POI3/Pano.xml", R"(<Pano>
  <nom>Cour</nom>
  <angleToNorth>
    -12.5
  </angleToNorth>
  <assetbundle>
    3
  </assetbundle>
</Pano>)");
    writeFaceArchive("poi_3", 3, 1);
    ASSERT_TRUE(enter(3));
    ASSERT_TRUE(Pano::angleToNorth);
    EXPECT_FLOAT_EQ(*Pano::angleToNorth, -12.5f);
    EXPECT_EQ(slot(1, 1), "1.1");
    EXPECT_EQ(slot(6, 1), "1.6");
    // The numbers could be right and still be complained about, so the log is checked too.
    EXPECT_FALSE(h().logged("is not a whole number"));
}

TEST_F(PanoTest, WithoutPeriodsThePeriodCountStays) {
    write("POI1/Pano.xml", "<Pano><nom>A</nom><assetbundle>1</assetbundle></Pano>");
    writeFaceArchive("poi_1", 1, 1);
    Data360Manager::POInum = 1;
    // Not done through enter(), because the values below must be set between the load, which
    // creates the manager instance, and the first frames, which read the description.
    ASSERT_TRUE(loadPanoramaScene());
    // A description without epoque elements must leave both values alone. Resetting the count to 0
    // or clearing the labels would fail here.
    Data360Manager::instance->epoqueCount = 2;
    Pano::periodLabels = {"kept"};
    h().frames(2);
    EXPECT_EQ(Data360Manager::instance->epoqueCount, 2);
    EXPECT_EQ(Pano::periodLabels, std::vector<std::string>{"kept"});
    EXPECT_EQ(slot(1, 1), "1.1");
    // With one period in the archive nothing is put into set 2.
    EXPECT_EQ(slot(1, 2), "");
}

TEST_F(PanoTest, TheHeadsetBuildCountsThePeriodsToo) {
    write("POI1/Pano.xml", "<Pano><epoque>a</epoque><epoque>b</epoque><assetbundle>1</assetbundle></Pano>");
    writeFaceArchive("poi_1", 1, 2);
    // Set before the load, so the description is read as the headset build reads it.
    Data360Manager::gearBuild = true;
    enter(1);
    EXPECT_EQ(Data360Manager::instance->epoqueCount, 2);
}

// Bad content: one line names the file (and the line), the rest of the POI works.
struct BadCase {
    // Also becomes the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* pano;         // null: no Pano.xml at all
    bool corruptFace;         // one face of period 1 is a cut JPEG
    // Null when the archive holds just the regular faces. The extra face goes in beside them, so
    // the regular ones must still show.
    const char* oddFace;      // an extra face with this name
    const char* expectedLog;  // a fragment of the line
    // Whether the faces can be found in spite of the fault. When false, the first slot must stay
    // empty.
    bool facesShown;
};

// Takes its helpers from PanoTest and its case from the parameter, so each row of the table below
// runs as a test of its own in a fresh fixture.
class PanoBadContent : public PanoTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(PanoBadContent, OneLineNamesTheFileAndTheRestWorks) {
    const BadCase& c = GetParam();
    if (c.pano) write("POI2/Pano.xml", c.pano);
    std::vector<engine::assets::ArchiveEntry> extra;
    if (c.oddFace) extra.push_back({c.oddFace, panotest::faceJpeg(3, 3)});
    // Written for every case, even those whose description can't lead to it, so an empty slot is
    // due to the description and not to a missing archive of POI 2.
    writeFaceArchive("poi_2", 2, 2, std::move(extra));
    // Replaces the archive just written with one in which face 3 of period 1 is cut to half its
    // bytes. The other eleven faces stay whole.
    if (c.corruptFace) {
        std::vector<engine::assets::ArchiveEntry> entries;
        for (int p = 1; p <= 2; ++p)
            for (int f = 1; f <= 6; ++f) {
                auto jpeg = panotest::faceJpeg(p, f);
                if (p == 1 && f == 3) jpeg.resize(jpeg.size() / 2);
                entries.push_back({"POI2_" + std::to_string(p) + "_" + std::to_string(f) + ".jpg", jpeg});
            }
        ASSERT_TRUE(engine::assets::writeArchive(dir_.file("poi_2"), entries));
    }
    enter(2);
    EXPECT_TRUE(h().logged(c.expectedLog)) << c.name;
    if (c.facesShown) {
        // Face 1 of both periods is looked at, which the cut face 3 does not touch.
        EXPECT_EQ(slot(1, 1), "1.1") << c.name;
        EXPECT_EQ(slot(1, 2), "2.1") << c.name;
        if (c.pano) {
            // The name must survive a fault elsewhere in the description; every case that shows
            // faces uses "Cour".
            EXPECT_EQ(title(), "Cour") << c.name;
        }
    } else {
        EXPECT_EQ(slot(1, 1), "") << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PanoBadContent,
    ::testing::Values(
        BadCase{"Missing", nullptr, false, nullptr, "POI2/Pano.xml", false},
        BadCase{"Unparsable", "<Pano><nom>Cour</nom><epoque>a</Pano>", false, nullptr, "POI2/Pano.xml",
                false},
        BadCase{"NoAssetbundle", "<Pano><nom>Cour</nom></Pano>", false, nullptr,
                "le fichier pano ne contient pas de balise assetbundle indiquant le numero du POI", false},
        BadCase{"AssetbundleNotAnInteger", "<Pano>\n<nom>Cour</nom>\n<assetbundle>2b</assetbundle></Pano>",
                false, nullptr, "POI2/Pano.xml:3: \"assetbundle\" is not a whole number: '2b'", false},
        BadCase{"MissingFaceArchive", "<Pano><nom>Cour</nom><assetbundle>9</assetbundle></Pano>", false,
                nullptr, "poi_9", false},
        BadCase{"CorruptFace", "<Pano><nom>Cour</nom><assetbundle>2</assetbundle></Pano>", true, nullptr,
                "POI2_1_3.jpg", true},
        BadCase{"FaceOutsideThePattern", "<Pano><nom>Cour</nom><assetbundle>2</assetbundle></Pano>", false,
                "POI2_sky.jpg", "poi_2: the face 'POI2_sky' is not named", true},
        BadCase{"NorthNotANumber",
                "<Pano><nom>Cour</nom>\n<angleToNorth>nord</angleToNorth><assetbundle>2</assetbundle></Pano>",
                false, nullptr, "POI2/Pano.xml:2: \"angleToNorth\" is not a number: 'nord'", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The panorama returns what it found wrong in its description, each issue at
// its line, and logs exactly those texts.
TEST_F(PanoTest, TheDescriptionsIssuesAreReturnedWithTheirLines) {
    write("POI2/Pano.xml",
          "<Pano>\n<angleToNorth>nord</angleToNorth>\n\n<assetbundle>2b</assetbundle>\n</Pano>");
    Pano* pano = enter(2);
    ASSERT_TRUE(pano);
    using L = engine::log::Level;
    const std::string f = "POI2/Pano.xml";
    EXPECT_EQ(pano->lastRead.issues,
              (std::vector<engine::ReadIssue>{
                  {f, 2, "\"angleToNorth\" is not a number: 'nord'", L::Warning},
                  {f, 0, "le nom du poi n'est pas présent dans le fichier Pano", L::Info},
                  {f, 0, "Le fichier pano ne contient pas de balise Picto", L::Info},
                  {f, 4, "\"assetbundle\" is not a whole number: '2b'; no faces are shown", L::Error},
              }));
    for (const engine::ReadIssue& issue : pano->lastRead.issues)
        EXPECT_TRUE(h().logged(engine::formatIssue(issue)));

    write("POI1/Pano.xml",
          "<Pano><nom>A</nom><Picto path=\"POI1/pictos.xml\"/><assetbundle>1</assetbundle></Pano>");
    writeFaceArchive("poi_1", 1, 1);
    // The second load replaces the scene, so the pointer is taken anew. A complete description
    // must leave no issue, not even one at Info level.
    pano = enter(1);
    ASSERT_TRUE(pano);
    EXPECT_TRUE(pano->lastRead.ok()) << pano->lastRead.text();
}

TEST_F(PanoTest, CorruptFaceLeavesItsSlotAndTheOthersFilled) {
    std::vector<engine::assets::ArchiveEntry> entries;
    for (int f = 1; f <= 6; ++f) {
        auto jpeg = panotest::faceJpeg(1, f);
        // Half of the JPEG's bytes are dropped, so the entry is found in the archive but fails to
        // decode.
        if (f == 3) jpeg.resize(jpeg.size() / 2);
        entries.push_back({"POI2_1_" + std::to_string(f) + ".jpg", jpeg});
    }
    ASSERT_TRUE(engine::assets::writeArchive(dir_.file("poi_2"), entries));
    write("POI2/Pano.xml", "<Pano><epoque>a</epoque><assetbundle>2</assetbundle></Pano>");
    enter(2);
    EXPECT_EQ(slot(2, 1), "1.2");
    // Nothing held this slot before, so it stays empty. Faces 2 and 4 on either side show that the
    // loading went on past the broken one.
    EXPECT_EQ(slot(3, 1), "");
    EXPECT_EQ(slot(4, 1), "1.4");
}

TEST_F(PanoTest, NoPictoElementIsReportedAndTheManagerStillExists) {
    write("POI1/Pano.xml", "<Pano><nom>A</nom><assetbundle>1</assetbundle></Pano>");
    writeFaceArchive("poi_1", 1, 1);
    Pano* pano = enter(1);
    EXPECT_TRUE(h().logged("Le fichier pano ne contient pas de balise Picto"));
    // The manager is created whether or not the description has a Picto element; without one, its
    // content tests as false.
    ASSERT_TRUE(pano && pano->manager);
    EXPECT_FALSE(pano->manager->xmlContent());
}

TEST_F(PanoTest, NoTitleBarIsReportedWithTheNameMessage) {
    write("POI1/Pano.xml", "<Pano><nom>A</nom></Pano>");
    Data360Manager::POInum = 1;
    write("materials/blend.mat", R"(<material shader="Skybox/6 Sided Blend"/>)");
    // A scene written out here because this test needs one without a Canvas/Title object. The
    // camera's material file has to exist before the load, so it is written just above.
    ASSERT_TRUE(h().loadSceneText(R"(<scene name="Pano360">
      <object name="Managers"><TagManager/><Data360Manager/></object>
      <object name="Main Camera"><Camera skyMaterial="content:materials/blend.mat"/><Switch360/></object>
    </scene>)"));
    h().frames(2);
    // The description does have a name, so the same message also covers a name that has nowhere to
    // go.
    EXPECT_TRUE(h().logged("le nom du poi n'est pas présent dans le fichier Pano"));
}

}  // namespace

#include "panorama/epoque_button_manager.h"
#include "panorama/epoque_id.h"
#include "panorama/mouse_look.h"
#include "platform/ui/text.h"

namespace {

// Uses a bare ring of buttons without the dial around it. The description names no assetbundle,
// since these tests don't look at faces.
class PanoDial : public PanoTest {
protected:
    // The panorama scene with the dial's period buttons; returns their labels in period order.
    std::vector<std::string> enterWithButtons(bool headset) {
        write("ui/epoque.prefab", R"(<prefab><object name="EpoqueButton"><RectTransform/><EpoqueId/>
            <object name="Label"><RectTransform/><RichText/></object></object></prefab>)");
        write("POI2/Pano.xml",
              "<Pano><epoque>[b]Antiquité[/b]</epoque><epoque>Moyen Âge</epoque>"
              "<angleToNorth>42.5</angleToNorth></Pano>");
        Data360Manager::POInum = 2;
        Data360Manager::gearBuild = headset;
        // A static value outlives the scene, so it is reset: the 42.5 expected later must come
        // from this load.
        MouseLook::poiRotation = 0;
        EXPECT_TRUE(loadPanoramaScene(
            R"(<object name="Buttons"><EpoqueButtonManager moletteEpoqueTemplate="content:ui/epoque.prefab"/></object>)"));
        h().frames(2);
        // Starts as two empty strings, so a build that makes no buttons returns {"", ""}.
        std::vector<std::string> labels(2);
        for (const auto& b : engine::testing::findPath("Buttons")->children()) {
            // Labels are placed by the button's period number, which counts from 1, and not by
            // child order: period 2 goes to index 1. Numbers outside 1 to 2 are ignored, which
            // keeps the index in range.
            const int k = b->getComponent<EpoqueId>()->epoqueId;
            if (k >= 1 && k <= 2)
                labels[std::size_t(k - 1)] = b->getComponentInChildren<engine::RichText>()->text;
        }
        return labels;
    }
};

TEST_F(PanoDial, PeriodLabelsReachTheDialsButtonsAndNorthReachesViewControl) {
    EXPECT_EQ(enterWithButtons(false), (std::vector<std::string>{"<b>Antiquité</b>", "Moyen Âge"}));
    EXPECT_FLOAT_EQ(MouseLook::poiRotation, 42.5f);
}

TEST_F(PanoDial, TheHeadsetBuildLeavesTheDialAlone) {
    EXPECT_EQ(enterWithButtons(true), (std::vector<std::string>{"", ""}));
    // Empty labels alone could also mean buttons without text; the count shows that none were
    // made.
    EXPECT_EQ(engine::testing::findPath("Buttons")->children().size(), 0u);
    EXPECT_EQ(Data360Manager::instance->epoqueCount, 2);
    EXPECT_FLOAT_EQ(MouseLook::poiRotation, 42.5f);
}

}  // namespace
