#include "platform/xr/xr.h"

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/wake.h"

namespace engine::xr {
namespace {

struct State {
    XR::TrackerFactory factory;
    std::unique_ptr<HeadTracker> tracker;
    std::string device;
    bool stereo = false;
    std::vector<std::string> history;
};

State& state() {
    static State s;
    return s;
}

void record(std::string what) {
    auto& h = state().history;
    // A bounded history: enough for a test to read, never a growing log.
    if (h.size() >= 64) h.erase(h.begin());
    h.push_back(std::move(what));
}

// While stereo is on, at the start of every frame: the cameras of the running
// world (those of a scene loaded since too) draw one image per eye, and the
// head-tracking device turns them, as a headset's own tracking does.
void followTheHead() {
    State& s = state();
    if (!s.stereo || !Engine::exists()) return;
    const bool tracking = s.tracker != nullptr;
    const Quat head = tracking ? s.tracker->centreEyeRotation().normalized() : Quat::identity();
    for (Camera* c : SceneObject::findObjectsOfType<Camera>(true)) {
        c->stereo = true;
        if (!tracking) continue;
        Transform& t = c->transform();
        if (t.localRotation() == head) continue;
        t.setLocalRotation(head);
        wake::requestFrame();
    }
}

void installHeadFollower() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Engine::addFrameService(followTheHead);
}

}  // namespace

bool SensorHeadTracker::available() {
    // The desktop stands in for a missing gyroscope with the arrow keys, and
    // tours script the attitude, so the sensor source is always there.
    return Engine::exists();
}

Quat SensorHeadTracker::centreEyeRotation() {
    if (!Engine::exists()) return Quat::identity();
    Input::setGyroEnabled(true);
    return Input::gyroAttitude();
}

bool XR::loadDevice(std::string_view name) {
    auto& s = state();
    if (name.empty() || name == kNone) {
        record("load None");
        s.tracker.reset();
        s.device.clear();
        // Nothing tracks the head any more: the gyroscope may rest.
        if (Engine::exists()) Input::setGyroEnabled(false);
        return true;
    }
    if (name != kCardboard) {
        log::warning("xr: no head-tracking device named \"" + std::string(name) + "\"");
        return false;
    }
    record("load " + std::string(name));
    s.tracker = s.factory ? s.factory(name) : std::make_unique<SensorHeadTracker>();
    if (!s.tracker) {
        log::warning("xr: the head-tracking device \"" + std::string(name) + "\" could not be opened");
        s.device.clear();
        return false;
    }
    s.device = std::string(name);
    return true;
}

const std::string& XR::loadedDeviceName() { return state().device; }
bool XR::deviceLoaded() { return state().tracker != nullptr; }

void XR::setStereoEnabled(bool on) {
    auto& s = state();
    record(on ? "stereo on" : "stereo off");
    s.stereo = on;
    Camera::setScreenEyes(on ? 2 : 1);
    if (on) installHeadFollower();
    if (!Engine::exists()) return;
    for (Camera* c : SceneObject::findObjectsOfType<Camera>(true)) c->stereo = on;
}

bool XR::stereoEnabled() { return state().stereo; }

Quat XR::centreEyeRotation() {
    auto& s = state();
    return s.tracker ? s.tracker->centreEyeRotation() : Quat::identity();
}

bool XR::headTrackingAvailable() {
    auto& s = state();
    return s.tracker && s.tracker->available();
}

Size XR::eyeTextureSize() {
    const int w = Engine::exists() ? Screen::currentWidth() : 0;
    const int h = Engine::exists() ? Screen::currentHeight() : 0;
    return state().stereo ? Size{w / 2, h} : Size{w, h};
}

void XR::setTrackerFactory(TrackerFactory factory) { state().factory = std::move(factory); }
HeadTracker* XR::tracker() { return state().tracker.get(); }
const std::vector<std::string>& XR::history() { return state().history; }

void XR::reset() {
    auto& s = state();
    s.tracker.reset();
    s.device.clear();
    s.stereo = false;
    Camera::setScreenEyes(1);
    s.factory = nullptr;
    s.history.clear();
}

}  // namespace engine::xr
