/*
 * Answers input queries from the InputState of the current engine and passes location requests to
 * a replaceable provider. Calls that go through state() need a running engine, since
 * Engine::current() aborts without one. The provider and the device id live in one process-wide
 * record instead, so they outlast an engine and can be set before one exists.
 */
#include "platform/engine/input.h"

#include "platform/engine/engine.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

namespace engine {
namespace {

struct Extra {
    LocationProvider provider;
    std::string rawIdentity;
    std::string derivedId;
};

Extra& extra() {
    static Extra e;
    return e;
}

// Bytes are taken as unsigned char so that values above 127 aren't sign-extended before the xor.
// The product wraps at 64 bits, and an empty string returns the seed itself.
std::uint64_t fnv1a(std::string_view s, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Takes the first non-empty first line of the two files, in that order, or a fixed text when
// neither gives one.
std::string readMachineIdentity() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string line;
        if (in && std::getline(in, line) && !line.empty()) return line;
    }
    return "unknown-machine";
}

}  // namespace

InputState& Input::state() { return Engine::current().input(); }

const std::vector<Touch>& Input::touches() { return state().touches; }
int Input::touchCount() { return static_cast<int>(state().touches.size()); }
// Points into the engine's touch list, so it holds only until that list changes. With two touches,
// index 2 or -1 gives null.
const Touch* Input::touch(int index) {
    auto& t = state().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? &t[index] : nullptr;
}
const MouseState& Input::mouse() { return state().mouse; }
// Buttons are 0 to 2; other numbers read as not pressed instead of indexing past the array.
bool Input::mouseButton(int b) { return b >= 0 && b < 3 && state().mouse.held[b]; }
bool Input::mouseButtonDown(int b) { return b >= 0 && b < 3 && state().mouse.pressedThisFrame[b]; }
bool Input::mouseButtonUp(int b) { return b >= 0 && b < 3 && state().mouse.releasedThisFrame[b]; }

void Input::setGyroEnabled(bool on) { state().gyroEnabled = on; }
bool Input::gyroEnabled() { return state().gyroEnabled; }
Quat Input::gyroAttitude() { return state().gyroAttitude; }
Vec3 Input::acceleration() { return state().acceleration; }
void Input::setCompassEnabled(bool on) { state().compassEnabled = on; }
float Input::compassTrueHeading() { return state().compassTrueHeading; }

void Input::startLocation(float accuracy, float distance) {
    auto& s = state();
    if (!s.locationEnabledByUser) {
        s.locationStatus = LocationStatus::Failed;
        return;
    }
    if (s.locationStatus == LocationStatus::Running) return;
    // Set before the provider starts, so a status the provider sets from within start isn't
    // overwritten. A running service is left alone, and a user who has location switched off gets
    // Failed without the provider being called.
    s.locationStatus = LocationStatus::Initializing;
    if (extra().provider.start) extra().provider.start(accuracy, distance);
}

void Input::stopLocation() {
    state().locationStatus = LocationStatus::Stopped;
    if (extra().provider.stop) extra().provider.stop();
}

LocationStatus Input::locationStatus() { return state().locationStatus; }
LocationData Input::lastLocation() { return state().location; }
bool Input::locationEnabledByUser() { return state().locationEnabledByUser; }
float Input::batteryLevel() { return state().batteryLevel; }
BatteryStatus Input::batteryStatus() { return state().batteryStatus; }
NetworkReachability Input::reachability() { return state().reachability; }

void Input::setLocationProvider(LocationProvider provider) { extra().provider = std::move(provider); }

void Input::setDeviceIdSource(std::string rawIdentity) {
    extra().rawIdentity = std::move(rawIdentity);
    // Drops the cached id so the next deviceId() derives it from the new source. An empty source
    // makes it read the machine's identity.
    extra().derivedId.clear();
}

std::string Input::deviceId() {
    auto& e = extra();
    if (e.derivedId.empty()) {
        if (e.rawIdentity.empty()) e.rawIdentity = readMachineIdentity();
        // Two independent 64-bit hashes of the identity salted with the app's
        // name: stable per device, and not the machine id itself.
        const std::string salted = "vestige-device:" + e.rawIdentity;
        // Two 16-digit hex numbers and the terminator. Zero padding keeps the length at 32: a hash
        // of 0x1f prints as fourteen zeros and 1f.
        char buf[33];
        std::snprintf(buf, sizeof buf, "%016llx%016llx",
                      static_cast<unsigned long long>(fnv1a(salted, 14695981039346656037ull)),
                      static_cast<unsigned long long>(fnv1a(salted, 0x9e3779b97f4a7c15ull)));
        e.derivedId = buf;
    }
    return e.derivedId;
}

}  // namespace engine
