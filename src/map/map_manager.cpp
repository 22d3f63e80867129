/*
 * Turns the map's geographic frame into one scale, map units per metre, and moves a material's
 * period blend. The plain instance loads the frame when it is created and computes the scale once,
 * on its first frame or earlier if ensureRatio asks; a controller skips both and shares the result
 * through the statics. A ratio of 0 means that no scale could be worked out. SwitchEpoque writes a
 * blend at once or starts SmoothBlend, which keeps its progress in CurrentBlendValue.
 */
#include "map/map_manager.h"

#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/time.h"
#include "platform/engine/wake.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace Kovra {

std::shared_ptr<MapData> Map_Manager::myMapData;
engine::Vec2 Map_Manager::UserMapPos{0, 0};
float Map_Manager::MinDistFromRouteToSnapPXRatio = 0;
engine::Ref<Map_Manager> Map_Manager::instance;

namespace {

// A float in its shortest form that reads back the same ("0", "1", "0.25").
std::string shortNumber(float v) {
    // A float's shortest form needs far fewer than 32 characters, so the call cannot run out of
    // room. to_chars writes no terminator, hence the end taken from r.ptr.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

double Map_Manager::Haversine_calculate(double lat1, double lon1, double lat2, double lon2) {
    constexpr double k = static_cast<double>(static_cast<float>(3.14159265358979323846 / 180.0));
    const double dLat = std::sin((lat2 - lat1) * k * 0.5);
    const double dLon = std::sin((lon2 - lon1) * k * 0.5);
    const double a = dLat * dLat + dLon * dLon * std::cos(lat1 * k) * std::cos(lat2 * k);
    // asin gives half the central angle, so the factor is twice the radius. One degree of latitude
    // gives about 0.008727 × 12745.6, or 111.2 km.
    return std::asin(std::sqrt(a)) * (2 * RayonTerre);
}

void Map_Manager::onCreate() {
    if (isController()) return;
    myMapData = MapData::loadBuiltIn();
    // The first plain instance keeps the role, and ensureRatio computes through that one alone.
    if (!instance) instance = this;
}

void Map_Manager::onFirstFrame() {
    if (isController()) return;
    if (!ratioDone_) CalculDistanceAB();
}

void Map_Manager::ensureRatio() {
    Map_Manager* plain = instance.get();
    if (plain && !plain->ratioDone_) plain->CalculDistanceAB();
}

void Map_Manager::CalculDistanceAB() {
    // Set before the early returns, so missing or unusable data is warned about once and not tried
    // again.
    ratioDone_ = true;
    const MapData* data = myMapData.get();
    if (!data) {
        engine::log::warning(
            "map: no map data (DataBases/MapData): the visitor is not snapped to the tour path");
        MinDistFromRouteToSnapPXRatio = 0;
        return;
    }
    DistanceAB = Haversine_calculate(data->LatitudeLongitudeMin.x, data->LatitudeLongitudeMin.y,
                                     data->LatitudeLongitudeMax.x, data->LatitudeLongitudeMax.y) *
                 1000;
    DistanceABpx = (data->PointRefLatlonMax - data->PointRefLatlonMin).length();
    // Written as a negation so that a NaN distance ends here too.
    if (!(DistanceAB > 0)) {
        // Two reference places at the same spot give no scale: no snapping
        // rather than an infinite snapping distance.
        engine::log::warning(
            "map: DataBases/MapData: the two reference places are at the same position; the visitor is not "
            "snapped to the tour path");
        MinDistFromRouteToSnapPXRatio = 0;
        return;
    }
    // With places 250 m and 500 map units apart the ratio is 2, so 3 metres become 6 units.
    MinDistFromRouteToSnapPXRatio = static_cast<float>(DistanceABpx / DistanceAB);
}

void Map_Manager::SwitchEpoque(engine::AssetRef<engine::Material> m, float current, float target,
                               bool smooth) {
    if (current == target) return;
    if (smooth) {
        CurrentBlendValue = current;
        engine::log::info("currentBlendValue = " + shortNumber(current) + " -> " + shortNumber(target));
        // Two glides at once would both write CurrentBlendValue and pull it towards different
        // targets.
        if (LastSequence && isSequenceRunning(LastSequence)) stopSequence(LastSequence);
        LastSequence = startSequence(SmoothBlend(this, std::move(m), target, SwitchMapSpeed));
        return;
    }
    if (engine::Material* mat = m.get(); mat && mat->hasProperty("_Blend")) mat->setFloat("_Blend", target);
}

engine::Sequence Map_Manager::SmoothBlend(Map_Manager* self, engine::AssetRef<engine::Material> m,
                                          float target, float speed) {
    self->SwitchIsRunning = true;
    while (self->CurrentBlendValue != target) {
        // The upper bound keeps a long frame from overshooting the target. At speed 2 and 0.02 s a
        // frame, t is 0.04: a gap of 1 shrinks to 0.96, then 0.9216, and lands after about 113
        // frames.
        const float t = std::clamp(speed * engine::Time::deltaTime(), 0.0f, 1.0f);
        self->CurrentBlendValue += (target - self->CurrentBlendValue) * t;
        // Fetched again after every wait. Without a material or a "_Blend" property the value
        // still glides to its end, so the loop finishes.
        engine::Material* mat = m.get();
        const bool hasBlend = mat && mat->hasProperty("_Blend");
        if (std::fabs(target - self->CurrentBlendValue) < 0.01f) {
            self->CurrentBlendValue = target;
            if (hasBlend) mat->setFloat("_Blend", target);
            self->SwitchIsRunning = false;
            break;
        }
        if (hasBlend) mat->setFloat("_Blend", self->CurrentBlendValue);
        engine::wake::requestFrame();
        co_await engine::nextFrame();
    }
    self->SwitchIsRunning = false;
}

void Map_Manager::bind() {
    using engine::RunState;
    RunState::add(myMapData);
    RunState::add(UserMapPos);
    RunState::add(MinDistFromRouteToSnapPXRatio);
    RunState::add(instance);
    engine::Registry::add<Map_Manager>("Map_Manager", "Behaviour")
        .field("SwitchMapSpeed", &Map_Manager::SwitchMapSpeed);
}

}  // namespace Kovra
