/*
 * Checks that circuits, map geography and points of interest come out of their XML with the
 * expected values, and that faulty input is reported instead of stopping a read. The loading tests
 * go through the resource root or a site's content folder, while the parsing tests pass XML text
 * directly to the readers. A document that is cut short or has the wrong root gives no object; one
 * bad value inside a sound document costs that value alone. The resource root is shared state, so
 * the tests that set it put it back to an empty string.
 */
#include "content/data_records.h"

#include "platform/assets/resources.h"
#include "platform/headless/harness.h"
#include "content_harness.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

TEST(DataRecords, BuiltInCatalogueAndGeographyLoad) {
    engine::testing::Harness h;
    engine::Resources::setRoot(VESTIGE_SOURCE_DIR "/resources");
    auto list = ListData::loadBuiltIn();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->currentLanguage, "FR");
    ASSERT_EQ(list->CircuitList.size(), 3u);
    const Circuit& uk = list->CircuitList[1];
    EXPECT_EQ(uk.id, 2);
    EXPECT_EQ(uk.langcode, "UK");
    EXPECT_FALSE(uk.isDownloaded);
    EXPECT_TRUE(list->CircuitList[0].isDownloaded);

    auto map = MapData::loadBuiltIn();
    ASSERT_TRUE(map);
    EXPECT_FLOAT_EQ(map->LatitudeLongitudeMin.x, 45.7793f);
    EXPECT_FLOAT_EQ(map->pointCornerLatlonMax().y, 3.081f);
    ASSERT_EQ(map->myParcours.size(), 1u);
    EXPECT_EQ(map->myParcours[0].PointsList.size(), 6u);
    // The stored count has to agree with the list just measured, six points in both.
    EXPECT_EQ(map->myParcours[0].nbPointsParcours, 6);
    engine::Resources::setRoot("");
}

// The site's own MapData.xml wins over the built-in geography; a folder
// without one, or with one that does not read, gets the built-in one. One
// info line names the file used.
TEST(DataRecords, SiteGeographyComesFromTheContentFolderFirst) {
    // Latitude 48.1 and two points differ from the built-in 45.7793 and six points, so the values
    // alone tell which geography was loaded.
    const std::string own = R"(<MapData>
  <LatitudeLongitudeMin>48.1 2.1</LatitudeLongitudeMin>
  <CornerPointLatlonMax>48.3 2.4</CornerPointLatlonMax>
  <Parcours><Point>0.1 0.9</Point><Point>0.9 0.1</Point></Parcours>
</MapData>)";
    struct Case {
        const char* what;
        const char* file;  // the folder's MapData.xml, or none
        float latitudeMin;
        std::size_t points;
        bool builtIn;
    };
    const Case cases[] = {
        {"own geography", own.c_str(), 48.1f, 2, false},
        {"no MapData.xml", nullptr, 45.7793f, 6, true},
        {"a garbled MapData.xml", "<MapData><Parcours>", 45.7793f, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so a MapData.xml written for one case cannot be found by the
        // next.
        vestige::testing::TempDir dir;
        if (c.file) dir.write("MapData.xml", c.file);
        auto h = vestige::testing::contentHarness(dir.path());
        engine::Resources::setRoot(VESTIGE_SOURCE_DIR "/resources");
        auto map = MapData::loadForSite();
        // Reset before the assertions, because a failing ASSERT leaves the function at once and
        // would skip a reset placed further down.
        engine::Resources::setRoot("");
        ASSERT_TRUE(map);
        EXPECT_FLOAT_EQ(map->LatitudeLongitudeMin.x, c.latitudeMin);
        ASSERT_EQ(map->myParcours.size(), 1u);
        EXPECT_EQ(map->myParcours[0].PointsList.size(), c.points);
        const std::string used = c.builtIn ? "the built-in DataBases/MapData" : dir.file("MapData.xml");
        EXPECT_TRUE(h->logged("map: the site's geography is " + used));
        // Both conditions hold for the garbled file alone: a folder without the file has nothing
        // to complain about, and a readable one is used.
        if (c.file && c.builtIn) {
            EXPECT_TRUE(h->logged(dir.file("MapData.xml") + " is not usable"));
        }
    }
}

TEST(DataRecords, BadInputIsLoggedAndSkipped) {
    engine::testing::Harness h;
    EXPECT_FALSE(ListData::parse("<ListData><Circuit", "broken"));
    EXPECT_FALSE(MapData::parse("<Other/>", "wrong root"));
    auto list = ListData::parse(R"(<ListData><Circuit id="x" name="A" version="2"/></ListData>)", "bad id");
    ASSERT_TRUE(list);
    // The unreadable id falls back to 0 while version, from the same element, is still read as 2.
    // The second argument of parse serves as the source name, which is why the log line starts
    // with "bad id:1:".
    EXPECT_EQ(list->CircuitList.at(0).id, 0);
    EXPECT_EQ(list->CircuitList.at(0).version, 2);
    EXPECT_TRUE(h.logged("bad id:1: bad value 'x' for Circuit.id"));
    auto map =
        MapData::parse("<MapData><Parcours><Point>1 2</Point><Point>oops</Point></Parcours></MapData>", "m");
    ASSERT_TRUE(map);
    // "oops" is dropped and the point before it stays, so one bad point does not cost the whole
    // route.
    EXPECT_EQ(map->myParcours.at(0).PointsList.size(), 1u);
}

TEST(DataRecords, TheReadersReturnEachIssueWithItsLine) {
    using L = engine::log::Level;
    // The expected issue also supplies input: its file is handed to parse as the source name, so
    // the two match by construction.
    struct Case {
        const char* what;
        bool map;  // MapData, else ListData
        const char* xml;
        bool read;
        engine::ReadIssue issue;
    };
    const Case cases[] = {
        {"cut", false, "<ListData>\n<Circuit", false, {"DataBases/ListData", 2, "", L::Warning}},
        {"root",
         true,
         "<Other/>",
         false,
         {"DataBases/MapData", 0, "root element is not <MapData>", L::Warning}},
        {"id",
         false,
         "<ListData>\n\n<Circuit id=\"x\"/></ListData>",
         true,
         {"DataBases/ListData", 3, "bad value 'x' for Circuit.id", L::Warning}},
        {"pair",
         true,
         "<MapData>\n<PointRefLatlonMin>1</PointRefLatlonMin></MapData>",
         true,
         {"DataBases/MapData", 2, "bad pair '1' for PointRefLatlonMin", L::Warning}},
        {"point",
         true,
         "<MapData><Parcours>\n<Point>1 2</Point>\n<Point>oops</Point></Parcours></MapData>",
         true,
         {"DataBases/MapData", 3, "bad point 'oops' in Parcours", L::Warning}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ReadResult read;
        const bool got = c.map ? MapData::parse(c.xml, c.issue.file, read) != nullptr
                               : ListData::parse(c.xml, c.issue.file, read) != nullptr;
        EXPECT_EQ(got, c.read);
        ASSERT_EQ(read.issues.size(), 1u) << read.text();
        // An empty expected message means the wording is left open, as for the cut document. Then
        // the line must match and some text must be present; otherwise the whole issue is
        // compared.
        if (std::string(c.issue.message).empty()) {
            EXPECT_EQ(read.issues[0].line, c.issue.line);
            EXPECT_FALSE(read.issues[0].message.empty());
        } else {
            EXPECT_EQ(read.issues[0], c.issue);
        }
    }
}

TEST(DataRecords, PoiConstructorsCountPeriods) {
    POI empty;
    EXPECT_EQ(empty.POIType, POI::Type::none);
    EXPECT_TRUE(empty.epoques.empty());
    // The number of periods is taken from the vector's size, here 3, and the type stays none when
    // it is not given.
    POI three(4, nullptr, std::vector<Epoque>(3));
    EXPECT_EQ(three.index, 4);
    EXPECT_EQ(three.nombreEpoque, 3);
    EXPECT_EQ(three.POIType, POI::Type::none);
    Circuit c(1, "n", 2, "p", "f", "l", true, "FR");
    EXPECT_EQ(c.langcode, "FR");
    EXPECT_TRUE(c.isDownloaded);
}
