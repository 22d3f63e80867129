// The visitor's coordinate on the map: the scale from the reference places,
// the snapping onto the tour path, and the marker's position late each frame.

#include "map_test_support.h"

namespace {

using engine::Vec2;
using Kovra::Map_Controller;
using Kovra::Map_Manager;

TEST(TourPath, SnapsWithinTheDistanceAndOnlyThen) {
    const std::vector<Vec2> straight{{0.1f, 0.5f}, {0.9f, 0.5f}};
    // A bend at (0.5, 0.5): in from the left, out downward on the picture
    // (stored y from the top, so upward counts from the bottom as 0.25).
    const std::vector<Vec2> bend{{0.25f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.75f}, {0.5f, 0.875f}};
    struct Case {
        const char* what;
        std::vector<Vec2> path;
        Vec2 p, expected;
    };
    const float d = 0.015625f;  // inside the bend, 0.0221 from its vertex
    const Case cases[] = {
        {"no path", {}, {0.5f, 0.51f}, {0.5f, 0.51f}},
        {"one vertex", {{0.5f, 0.5f}}, {0.5f, 0.51f}, {0.5f, 0.51f}},
        {"beside the line", straight, {0.5f, 0.51f}, {0.5f, 0.5f}},
        {"too far from the line", straight, {0.5f, 0.6f}, {0.5f, 0.6f}},
        {"before the start, far", straight, {0.05f, 0.5f}, {0.05f, 0.5f}},
        {"before the start, near", straight, {0.09f, 0.5f}, {0.1f, 0.5f}},
        {"on the vertex's circle", bend, {0.51f, 0.505f}, {0.5f, 0.5f}},
        {"inside the bend, as far from both lines", bend, {0.5f - d, 0.5f - d}, {0.5f, 0.5f}},
        {"near the first leg of the bend", bend, {0.46f, 0.51f}, {0.46f, 0.5f}},
        {"near the second leg of the bend", bend, {0.49f, 0.46f}, {0.5f, 0.46f}},
        {"outside the bend, beyond both legs", bend, {0.6f, 0.6f}, {0.6f, 0.6f}},
        // On the line beyond the segment: the foot of the perpendicular may
        // lie past the segment's end.
        {"beyond the segment's end", bend, {0.52f, 0.51f}, {0.52f, 0.5f}},
    };
    for (const Case& c : cases) {
        const Vec2 got = Map_Controller::SnapToParcours(c.p, c.path, 0.02f);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f) << c.what;
    }
}

TEST(TourPath, TheScaleComesFromTheReferencePlaces) {
    engine::testing::Harness h;
    registerMapTypes();
    auto data = std::make_shared<MapData>();
    data->LatitudeLongitudeMin = {0, 0};
    data->LatitudeLongitudeMax = {0, 0.01f};  // about 1112 m along the equator
    data->PointRefLatlonMin = {0.1f, 0.5f};
    data->PointRefLatlonMax = {0.9f, 0.5f};
    ASSERT_TRUE(
        h.loadSceneText(R"(<scene name="S"><object name="Geography"><Map_Manager/></object></scene>)"));
    ASSERT_TRUE(Map_Manager::instance);
    Map_Manager& plain = *Map_Manager::instance;
    Map_Manager::myMapData = data;
    plain.CalculDistanceAB();
    EXPECT_NEAR(plain.distanceAB(), 1112.3, 0.5);
    EXPECT_FLOAT_EQ(plain.distanceABpx(), 0.8f);
    EXPECT_NEAR(Map_Manager::MinDistFromRouteToSnapPXRatio, 0.8 / 1112.3, 1e-6);
    // Two places at one spot give no scale, not an endless snapping distance.
    data->LatitudeLongitudeMax = data->LatitudeLongitudeMin;
    plain.CalculDistanceAB();
    EXPECT_EQ(Map_Manager::MinDistFromRouteToSnapPXRatio, 0);
    EXPECT_TRUE(h.logged("the two reference places are at the same position"));
}

class VisitorOnMap : public maptest::MapScene {};

TEST_F(VisitorOnMap, ThePlainManagerGivesTheControllerItsSnappingDistance) {
    // The geography as the app carries it, read by the plain instance.
    engine::Resources::setRoot(VESTIGE_SOURCE_DIR "/resources");
    Map_Manager::myMapData.reset();
    ASSERT_TRUE(loadMap("guide", "maxZooming=\"50\" minDistFromRouteToSnap=\"4\"",
                        R"(<object name="Geography"><Map_Manager/></object>)"));
    h().frames(2);
    engine::Resources::setRoot("");
    ASSERT_TRUE(Map_Manager::myMapData);
    EXPECT_GT(Map_Manager::MinDistFromRouteToSnapPXRatio, 0);
    EXPECT_FLOAT_EQ(controller()->minDistFromRouteToSnapPX(), Map_Manager::MinDistFromRouteToSnapPXRatio * 4);
}

TEST_F(VisitorOnMap, TheMarkerFollowsTheCoordinateOnceSpotted) {
    ASSERT_TRUE(loadMap("guide"));
    h().frames(2);
    Kovra::Geoloc_Manager::Currend_coord = {45.7805f, 3.0795f};
    h().frames(1);
    EXPECT_EQ(Map_Manager::UserMapPos, (Vec2{0, 0}));  // not spotted: still at the centre
    Kovra::Geoloc_Manager::Spotted = true;
    h().frames(1);
    // Longitude to the right, latitude up.
    EXPECT_NEAR(Map_Manager::UserMapPos.x, -1920 * 0.25f, 4);
    EXPECT_NEAR(Map_Manager::UserMapPos.y, 1920 * 0.25f, 4);
    Kovra::Geoloc_Manager::Spotted = false;
    Kovra::Geoloc_Manager::Currend_coord = {45.779f, 3.079f};
    h().frames(1);
    EXPECT_NEAR(Map_Manager::UserMapPos.x, -1920 * 0.25f, 4);  // keeps its value
}

TEST_F(VisitorOnMap, NearThePathTheMarkerStandsOnIt) {
    Map_Manager::myMapData->myParcours.emplace_back();
    Map_Manager::myMapData->myParcours[0].PointsList = {{0.1f, 0.5f}, {0.9f, 0.5f}};
    Map_Manager::MinDistFromRouteToSnapPXRatio = 0.01f;  // 3 m: 0.03 of the map
    ASSERT_TRUE(loadMap("guide"));
    h().frames(2);
    Kovra::Geoloc_Manager::Spotted = true;
    Kovra::Geoloc_Manager::Currend_coord = {45.78004f, 3.0797f};  // 0.02 above the path
    h().frames(1);
    EXPECT_NEAR(Map_Manager::UserMapPos.x, 1920 * (0.35f - 0.5f), 4);
    EXPECT_NEAR(Map_Manager::UserMapPos.y, 0, 4);
    Kovra::Geoloc_Manager::Currend_coord = {45.7801f, 3.0797f};  // 0.05 above: too far
    h().frames(1);
    EXPECT_NEAR(Map_Manager::UserMapPos.y, 1920 * 0.05f, 4);
}

}  // namespace
