// Builds the site map from an arbitrary plan.xml: the input is the file's
// text. The map is built in the guided visit and again in the playful one
// with every POI from 0 to 9 unlocked, with a period dial to take the period
// names; then the visitor walks the demo's tour path and a drag and a pinch
// move the map. Nothing here may crash or hang.
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "map/geoloc_manager.h"
#include "map/map_controller.h"
#include "map/map_manager.h"
#include "map/register_map_types.h"
#include "panorama/input_manager.h"
#include "panorama/molette_manager.h"
#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"
#include "platform/assets/shader.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"
#include "platform/headless/harness.h"
#include "content_harness.h"
#include "fuzz_content_dir.h"
#include "read_result_check.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, because an ofstream does not make them and would write
// nothing. Binary mode and the string's own length keep arbitrary bytes, zero bytes included,
// exactly as they came.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

const fs::path& content() {
    // Built on the first call and kept for the whole process, so later inputs reuse these files
    // and only plan.xml is written again.
    static const fs::path dir = [] {
        fs::path d = fuzzing::contentDir("map");
        engine::image::Image img;
        img.width = img.height = 32;
        // The buffer must match the size above: 32 by 32 pixels of four bytes each, 4096 bytes in
        // all.
        img.rgba.assign(32 * 32 * 4, 200);
        const auto png = engine::image::encodePng(img);
        write(d / "map.png", std::string(png.begin(), png.end()));
        // The shader name must be the one registered in LLVMFuzzerTestOneInput. Both texture slots
        // take the same picture.
        write(d / "map.mat",
              R"(<material shader="Unlit/MapSwitcher"><texture name="_MainTex" value="map.png"/>
          <texture name="_Texture2" value="map.png"/><float name="_Blend" value="0"/></material>)");
        // The key "mode" is the tag that buildMap sets, so these buttons meet a different value in
        // each of the two builds.
        write(d / "poi.prefab",
              R"(<object name="POIButton"><RectTransform sizeDelta="60 60"/><Image/><POIButton/>
          <ChangeMapPicto key="mode"/></object>)");
        write(d / "epoque.prefab",
              R"(<object name="EpoqueButton"><RectTransform sizeDelta="80 80"/><Image/><Button/>
          <EpoqueId/><object name="Label"><RectTransform/><RichText/></object></object>)");
        write(d / "pictos.xml", "<Pictos/>");
        return d;
    }();
    return dir;
}

// References starting with "#" point to ids in this same text, some declared further down, and
// those starting with "content:" name files that content() writes. Renaming either side means
// changing both.
const char* kScene = R"(<scene name="SCENE_PLAN">
  <object name="Managers"><TagManager/><Data360Manager/><XMLRefresher/><Input_Manager canvasRef="#map"/></object>
  <object name="Main Camera" id="cam"><Camera/></object>
  <object name="EventSystem"><EventSystem/></object>
  <object name="MapCanvas" id="map"><RectTransform/>
    <Canvas renderMode="camera" worldCamera="#cam" planeDistance="100"/>
    <object name="Frame"><RectTransform anchorMin="0 0" anchorMax="1 1"/>
      <object name="Picture"><RectTransform/>
        <Image sprite="content:map.png" material="content:map.mat" raycastTarget="false"/><AspectRatioFitter/>
        <Map_Controller maxZooming="50" pictoButtonTemplate="content:poi.prefab" pictoButtonTemplateParent="#buttons"/>
      </object>
      <object name="Buttons" id="buttons"><RectTransform localEulerAngles="0 0 90"/></object>
    </object>
  </object>
  <object name="DialCanvas"><Canvas/><RectTransform/>
    <object name="Dial"><RectTransform sizeDelta="470 470"/><MoletteManager angleStart="30"/>
      <object name="Ring"><RectTransform/><EpoqueButtonManager moletteEpoqueTemplate="content:epoque.prefab"/></object>
    </object>
  </object>
</scene>)";

// Makes a fresh object for each build, so nothing the first build changes in it reaches the
// second. The corners lie 0.002 degrees apart in latitude and in longitude, with the centre at
// 45.78, 3.08.
std::shared_ptr<MapData> geography() {
    auto data = std::make_shared<MapData>();
    data->CornerPointLatlonMin = {45.779f, 3.079f};
    data->CornerPointLatlonMax = {45.781f, 3.081f};
    data->myParcours.emplace_back();
    data->myParcours[0].PointsList = {{0.05f, 0.97f}, {0.25f, 0.85f}, {0.5f, 0.5f}, {0.7f, 0.2f}};
    return data;
}

void buildMap(bool guided, std::string_view plan) {
    engine::testing::Harness::Options o;
    o.captureLog = false;
    o.dataDir = (content() / "data").string();
    const auto h = vestige::testing::contentHarness(content().string(), o);
    // These are statics, not scene fields, and are filled in before the scene loads so that its
    // components find them whenever they first look.
    Kovra::Map_Manager::myMapData = geography();
    Kovra::Map_Manager::MinDistFromRouteToSnapPXRatio = 0.005f;
    if (!h->loadSceneText(kScene)) return;
    // The store is a component of the scene's Managers object, so it is looked up only after the
    // load.
    Kovra::TagManager* store = Kovra::TagManager::instance.get();
    if (store) {
        store->AddTag("mode", guided ? "guide" : "ludique");
        // Gives the tags poi0unlocked to poi9unlocked, in the playful build only.
        if (!guided)
            for (int i = 0; i < 10; ++i) store->AddTag("poi" + std::to_string(i) + "unlocked");
    }
    h->frames(2);
    // The read result is checked against the same text that was written to plan.xml.
    for (const Kovra::Map_Controller* map :
         engine::SceneObject::findObjectsOfType<Kovra::Map_Controller>(true))
        fuzzing::checkReadResult(map->lastRead, plan);
    Kovra::Geoloc_Manager::Spotted = true;
    // The walk starts on the minimum corner, passes through the centre and ends far outside the
    // corners. For example, 45.7806 is 0.8 of the way up in latitude and 3.0804 is 0.7 of the way
    // along in longitude.
    for (const engine::Vec2 at : {engine::Vec2{45.7790f, 3.0790f},
                                  {45.7795f, 3.0797f},
                                  {45.78f, 3.08f},
                                  {45.7806f, 3.0804f},
                                  {46, 4}})
        if (store) {
            // One frame follows each position; without it the next one would overwrite this one
            // before any frame had seen it.
            Kovra::Geoloc_Manager::Currend_coord = at;
            h->frames(1);
        }
    h->drag({960, 300}, {900, 900}, 0.1f);
    h->pinch({700, 500}, 100, 600, 0.1f);
    h->frames(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::log::setConsole(false);
        registerMapTypes();
        // Has to come before the first build, whose map.mat asks for this shader by name.
        engine::Shaders::registerShader("Unlit/MapSwitcher", 2000);
        return true;
    }();
    (void)ready;
    // The input has no terminating zero, so the length is passed along with the pointer.
    const std::string plan(reinterpret_cast<const char*>(data), size);
    write(content() / "plan.xml", plan);
    for (const bool guided : {true, false}) {
        buildMap(guided, plan);
        // Runs after buildMap has returned and its harness has gone out of scope, so the playful
        // build does not start with assets left loaded by the guided one.
        engine::Assets::unloadEverything();
    }
    return 0;
}
