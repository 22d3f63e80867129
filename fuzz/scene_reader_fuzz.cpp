// Feeds arbitrary bytes to the scene reader and the template instantiator.
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        engine::log::setConsole(false);
        engine::registerEngineTypes();
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Engine e;
    engine::SceneReader::Result result;
    engine::SceneReader::loadScene(text, "fuzz", result);
    engine::SceneReader::instantiateText(text, nullptr, "fuzz");
    e.frame(1.0f / 60);
    return 0;
}
