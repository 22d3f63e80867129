#include "platform/location/location.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

#include <cmath>

namespace engine::location {
namespace {

// Fixes closer than this to the previous one leave the heading alone: a
// standing visitor's jitter has no direction.
constexpr double kCourseMinMetres = 1.0;

struct Service {
    std::unique_ptr<LocationSource> source;
    bool running = false;  // started by Input::startLocation, not yet stopped
    bool haveLast = false;
    double lastLat = 0, lastLon = 0;
    // An outage is told once: starting again while the receiver is still
    // gone fails again without a second line, until a fix comes back.
    bool failureTold = false;
    bool registered = false;
};

Service& service() {
    static Service s;
    return s;
}

double metresBetween(double lat1, double lon1, double lat2, double lon2) {
    constexpr double k = 3.14159265358979323846 / 180.0;
    const double x = (lon2 - lon1) * k * std::cos((lat1 + lat2) * 0.5 * k);
    const double y = (lat2 - lat1) * k;
    return std::sqrt(x * x + y * y) * 6371000.0;
}

double now() { return Engine::exists() ? Engine::current().time().unscaledTime : 0; }

void installProvider() {
    LocationProvider p;
    p.start = [](float, float) {
        Service& s = service();
        s.running = true;
        s.haveLast = false;
        if (s.source) s.source->start(now());
    };
    p.stop = [] {
        Service& s = service();
        s.running = false;
        if (s.source) s.source->stop();
    };
    Input::setLocationProvider(std::move(p));
    if (!service().registered) {
        service().registered = true;
        Engine::addFrameService([] { Location::pollNow(); });
    }
}

}  // namespace

double Location::bearing(double lat1, double lon1, double lat2, double lon2) {
    constexpr double k = 3.14159265358979323846 / 180.0;
    const double p1 = lat1 * k, p2 = lat2 * k, dl = (lon2 - lon1) * k;
    const double y = std::sin(dl) * std::cos(p2);
    const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
    double deg = std::atan2(y, x) / k;
    if (deg < 0) deg += 360;
    return deg;
}

void Location::use(std::unique_ptr<LocationSource> source) {
    Service& s = service();
    if (s.source && s.running) s.source->stop();
    s.source = std::move(source);
    s.haveLast = false;
    s.failureTold = false;
    installProvider();
    if (!s.source || !Engine::exists()) return;
    // A service already asked for (the map opened before the source came)
    // starts its new source at once.
    const LocationStatus st = Input::state().locationStatus;
    s.running = st == LocationStatus::Initializing || st == LocationStatus::Running;
    if (s.running) s.source->start(now());
}

LocationSource* Location::source() { return service().source.get(); }

void Location::pollNow() {
    Service& s = service();
    if (!s.source || !s.running || !Engine::exists()) return;
    InputState& in = Input::state();
    Reading r = s.source->poll(now());
    switch (r.kind) {
        case Reading::Kind::Nothing:
        case Reading::Kind::Waiting:  // connected, no fix yet: the status says so already
            return;
        case Reading::Kind::Failed:
            if (!s.failureTold) log::warning(r.failure);
            s.failureTold = true;
            in.locationStatus = LocationStatus::Failed;
            s.running = false;
            return;
        case Reading::Kind::Fix:
            break;
    }
    in.location = r.fix;
    s.failureTold = false;
    if (in.locationStatus == LocationStatus::Initializing || in.locationStatus == LocationStatus::Stopped)
        in.locationStatus = LocationStatus::Running;
    const double lat = r.fix.latitude, lon = r.fix.longitude;
    if (!in.compassFromDevice) {
        if (r.course >= 0) {
            in.compassTrueHeading = r.course;
            in.compassMagneticHeading = r.course;
        } else if (s.haveLast && metresBetween(s.lastLat, s.lastLon, lat, lon) >= kCourseMinMetres) {
            const float course = static_cast<float>(bearing(s.lastLat, s.lastLon, lat, lon));
            in.compassTrueHeading = course;
            in.compassMagneticHeading = course;
        }
    }
    if (!s.haveLast || metresBetween(s.lastLat, s.lastLon, lat, lon) >= kCourseMinMetres) {
        s.lastLat = lat;
        s.lastLon = lon;
        s.haveLast = true;
    }
}

}  // namespace engine::location
