// How soon a location update reaches the app: a fix that a source reports at
// the start of a frame is in engine::Input and in Geoloc_Manager::Currend_coord
// by the end of that same frame (counters frames_to_input and frames_to_coord,
// 0 = the frame it arrived in). And what the location service costs a frame:
// the map scene's frame with a fix every frame, against the same scene with
// the service stopped (the reference of the same run).
#include "map/geoloc_manager.h"
#include "map/register_map_types.h"
#include "platform/engine/input.h"
#include "platform/headless/harness.h"
#include "platform/location/location.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using engine::location::Location;
using engine::location::Reading;

// A receiver that has a new fix whenever asked.
struct Receiver : engine::location::LocationSource {
    bool fresh = false;
    float lat = 45.779f, lon = 3.079f;
    void start(double) override {}
    void stop() override {}
    Reading poll(double) override {
        Reading r;
        if (!fresh) return r;
        fresh = false;
        r.kind = Reading::Kind::Fix;
        r.fix.latitude = lat;
        r.fix.longitude = lon;
        return r;
    }
};

constexpr const char* kScene = R"(<scene name="SCENE_PLAN">
  <object name="Geolocation"><GPS_Controller/><object name="Known"><Geoloc_Manager/></object></object>
  <object name="Compass"><Compass_Controller/></object>
  <object name="Marker"><UserDirectionUpdate/></object>
  <object name="W1"><POIButton poiIndex="1"/><PopupPOIWardController GPScoord="45.7793 3.0795"/></object>
  <object name="W2"><POIButton poiIndex="2"/><PopupPOIWardController GPScoord="45.78 3.08"/></object>
</scene>)";

struct World {
    engine::testing::Harness h{[] {
        engine::testing::Harness::Options o;
        o.captureLog = false;
        return o;
    }()};
    Receiver* receiver = nullptr;
    explicit World(bool running) {
        registerMapTypes();
        auto r = std::make_unique<Receiver>();
        receiver = r.get();
        Location::use(std::move(r));
        h.loadSceneText(kScene);
        if (running) {
            receiver->fresh = true;
            h.seconds(1.2f);  // started on the first frame; the controller's first wait of a second is over
        } else {
            engine::Input::state().locationEnabledByUser = false;
            h.frames(2);
        }
    }
    ~World() { Location::use(nullptr); }
};

void BM_FixReachesTheAppInItsFrame(benchmark::State& state) {
    World w(true);
    long toInput = 0, toCoord = 0, n = 0;
    for (auto _ : state) {
        w.receiver->lat += 0.00001f;
        w.receiver->fresh = true;
        int frames = 0, inInput = -1, inCoord = -1;
        while ((inInput < 0 || inCoord < 0) && frames < 10) {
            w.h.engine().frame(1.0f / 60);
            if (inInput < 0 && engine::Input::lastLocation().latitude == w.receiver->lat) inInput = frames;
            if (inCoord < 0 && Kovra::Geoloc_Manager::Currend_coord.x == w.receiver->lat) inCoord = frames;
            ++frames;
        }
        toInput = std::max<long>(toInput, inInput);
        toCoord = std::max<long>(toCoord, inCoord);
        ++n;
    }
    state.counters["frames_to_input"] = static_cast<double>(toInput);
    state.counters["frames_to_coord"] = static_cast<double>(toCoord);
}
BENCHMARK(BM_FixReachesTheAppInItsFrame)->Unit(benchmark::kMicrosecond);

void BM_MapFrameServiceStopped(benchmark::State& state) {
    World w(false);
    for (auto _ : state) w.h.engine().frame(1.0f / 60);
}
BENCHMARK(BM_MapFrameServiceStopped)->Unit(benchmark::kMicrosecond);

void BM_MapFrameWithAFixEveryFrame(benchmark::State& state) {
    World w(true);
    for (auto _ : state) {
        w.receiver->lat += 0.000001f;
        w.receiver->fresh = true;
        w.h.engine().frame(1.0f / 60);
    }
}
BENCHMARK(BM_MapFrameWithAFixEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
