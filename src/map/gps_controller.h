#pragma once
// Runs the device's location service and compass in the map scene: starts the
// service on its first frame, waits up to 20 seconds for it to leave its
// initialising state, then copies each frame's location into the shared
// coordinate; each frame it copies the compass heading into North_dir.
// A service still initialising after 20 seconds is logged once ("Timed out")
// and still listened to, so a late first fix reaches the coordinate; a
// failure is logged once and not retried until the scene is loaded again.

#include "map/geoloc_manager.h"
#include "platform/engine/sequence.h"

namespace Kovra {

class GPS_Controller : public Geoloc_Manager {
public:
    float desiredAccuracyInMeters = 5;
    float updateDistanceInMeters = 5;

    void onFirstFrame() override;
    // Not the plain instance: the position's being known is another's to say.
    void onFrame() override { ManageNorthDirValue(); }

    engine::Sequence StartLocationService();
    void ManageNorthDirValue();

    static void bind();
};

// The compass dial: turned toward north each frame.
class Compass_Controller : public engine::Behaviour {
public:
    void onFrame() override;
    static void bind();
};

// The visitor marker on the map: turned to the visitor's heading and placed
// at the visitor's map position each frame, and drawn only once the location
// service has given a fix. It does so late in the frame,
// after the map controller has turned this frame's fix into a map position
// (the marker comes after the map picture in the scene), so a fix shows in
// the frame it arrives rather than the next one.
class UserDirectionUpdate : public engine::Behaviour {
public:
    void onLateFrame() override;
    static void bind();
};

}  // namespace Kovra
