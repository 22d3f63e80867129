#pragma once
// Device input and sensor state for the current frame, filled by a backend
// (desktop window, headless tour player, a tablet port) before the frame's
// updates run. App code reads it through engine::Input.

#include "platform/engine/math.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{};       // screen pixels, origin bottom-left
    Vec2 deltaPosition{};  // movement since the last frame
    float pressure = 1;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

struct MouseState {
    Vec2 position{};
    bool present = false;
    bool held[3] = {false, false, false};
    bool pressedThisFrame[3] = {false, false, false};
    bool releasedThisFrame[3] = {false, false, false};
    Vec2 scroll{};
};

enum class LocationStatus { Stopped, Initializing, Running, Failed };

struct LocationData {
    float latitude = 0;
    float longitude = 0;
    float altitude = 0;
    float horizontalAccuracy = 0;
    double timestamp = 0;
};

enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// What the backend behind the location service offers.
struct LocationProvider {
    std::function<void(float accuracy, float distance)> start;
    std::function<void()> stop;
};

struct InputState {
    std::vector<Touch> touches;
    MouseState mouse;
    bool gyroEnabled = false;
    Quat gyroAttitude{};
    Vec3 gyroRotationRate{};
    Vec3 acceleration{0, -1, 0};
    bool compassEnabled = false;
    // A backend whose device has a compass sets this and writes the headings
    // itself; otherwise the location layer turns the course of the last fixes
    // into the heading.
    bool compassFromDevice = false;
    float compassTrueHeading = 0;
    float compassMagneticHeading = 0;
    LocationStatus locationStatus = LocationStatus::Stopped;
    LocationData location;
    bool locationEnabledByUser = true;
    float batteryLevel = 1;  // 0..1, -1 when unknown
    BatteryStatus batteryStatus = BatteryStatus::Unknown;
    NetworkReachability reachability = NetworkReachability::ViaLocalAreaNetwork;
    std::vector<int> keysDown;  // platform key codes pressed this frame (debug keys)
};

class Input {
public:
    static const std::vector<Touch>& touches();
    static int touchCount();
    static const Touch* touch(int index);
    static const MouseState& mouse();
    static bool mouseButton(int button);
    static bool mouseButtonDown(int button);
    static bool mouseButtonUp(int button);

    static void setGyroEnabled(bool on);
    static bool gyroEnabled();
    static Quat gyroAttitude();
    static Vec3 acceleration();
    static void setCompassEnabled(bool on);
    static float compassTrueHeading();

    static void startLocation(float desiredAccuracy = 10, float updateDistance = 10);
    static void stopLocation();
    static LocationStatus locationStatus();
    static LocationData lastLocation();
    static bool locationEnabledByUser();

    static float batteryLevel();
    static BatteryStatus batteryStatus();
    static NetworkReachability reachability();

    // A stable identifier of this device: the setting device_id when given;
    // else derived from the machine's identity by a one-way hash, so the raw
    // machine id never leaves the device; else (no machine id) one made once
    // at random and kept in the data folder ("device-id").
    static std::string deviceId();
    static void setDeviceIdSource(std::string rawIdentity);         // backends, tests; "" reads the system's
    static void setMachineIdFiles(std::vector<std::string> paths);  // tests: where the system's is read

    // Backend side.
    static InputState& state();
    static void setLocationProvider(LocationProvider provider);
};

}  // namespace engine
