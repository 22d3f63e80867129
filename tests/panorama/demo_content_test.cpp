// The demo content the generator assembles: every POI's face archive holds six
// 2048-pixel JPEG faces per period of its description, named by the pattern
// the blender reads, stored without compression; the templates archive exists;
// every commentary of the picto lists is spoken into its archive.

#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"

#include "demo_content.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

const std::string kContent = vestige::testing::demoContentDir();

// A POI's number and how many periods it should have. Both parameterised suites, the one on the
// archives and the one on entering a POI, use the same three pairs.
struct PoiCase {
    int poi;
    int periods;
};

class DemoPoi : public ::testing::TestWithParam<PoiCase> {};

TEST_P(DemoPoi, FaceArchiveHoldsSixStoredFacesPerPeriod) {
    const PoiCase c = GetParam();
    pugi::xml_document doc;
    const std::string pano = kContent + "/POI" + std::to_string(c.poi) + "/Pano.xml";
    ASSERT_TRUE(doc.load_file(pano.c_str())) << pano;
    // Each period's label comes once per language: every language counts the
    // same periods (labels without "tags" serve them all).
    for (const std::string langue : {"FR", "EN", "DE"}) {
        int periods = 0;
        for (pugi::xml_node e : doc.document_element().children("epoque")) {
            const std::string tags = "," + std::string(e.attribute("tags").as_string(langue.c_str())) + ",";
            if (tags.find("," + langue + ",") != std::string::npos) ++periods;
        }
        EXPECT_EQ(periods, c.periods) << langue;
    }
    const int n = doc.document_element().child("assetbundle").text().as_int(-1);
    const std::string archive = kContent + "/poi_" + std::to_string(n);

    int code = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    ASSERT_NE(z, nullptr) << archive;
    std::set<std::string> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(z, i, 0, &st), 0);
        EXPECT_EQ(st.comp_method, ZIP_CM_STORE) << st.name;
        names.insert(st.name);
    }
    zip_close(z);
    for (int p = 1; p <= c.periods; ++p)
        for (int f = 1; f <= 6; ++f) {
            const std::string name =
                "POI" + std::to_string(c.poi) + "_" + std::to_string(p) + "_" + std::to_string(f) + ".jpg";
            EXPECT_TRUE(names.count(name)) << name;
        }
    EXPECT_EQ(names.size(), std::size_t(6 * c.periods));

    // Every face decodes to a full 2048-pixel square.
    auto a = engine::AssetArchive::open(archive);
    ASSERT_TRUE(a);
    for (const std::string& entry : a->entryNames()) {
        auto bytes = a->readEntry(entry);
        ASSERT_TRUE(bytes);
        auto img = engine::image::decodeJpeg(*bytes);
        ASSERT_TRUE(img) << entry;
        EXPECT_EQ(img->width, 2048);
        EXPECT_EQ(img->height, 2048);
    }
    a->unload(true);
}

// The last argument names the runs after their POI, so a failure reads POI2 rather than a bare
// index.
INSTANTIATE_TEST_SUITE_P(OneTwoAndThreePeriods, DemoPoi,
                         ::testing::Values(PoiCase{1, 1}, PoiCase{2, 2}, PoiCase{3, 3}),
                         [](const auto& info) { return "POI" + std::to_string(info.param.poi); });

TEST(DemoContent, PeriodsLookDifferentOnTheSameFace) {
    // The sky at the top of the front face tells the periods apart at a glance.
    auto a = engine::AssetArchive::open(kContent + "/poi_3");
    ASSERT_TRUE(a);
    std::set<std::uint32_t> skies;
    for (int p = 1; p <= 3; ++p) {
        auto bytes = a->readEntry("POI3_" + std::to_string(p) + "_1.jpg");
        ASSERT_TRUE(bytes);
        auto img = engine::image::decodeJpeg(*bytes);
        ASSERT_TRUE(img);
        // Column 4 of the second row from the end, at four bytes per pixel. The rows are stored
        // from the bottom up, so that row lies at the top of the picture, in the sky.
        const std::uint8_t* px = &img->rgba[(std::size_t(img->height - 2) * img->width + 4) * 4];
        // Each channel is reduced from 256 values to 8 steps, which keeps small JPEG differences
        // within a step from counting. The steps are packed into one number: 200, 160, 80 becomes
        // 6, 5, 2.
        skies.insert(std::uint32_t(px[0] / 32) << 16 | std::uint32_t(px[1] / 32) << 8 | (px[2] / 32));
    }
    a->unload(true);
    EXPECT_EQ(skies.size(), 3u);
}

TEST(DemoContent, TimeOfDayFacesAndTemplatesExist) {
    // One file for each v, from POI_3_1.assetbundle to POI_3_8.assetbundle. They are looked for by
    // name and not opened.
    for (int v = 1; v <= 8; ++v)
        EXPECT_TRUE(std::filesystem::exists(kContent + "/POI_3_" + std::to_string(v) + ".assetbundle")) << v;
    EXPECT_TRUE(std::filesystem::exists(kContent + "/scenes/SCENE_ACCUEIL.scene.xml"));
    // The generator's own folder must not end up inside the content it assembles.
    EXPECT_FALSE(std::filesystem::exists(kContent + "/generator"));
}

// Every commentary a demo picto list names, for an audio picto or for a label
// of the image panel, is spoken into its archive in the "audio" folder, as a
// clip of its own name that decodes to some seconds of sound.
TEST(DemoContent, EveryCommentaryOfThePictoListsHasItsSpokenClip) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(kContent)) {
        if (e.path().filename() != "pictos.xml") continue;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(e.path().c_str())) << e.path();
        for (const pugi::xpath_node& n : doc.select_nodes("//Audio/assetbundle"))
            names.insert(n.node().text().get());
        for (const pugi::xpath_node& n : doc.select_nodes("//Text/@audioasset"))
            names.insert(n.attribute().value());
    }
    ASSERT_FALSE(names.empty()) << "the demo has a commentary";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto archive = engine::AssetArchive::open(kContent + "/audio/" + name);
        ASSERT_TRUE(archive);
        EXPECT_EQ(archive->entryNames(), std::vector<std::string>{name + ".ogg"});
        const auto bytes = archive->readEntry(name + ".ogg");
        ASSERT_TRUE(bytes);
        std::string error;
        const auto clip = engine::AudioClip::decode(name, *bytes, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_GT(clip->length(), 2.0);
        archive->unload(true);
    }
}

}  // namespace

// Entering each demo POI as a visitor does, with loadScene(n): its name in the
// top bar, period 1 in slot set 1 and period 2 (when there is one) in set 2 of
// the blend sky, at blend 0, and its pictos.
#include "demo_entry.h"
#include "panorama/picto_manager.h"
#include "panorama/switch360.h"
#include "platform/engine/camera.h"
#include "platform/ui/text.h"

namespace {

// Shares the parameter type with DemoPoi but has no SetUp or TearDown, so the test body prepares
// and clears the global state itself.
class DemoEntry : public ::testing::TestWithParam<PoiCase> {};

TEST_P(DemoEntry, LoadSceneShowsTheNamePeriodOneAndThePictos) {
    const PoiCase c = GetParam();
    const panotest::DemoEntryGuide guide;
    engine::testing::Harness& h = *guide.harness;
    guide.flow->loadScene(c.poi);
    h.frames(4);

    ASSERT_EQ(engine::Scenes::activeName(), "Pano360");
    const char* names[] = {"", "La porte fortifiée", "La cour <i>haute</i>", "Le donjon"};
    EXPECT_EQ(engine::testing::findPath("Canvas/TopBar/Title")->getComponent<engine::Text>()->text,
              names[c.poi]);
    engine::Camera* cam = engine::testing::findPath("Main Camera")->getComponent<engine::Camera>();
    ASSERT_TRUE(cam->skyMaterial);
    EXPECT_EQ(cam->skyMaterial->getFloat(Kovra::Switch360::kBlendProperty), 0.0f);
    for (int f = 1; f <= 6; ++f) {
        const std::string n = "POI" + std::to_string(c.poi) + "_";
        const engine::Texture* one = cam->skyMaterial->getTexture(Kovra::Switch360::faceProperty(f, 1)).get();
        ASSERT_TRUE(one) << f;
        EXPECT_EQ(one->name(), n + "1_" + std::to_string(f));
        EXPECT_EQ(one->width(), 2048);
        const engine::Texture* two = cam->skyMaterial->getTexture(Kovra::Switch360::faceProperty(f, 2)).get();
        if (c.periods > 1) {
            ASSERT_TRUE(two) << f;
            EXPECT_EQ(two->name(), n + "2_" + std::to_string(f));
        } else {
            EXPECT_FALSE(two) << f;
        }
    }
    EXPECT_FALSE(Kovra::PictoManager::pictos.empty());
    EXPECT_EQ(Data360Manager::instance->epoqueCount, c.periods);
    EXPECT_FALSE(h.logged("is not named"));

    engine::Assets::unloadEverything();
}

// The same three pairs as for the archives, so each POI whose files were checked is also entered.
INSTANTIATE_TEST_SUITE_P(OneTwoAndThreePeriods, DemoEntry,
                         ::testing::Values(PoiCase{1, 1}, PoiCase{2, 2}, PoiCase{3, 3}),
                         [](const auto& info) { return "POI" + std::to_string(info.param.poi); });

}  // namespace
