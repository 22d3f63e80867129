#pragma once
// The visitor's shared geolocation: the last known coordinate, the compass
// heading and whether the position counts as known. A plain instance in the
// map scene marks the position as known each frame; the GPS controller
// derives from it and runs the location service.

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace Kovra {

class Geoloc_Manager : public engine::Behaviour {
public:
    // x = latitude, y = longitude, in degrees.
    static engine::Vec2 Currend_coord;
    // The compass's true heading in degrees, 0 = north, clockwise.
    static float North_dir;
    static bool Spotted;

    static void bind();
};

}  // namespace Kovra
