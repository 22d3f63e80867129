// Feeds arbitrary panorama descriptions to the headset menu: the input is
// POI1/Pano.xml of a content folder; the menu scene (its buttons for POIs 1
// and 2, the second without a description, the gaze pointer and its ring,
// the legacy POI players under the buttons) is read from its scene text, so
// the types it meets are the registered ones. The menu labels its buttons on
// its first frame; the gaze then rests on the first button until it fires,
// which asks for the headset panorama. Nothing here may crash or hang.
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "headset/pointer_manager.h"
#include "headset/register_headset_types.h"
#include "headset/vr_menu_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scene_reader.h"
#include "platform/engine/scenes.h"
#include "platform/engine/settings.h"
#include "fuzz_content_dir.h"
#include "read_result_check.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMenu = R"(<scene name="VR menu">
  <object name="Managers"><TagManager/><Data360Manager/></object>
  <object name="Main Camera"><Camera/><AudioSource/></object>
  <object name="Menu"><VRMenuManager><buttonList>
    <item>#b1/VRMenuButtonText</item><item>#b2/VRMenuButtonText</item>
  </buttonList></VRMenuManager></object>
  <object name="Canvas"><Canvas renderMode="overlay"/><RectTransform anchorMin="0 0" anchorMax="1 1"/>
    <PointerManager loaderImage="#ring"/>
    <object name="B1" id="b1"><RectTransform sizeDelta="400 100"/><Image/>
      <PictoManagerOld PictoType="POI" poiIndex="1"/><VRMenuButtonText poiID="1"/>
      <object name="Label"><RectTransform/><Text raycastTarget="false"/></object></object>
    <object name="B2" id="b2"><RectTransform anchoredPosition="0 300" sizeDelta="400 100"/><Image/>
      <VRMenuButtonText poiID="2"/>
      <object name="Label"><RectTransform/><Text raycastTarget="false"/></object></object>
    <object name="Ring" id="ring"><RectTransform/><Image type="filled" raycastTarget="false"/></object>
  </object>
</scene>)";

const fs::path& content() {
    static const fs::path dir = fuzzing::contentDir("headset");
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::log::setConsole(false);
        registerHeadsetTypes();
        return true;
    }();
    (void)ready;
    fs::create_directories(content() / "POI1");
    std::ofstream(content() / "POI1/Pano.xml", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    engine::Settings::set("content_dir", content().string());
    {
        engine::Engine engine;
        engine::Scenes::addSource("VR menu", std::string(kMenu));
        engine.loadSceneNow("VR menu");
        // Labels on the first frame; the gaze on the first button fires it
        // after 3 s (180 frames) and asks for the headset panorama.
        for (int i = 0; i < 185; ++i) engine.frame(1.0f / 60);
        const std::string_view description(reinterpret_cast<const char*>(data), size);
        for (const VRMenuButtonText* b : engine::SceneObject::findObjectsOfType<VRMenuButtonText>(true))
            fuzzing::checkReadResult(b->lastRead, description);
    }
    engine::Scenes::clearSources();
    engine::RunState::reset();
    return 0;
}
