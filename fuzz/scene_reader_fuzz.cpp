// Feeds arbitrary bytes to the scene reader and the template instantiator, with
// the engine's, the asset library's and the UI's types registered (what scenes
// of the engine meet). Seeds: the demo site's scenes; dictionary: scene_reader.dict.
//   scene_reader_fuzz -dict=fuzz/scene_reader.dict CORPUS site/demo/scenes
#include "platform/assets/assets.h"
#include "platform/assets/register_assets_types.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_reader.h"
#include "platform/engine/settings.h"
#include "platform/ui/register_ui_types.h"
#include "read_result_check.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        engine::log::setConsole(false);
        engine::registerEngineTypes();
        engine::registerAssetTypes();
        engine::registerUiTypes();
        engine::assets::install();
        // Asset references resolve inside an empty, absent folder: nothing is read.
        engine::Settings::set("content_dir", "/nonexistent/vestige-fuzz-content");
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Engine e;
    engine::SceneReader::Result result;
    const bool scene = engine::SceneReader::loadScene(text, "fuzz", result);
    fuzzing::checkReadResult(result.read, text, scene);
    engine::ReadResult read("fuzz");
    const bool made = engine::SceneReader::instantiateText(text, nullptr, "fuzz", read) != nullptr;
    fuzzing::checkReadResult(read, text, made);
    e.frame(1.0f / 60);
    e.frame(1.0f / 60);
    engine::Assets::unloadEverything();
    return 0;
}
