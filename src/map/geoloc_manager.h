#pragma once
// The visitor's shared geolocation: the last known coordinate, the compass
// heading and whether the position counts as known. A plain instance in the
// map scene marks the position as known each frame; the GPS controller
// derives from it and runs the location service.

#include "platform/engine/component.h"
#include "platform/engine/connection.h"
#include "platform/engine/math.h"

namespace engine {
class Transform;
}

namespace Kovra {

// Where the visitor is: inside a building, outside, or unknown.
enum class Situation { Interieur, Exterieur, None };

class Geoloc_Manager : public engine::Behaviour {
public:
    // x = latitude, y = longitude, in degrees.
    static engine::Vec2 Currend_coord;
    // The compass's true heading in degrees, 0 = north, clockwise.
    static float North_dir;
    static bool Spotted;
    // The coordinate holds a fix of the location service (not the (0, 0) of a
    // run that has had none yet); the visitor marker is drawn only then.
    static bool hasFix;

    Situation situation = Situation::Exterieur;

    // Turns t by North_dir degrees about the screen axis (a compass dial).
    static void OrientToNorthward(engine::Transform* t);
    // Turns t by -North_dir degrees about the screen axis, the heading rounded
    // to 6 decimal places first (the visitor marker on the map).
    static void OrientToUserDirection(engine::Transform* t);

    void onEnable() override;
    void onDisable() override;
    // The plain instance: the position counts as known from now on.
    void onFrame() override;

    static void bind();

private:
    void onChangeArea() {}
    engine::Connection areaChanged_;
};

}  // namespace Kovra
