#include "map/map_manager.h"

#include <gtest/gtest.h>

namespace {

using Kovra::Map_Manager;

TEST(Haversine, DistancesBetweenCoordinates) {
    struct Case {
        double lat1, lon1, lat2, lon2, km, tolerance;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 111.23, 0.005},                  // one degree along the equator
        {45.5, 3.25, 45.5, 3.25, 0, 0},               // a point to itself
        {0, 0, 1, 0, 111.23, 0.005},                  // one degree along a meridian
        {45.0, 3.0, 45.0, 3.0001, 0.00786, 0.00001},  // a few metres at mid-latitude
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Map_Manager::Haversine_calculate(c.lat1, c.lon1, c.lat2, c.lon2), c.km, c.tolerance)
            << c.lat1 << "," << c.lon1 << " to " << c.lat2 << "," << c.lon2;
}

}  // namespace
