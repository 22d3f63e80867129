// The site map at 1920x1080 as the demo draws it: the period material's two
// 1024-texel plans on a camera canvas, and the map frame moved every frame
// (a pan round a circle while the map comes closer and goes back).
//
//   BM_MapFrame/pin:N       the map with 50 POI buttons of N pixels placed from
//                           plan.xml, against the map picture alone (the
//                           buttons' container switched off), the two drawn
//                           alternately in one run; the ratio is reported.
//                           60: pins for a map of fifty places; 90: the demo's
//                           pins (five places), fifty of them. The difference
//                           is the pins' blended pixels: tiny pins cost 1.02.
//   BM_LocationToMarker     frames from a new coordinate to the visitor's map
//                           position, to a marker that follows it late in the
//                           frame, and to one that follows it in its frame
//                           step (as the marker's own component does)
//
//   LP_NUM_THREADS=2 ./map_view_bench
#include "core/tag_manager.h"
#include "map/geoloc_manager.h"
#include "map/map_controller.h"
#include "map/map_manager.h"
#include "map/register_map_types.h"
#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"
#include "platform/assets/register_assets_types.h"
#include "platform/desktop/window.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/renderer.h"

#include "bench_window.h"
#include "temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace engine;
using bench::benchWindow;

constexpr int kW = 1920, kH = 1080;

void write(const std::string& dir, const std::string& rel, const std::string& text) {
    const std::filesystem::path p = std::filesystem::path(dir) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string png(int side, int seed) {
    image::Image img;
    img.width = img.height = side;
    img.rgba.resize(std::size_t(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            auto* p = &img.rgba[(std::size_t(y) * side + x) * 4];
            p[0] = std::uint8_t((x + seed * 40) & 255);
            p[1] = std::uint8_t((y + seed * 70) & 255);
            p[2] = std::uint8_t((x ^ y) & 255);
            p[3] = 255;
        }
    const auto bytes = image::encodePng(img);
    return std::string(bytes.begin(), bytes.end());
}

// The demo's layout: the map picture, the quarter-turned button container
// and the marker under the moving frame.
const char* kScene = R"(<scene name="SCENE_PLAN">
  <object name="Managers"><TagManager/><Input_Manager canvasRef="#map"/></object>
  <object name="Main Camera" id="cam"><Camera backgroundColor="0.2 0.25 0.2 1"/></object>
  <object name="EventSystem"><EventSystem/></object>
  <object name="MapCanvas" id="map"><RectTransform/>
    <Canvas renderMode="camera" worldCamera="#cam" planeDistance="100" referenceResolution="1920 1080"/>
    <object name="Frame"><RectTransform anchorMin="0 0" anchorMax="1 1"/>
      <object name="Picture"><RectTransform/>
        <Image sprite="content:plan_1.png" material="content:plan.mat" raycastTarget="false"/><AspectRatioFitter/>
        <Map_Controller maxZooming="60" pictoButtonTemplate="content:poi@.prefab" pictoButtonTemplateParent="#buttons"/>
      </object>
      <object name="Buttons" id="buttons"><RectTransform localEulerAngles="0 0 90"/></object>
      <object name="UserMarker"><RectTransform sizeDelta="64 64"/><Image sprite="content:marker.png" raycastTarget="false"/>
        <LateFollower/><FrameFollower/></object>
    </object>
  </object>
</scene>)";

// Markers that copy the visitor's map position: late in the frame (after the
// map controller, created before them) or in the frame step.
struct LateFollower : Behaviour {
    void onLateFrame() override { at = Kovra::Map_Manager::UserMapPos; }
    Vec2 at{};
};
struct FrameFollower : Behaviour {
    void onFrame() override { at = Kovra::Map_Manager::UserMapPos; }
    Vec2 at{};
};

struct MapContent {
    vestige::testing::TempDir dir;
    MapContent() {
        write(dir.path(), "plan_1.png", png(1024, 1));
        write(dir.path(), "plan_2.png", png(1024, 2));
        write(dir.path(), "marker.png", png(64, 3));
        write(dir.path(), "pin.png", png(96, 4));
        write(dir.path(), "plan.mat", R"(<material shader="Unlit/MapSwitcher">
          <texture name="_MainTex" value="plan_1.png"/><texture name="_Texture2" value="plan_2.png"/>
          <float name="_Blend" value="0"/></material>)");
        for (int side : {8, 60, 90})
            write(
                dir.path(), "poi" + std::to_string(side) + ".prefab",
                R"(<object name="POIButton"><RectTransform sizeDelta=")" + std::to_string(side) + " " +
                    std::to_string(side) +
                    R"(" localEulerAngles="0 0 -90"/><Image sprite="content:pin.png"/><POIButton/></object>)");
        std::string plan = "<plan>";
        for (int i = 0; i < 50; ++i) {
            // A spiral over the whole map.
            const float r = 0.45f * float(i + 1) / 50, a = float(i) * 0.7f;
            plan += "<poi id=\"" + std::to_string(i + 1) + "\" x=\"" +
                    std::to_string(45.78 + 0.002 * r * std::cos(a)) + "\" y=\"" +
                    std::to_string(3.08 + 0.002 * r * std::sin(a)) + "\"/>";
        }
        write(dir.path(), "plan.xml", plan + "</plan>");
    }
};

void setUp() {
    registerAssetTypes();
    registerMapTypes();
    if (!Registry::find("LateFollower")) {
        Registry::add<LateFollower>("LateFollower", "Behaviour");
        Registry::add<FrameFollower>("FrameFollower", "Behaviour");
    }
    assets::install();
    render::registerBuiltinShaders();
}

std::unique_ptr<testing::Harness> openMap(const MapContent& content, int pin = 60) {
    testing::Harness::Options o;
    o.width = kW;
    o.height = kH;
    o.captureLog = false;
    o.contentDir = content.dir.path();
    auto h = std::make_unique<testing::Harness>(o);
    auto data = std::make_shared<MapData>();
    data->CornerPointLatlonMin = {45.779f, 3.079f};
    data->CornerPointLatlonMax = {45.781f, 3.081f};
    Kovra::Map_Manager::myMapData = data;
    std::string scene = kScene;
    scene.replace(scene.find("poi@"), 4, "poi" + std::to_string(pin));
    h->loadSceneText(scene);
    Kovra::TagManager::instance->AddTag("mode", "guide");
    h->frames(2);
    return h;
}

void mapFrame(benchmark::State& state) {
    desktop::Window* w = benchWindow();
    if (!w) {
        state.SkipWithError("no GL context");
        return;
    }
    w->makeCurrent();
    setUp();
    MapContent content;
    auto h = openMap(content, static_cast<int>(state.range(0)));
    SceneObject* buttons = h->find("MapCanvas/Frame/Buttons");
    RectTransform* frame = h->find("MapCanvas/Frame")->rectTransform();
    if (buttons->children().size() != 50) {
        state.SkipWithError("the map did not place its 50 buttons");
        return;
    }
    render::Renderer renderer;
    render::RenderTarget target(kW, kH);
    int step = 0;
    auto drawOne = [&](bool withButtons) {
        buttons->setActive(withButtons);
        // Round a circle, coming closer and going back.
        const float t = float(step++) * 0.05f;
        frame->setLocalPosition(
            {60 * std::cos(t), 200 * std::sin(t), -200 * (0.5f + 0.5f * std::sin(t * 0.5f))});
        h->frames(1);
        const auto start = std::chrono::steady_clock::now();
        renderer.renderOffscreen(h->engine(), target);
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (int i = 0; i < 3; ++i) {  // textures on the device
        drawOne(false);
        drawOne(true);
    }
    double refMs = 0, withMs = 0;
    int n = 0;
    for (auto _ : state) {
        refMs += drawOne(false);
        const double ms = drawOne(true);
        withMs += ms;
        state.SetIterationTime(ms / 1000);
        ++n;
    }
    state.counters["frame_ms"] = withMs / n;
    state.counters["picture_alone_ms"] = refMs / n;
    state.counters["ratio"] = withMs / refMs;
    h.reset();
    Assets::unloadEverything();
}

void locationToMarker(benchmark::State& state) {
    setUp();
    MapContent content;
    auto h = openMap(content);
    SceneObject* marker = h->find("MapCanvas/Frame/UserMarker");
    auto* late = marker->getComponent<LateFollower>();
    auto* step = marker->getComponent<FrameFollower>();
    Kovra::Geoloc_Manager::Spotted = true;
    int fix = 0;
    double toPosition = 0, toLate = 0, toStep = 0;
    int n = 0;
    for (auto _ : state) {
        // A new fix before the frame, as the location sequence gives it.
        ++fix;
        Kovra::Geoloc_Manager::Currend_coord = {45.7795f + 0.00001f * float(fix % 50), 3.0795f};
        int framesPos = 0, framesLate = 0, framesStep = 0;
        Vec2 before = Kovra::Map_Manager::UserMapPos;
        for (int f = 1; f <= 3; ++f) {
            h->frames(1);
            if (!framesPos && !(Kovra::Map_Manager::UserMapPos == before)) framesPos = f;
            if (!framesLate && late->at == Kovra::Map_Manager::UserMapPos && framesPos) framesLate = f;
            if (!framesStep && step->at == Kovra::Map_Manager::UserMapPos && framesPos) framesStep = f;
        }
        toPosition += framesPos;
        toLate += framesLate;
        toStep += framesStep;
        ++n;
    }
    state.counters["frames_to_position"] = toPosition / n;
    state.counters["frames_to_late_marker"] = toLate / n;
    state.counters["frames_to_frame_step_marker"] = toStep / n;
    h.reset();
    Assets::unloadEverything();
}

BENCHMARK(mapFrame)
    ->Name("BM_MapFrame")
    ->ArgName("pin")
    ->Arg(60)
    ->Arg(90)
    ->Iterations(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(locationToMarker)->Name("BM_LocationToMarker")->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
