#pragma once
// The map scene reduced to what the site map needs, on a content folder of its
// own: a camera canvas in front of the main camera, the map frame with its
// picture (a square texture, a period material) and the container of the POI
// buttons, the hub, the tag store, the touch reader and an event system. The
// geography is the demo's: a square map from (45.779, 3.079) to (45.781, 3.081).

#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "map/change_map.h"
#include "map/geoloc_manager.h"
#include "map/map_controller.h"
#include "map/map_manager.h"
#include "map/register_map_types.h"
#include "panorama/input_manager.h"
#include "panorama/molette_manager.h"
#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"
#include "platform/assets/shader.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "content_harness.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace maptest {

// Returns a new object each time, because tests add paths to the one held by Map_Manager. Each
// side spans 0.002 degrees, so latitude 45.7805 lies (45.7805 - 45.779) / 0.002 = 0.75 of the way
// up.
inline std::shared_ptr<MapData> demoGeography() {
    auto data = std::make_shared<MapData>();
    data->CornerPointLatlonMin = {45.779f, 3.079f};
    data->CornerPointLatlonMax = {45.781f, 3.081f};
    return data;
}

inline std::string solidPng(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    engine::image::Image img;
    img.width = w;
    img.height = h;
    // Four bytes a pixel: a 4 by 4 picture takes 64. The cast comes first so that the product is
    // computed as size_t and not as int.
    img.rgba.resize(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = 255;
    }
    const auto png = engine::image::encodePng(img);
    // The string is only a byte container for write(). Building it from the iterators keeps the
    // zero bytes inside a PNG, where a C string would stop at the first.
    return std::string(png.begin(), png.end());
}

class MapScene : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = vestige::testing::contentHarness(dir_.path());
        registerMapTypes();
        engine::Shaders::registerShader(Kovra::ChangeMap::kShader, 2000);
        write("map.png", solidPng(64, 64, 90, 140, 80));
        for (int p = 1; p <= 3; ++p)
            write("plan_" + std::to_string(p) + ".png", solidPng(8, 8, std::uint8_t(60 * p), 100, 100));
        write("map.mat", R"(<material shader="Unlit/MapSwitcher">
          <texture name="_MainTex" value="plan_1.png"/><texture name="_Texture2" value="plan_3.png"/>
          <float name="_Blend" value="0"/></material>)");
        write("poi.prefab", R"(<object name="POIButton"><RectTransform sizeDelta="60 60"/><Image/>
          <POIButton/></object>)");
        Kovra::Map_Manager::myMapData = demoGeography();
    }
    void TearDown() override {
        harness_.reset();
        engine::Assets::unloadEverything();
    }

    engine::testing::Harness& h() { return *harness_; }

    void write(const std::string& rel, const std::string& text) { dir_.write(rel, text); }

    // The map scene with `controller` as the Map_Controller's attributes and
    // `extra` objects at the root; the mode is set before the first frame.
    bool loadMap(const std::string& mode, const std::string& controller = "maxZooming=\"50\"",
                 const std::string& extra = {}) {
        const bool ok = h().loadSceneText(
            R"(<scene name="SCENE_PLAN">
          <object name="Managers"><TagManager/><Data360Manager/><XMLRefresher/></object>
          <object name="Main Camera" id="cam"><Camera/></object>
          <object name="EventSystem"><EventSystem/></object>
          <object name="Input"><Input_Manager canvasRef="#map"/></object>
          <object name="MapCanvas" id="map"><RectTransform/>
            <Canvas renderMode="camera" worldCamera="#cam" planeDistance="100" referenceResolution="1920 1080"/>
            <object name="Frame"><RectTransform anchorMin="0 0" anchorMax="1 1"/>
              <object name="Picture" id="picture"><RectTransform/>
                <Image sprite="content:map.png" material="content:map.mat" raycastTarget="false"/>
                <AspectRatioFitter/>
                <Map_Controller )" +
            controller +
            R"( pictoButtonTemplate="content:poi.prefab" pictoButtonTemplateParent="#buttons"/>
              </object>
              <object name="Buttons" id="buttons"><RectTransform/></object>
            </object>
          </object>)" +
            extra + "</scene>");
        // The tag store comes from the scene just loaded, so a failed load skips this step. An
        // empty mode leaves the tag unset.
        if (ok && !mode.empty()) Kovra::TagManager::instance->AddTag("mode", mode);
        return ok;
    }

    // This and the lookups below need a successful loadMap first.
    Kovra::Map_Controller* controller() const {
        return engine::testing::findPath("MapCanvas/Frame/Picture")->getComponent<Kovra::Map_Controller>();
    }
    engine::SceneObject* buttons() const { return engine::testing::findPath("MapCanvas/Frame/Buttons"); }
    engine::SceneObject* frame() const { return engine::testing::findPath("MapCanvas/Frame"); }
    std::vector<std::string> buttonNames() const {
        std::vector<std::string> out;
        for (const auto& b : buttons()->children()) out.push_back(b->name);
        return out;
    }

private:
    // Declared before the harness, and so destroyed after it: the folder outlives the engine that
    // reads from it.
    vestige::testing::TempDir dir_;
    std::unique_ptr<engine::testing::Harness> harness_;
};

}  // namespace maptest
