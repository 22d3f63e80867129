#pragma once
// The map's geography: great-circle distances between GPS coordinates. The
// map controller derives from it and adds the map picture's periods, the
// visitor's position on the map and the tour path.

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace Kovra {

class Map_Manager : public engine::Behaviour {
public:
    // The Earth's radius in kilometres.
    static constexpr double RayonTerre = 6372.795477598;

    // Great-circle distance in kilometres between two coordinates in degrees.
    // The degree-to-radian factor is pi/180 rounded to single precision, used in
    // double arithmetic, so distances match the ones the content was measured with.
    static double Haversine_calculate(double lat1, double lon1, double lat2, double lon2);

    // The visitor marker's local position on the map, in the map picture's
    // canvas units; (0, 0), the map's centre, until the position is known.
    static engine::Vec2 UserMapPos;

    static void bind();
};

}  // namespace Kovra
