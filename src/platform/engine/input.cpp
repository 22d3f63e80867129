#include "platform/engine/input.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

struct Extra {
    LocationProvider provider;
    std::string rawIdentity;
    std::string derivedId;
    std::vector<std::string> machineIdFiles{"/etc/machine-id", "/var/lib/dbus/machine-id"};
    // The id made for a system without a machine id, and the folder it is kept in.
    std::string madeId;
    std::string madeIdFolder;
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

std::string readMachineIdentity() {
    for (const auto& path : extra().machineIdFiles) {
        std::ifstream in(path);
        std::string line;
        if (in && std::getline(in, line) && !line.empty()) return line;
    }
    return {};
}

constexpr const char* kIdFile = "device-id";
constexpr std::size_t kIdBytes = 16;

bool validMadeId(const std::string& id) {
    if (id.size() != 2 * kIdBytes) return false;
    for (unsigned char c : id)
        if (!std::isxdigit(c)) return false;
    return true;
}

std::string randomId() {
    unsigned char bytes[kIdBytes];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        std::random_device device;
        for (auto& b : bytes) b = static_cast<unsigned char>(device());
    }
    std::string id;
    char hex[3];
    for (unsigned char b : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        id += hex;
    }
    return id;
}

std::string readIdFile(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return line;
}

// Writes `id` beside `path` and puts it in place: linked (so that an id
// another run put there meanwhile wins) or, over a damaged file, renamed.
// False with `why` empty when another run was first.
bool placeId(const std::string& path, const std::string& id, bool replace, std::string& why) {
    std::string temp = path + ".tmpXXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    fchmod(fd, 0644);
    const std::string line = id + "\n";
    bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && fsync(fd) == 0;
    if (!ok) why = std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (ok) {
        const int placed =
            replace ? std::rename(temp.c_str(), path.c_str()) : ::link(temp.c_str(), path.c_str());
        if (placed != 0) {
            ok = false;
            why = !replace && errno == EEXIST ? "" : std::strerror(errno);
        }
    }
    ::unlink(temp.c_str());
    return ok;
}

// The id of a device whose system gives none: made once at random and kept
// in the data folder, so that every run of this device uses it and no other
// device shares it.
std::string keptId(const std::string& folder) {
    const std::string path = folder + "/" + kIdFile;
    if (std::string kept = readIdFile(path); validMadeId(kept)) return kept;
    std::error_code ec;
    const bool damaged = std::filesystem::exists(path, ec);
    std::filesystem::create_directories(folder, ec);
    std::string id = randomId();
    std::string why;
    if (placeId(path, id, damaged, why)) {
        log::info("Device id: the system gives none; made one for this device, kept in " + path +
                  (damaged ? " (the one there was damaged)" : ""));
        return id;
    }
    if (why.empty()) {
        if (std::string theirs = readIdFile(path); validMadeId(theirs)) return theirs;
        why = "damaged meanwhile";
    }
    log::warning("Device id: cannot keep one in " + path + " (" + why +
                 "); this run uses one of its own (setting device_id gives a fixed one)");
    return id;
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

void Input::setMachineIdFiles(std::vector<std::string> paths) {
    extra().machineIdFiles = std::move(paths);
    extra().rawIdentity.clear();
    extra().derivedId.clear();
    extra().madeId.clear();
}

std::string Input::deviceId() {
    // Tablets cloned from one system image share its machine id: the setting
    // tells them apart.
    if (auto set = Settings::get("device_id", "VESTIGE_DEVICE_ID"); set && !set->empty()) return *set;
    auto& e = extra();
    if (e.rawIdentity.empty() && e.derivedId.empty()) {
        e.rawIdentity = readMachineIdentity();
        if (e.rawIdentity.empty()) {
            // No machine id: a fixed stand-in would give every such device the
            // same id, and their files the same names on the server.
            const std::string folder = Settings::dataDir();
            if (e.madeId.empty() || e.madeIdFolder != folder) {
                e.madeId = keptId(folder);
                e.madeIdFolder = folder;
            }
            return e.madeId;
        }
    }
    if (e.derivedId.empty()) {
        // Two independent 64-bit hashes of the identity salted with the app's
        // name: stable per device, and not the machine id itself.
        const std::string salted = "vestige-device:" + e.rawIdentity;
        char buf[33];
        std::snprintf(buf, sizeof buf, "%016llx%016llx",
                      static_cast<unsigned long long>(fnv1a(salted, 14695981039346656037ull)),
                      static_cast<unsigned long long>(fnv1a(salted, 0x9e3779b97f4a7c15ull)));
        e.derivedId = buf;
    }
    return e.derivedId;
}

}  // namespace engine
