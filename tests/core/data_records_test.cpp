/*
 * Checks that the XML records for circuits, map and points of interest load from the built-in
 * resources and survive bad input. A document that cannot be parsed or has the wrong root gives no
 * result, while a bad value inside a good document costs only that value or that point.
 */
#include "content/data_records.h"

#include "platform/assets/resources.h"
#include "platform/headless/harness.h"

#include <gtest/gtest.h>

TEST(DataRecords, BuiltInCatalogueAndGeographyLoad) {
    engine::testing::Harness h;
    // The root must be set before either loadBuiltIn call, and it is put back at the end because
    // it is shared by the whole program.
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
    EXPECT_EQ(map->myParcours[0].nbPointsParcours, 6);
    engine::Resources::setRoot("");
}

TEST(DataRecords, BadInputIsLoggedAndSkipped) {
    engine::testing::Harness h;
    EXPECT_FALSE(ListData::parse("<ListData><Circuit", "broken"));
    EXPECT_FALSE(MapData::parse("<Other/>", "wrong root"));
    auto list = ListData::parse(R"(<ListData><Circuit id="x" name="A" version="2"/></ListData>)", "bad id");
    ASSERT_TRUE(list);
    // The id "x" is not a number, so it reads as 0, but the circuit is kept and its version is
    // still read.
    EXPECT_EQ(list->CircuitList.at(0).id, 0);
    EXPECT_EQ(list->CircuitList.at(0).version, 2);
    EXPECT_TRUE(h.logged("bad id: bad value 'x' for Circuit.id"));
    auto map =
        MapData::parse("<MapData><Parcours><Point>1 2</Point><Point>oops</Point></Parcours></MapData>", "m");
    ASSERT_TRUE(map);
    // "1 2" gives a point and "oops" is dropped, which leaves one.
    EXPECT_EQ(map->myParcours.at(0).PointsList.size(), 1u);
}

TEST(DataRecords, PoiConstructorsCountPeriods) {
    POI empty;
    EXPECT_EQ(empty.POIType, POI::Type::none);
    EXPECT_TRUE(empty.epoques.empty());
    POI three(4, nullptr, std::vector<Epoque>(3));
    EXPECT_EQ(three.index, 4);
    // The period count is taken from the vector's size, here 3.
    EXPECT_EQ(three.nombreEpoque, 3);
    EXPECT_EQ(three.POIType, POI::Type::none);
    Circuit c(1, "n", 2, "p", "f", "l", true, "FR");
    EXPECT_EQ(c.langcode, "FR");
    EXPECT_TRUE(c.isDownloaded);
}
