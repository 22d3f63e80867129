#pragma once
// Head tracking and stereo rendering for the panorama and the headset mode.
//
// A head-tracking device is loaded by name; what stands behind it is a
// HeadTracker, made by the installed factory:
// - by default (Linux desktop, headless tests and tours) "cardboard" is the
//   sensor tracker: the gyroscope attitude of engine::Input, which the desktop
//   fills from the machine's gyroscope or, on a machine without one, from the
//   arrow keys, and which tours set with `gyro` lines;
// - tests install a FixedHeadTracker and steer its rotation themselves.
// Without a loaded device the centre eye does not turn (identity) and head
// tracking reads as unavailable.
//
// Stereo rendering is a switch on the cameras of the running world (one image
// per eye, side by side; screen-space UI in each eye too); the eye texture is
// half the screen wide while it is on. While it is on, every camera of the
// running world, those of scenes loaded later included, draws in stereo and
// is turned by the loaded head-tracking device at the start of each frame:
// in a headset the head moves the camera.
//
// Every load and every stereo switch is kept in a short history, for tests.

#include "platform/engine/math.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::xr {

class HeadTracker {
public:
    virtual ~HeadTracker() = default;
    // Whether the device has a rotation source (a gyroscope or its stand-in).
    virtual bool available() = 0;
    // Rotation of the centre eye in the world.
    virtual Quat centreEyeRotation() = 0;
};

// The gyroscope attitude of engine::Input (switched on while this tracker is
// asked for it).
class SensorHeadTracker : public HeadTracker {
public:
    bool available() override;
    Quat centreEyeRotation() override;
};

// A tracker whose rotation a test sets.
class FixedHeadTracker : public HeadTracker {
public:
    Quat rotation{};
    bool hasGyroscope = true;
    bool available() override { return hasGyroscope; }
    Quat centreEyeRotation() override { return rotation; }
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

class XR {
public:
    // The devices this layer knows. Another name is refused with one "xr: ..."
    // line and leaves the loaded device as it was.
    static constexpr std::string_view kCardboard = "cardboard";
    static constexpr std::string_view kNone = "None";

    // Loads a head-tracking device by name; "None" (or "") unloads the current
    // one and switches the gyroscope off.
    static bool loadDevice(std::string_view name);
    static const std::string& loadedDeviceName();
    static bool deviceLoaded();

    static void setStereoEnabled(bool on);
    static bool stereoEnabled();

    static Quat centreEyeRotation();
    static bool headTrackingAvailable();
    // The size of one eye's picture: the whole screen without stereo, half its
    // width with it.
    static Size eyeTextureSize();

    // Backend side: what "cardboard" is made of. Null: the sensor tracker.
    using TrackerFactory = std::function<std::unique_ptr<HeadTracker>(std::string_view device)>;
    static void setTrackerFactory(TrackerFactory factory);
    // The loaded device's tracker (null without one).
    static HeadTracker* tracker();

    // What was asked of the layer, in order: "load cardboard", "stereo off", ...
    static const std::vector<std::string>& history();
    // Unloads the device, switches stereo off, drops the factory and the history.
    static void reset();
};

}  // namespace engine::xr
