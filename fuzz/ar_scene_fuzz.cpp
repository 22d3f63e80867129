// Runs arbitrary image-recognition scenes: the input is a scene (camera
// previews, targets naming pictures and content, settings, loading panels),
// then a line "=====" and the bytes of "ar/cible.png" in the content folder,
// which targets may name. A recording camera shows a photograph of a known
// target, then an empty view, then goes away; the AR picto's way in is taken
// for a few POIs. Nothing here may crash or hang.
#include "ar/ar_scene_settings.h"
#include "ar/register_ar_types.h"
#include "core/tag_manager.h"
#include "panorama/picto_links.h"
#include "platform/assets/assets.h"
#include "platform/assets/register_assets_types.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scene_reader.h"
#include "platform/engine/settings.h"
#include "platform/vision/camera.h"
#include "platform/vision/synthetic.h"
#include "fuzz_content_dir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

const fs::path& content() {
    static const fs::path dir = [] {
        fs::path d = fuzzing::contentDir("ar");
        fs::create_directories(d / "ar");
        // A target that can be found, for scenes that name it.
        const auto png = engine::vision::encodePng(engine::vision::paintTarget(1, 300, 210));
        std::ofstream(d / "ar/known.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return d;
    }();
    return dir;
}

engine::vision::RecordingCamera* camera = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::vision;
    static const Frame view = [] {
        engine::log::setConsole(false);
        engine::registerAssetTypes();
        registerArTypes();
        engine::assets::install();
        Vision::setWaitForResults(true);
        Vision::setFactory([]() -> std::unique_ptr<CameraSource> {
            auto cam = std::make_unique<RecordingCamera>();
            camera = cam.get();
            return cam;
        });
        const Frame target = paintTarget(1, 300, 210);
        return photograph(&target,
                          View{.width = 320, .height = 240, .rotation = 10, .scale = 0.6, .noise = 4});
    }();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find("\n=====\n");
    const std::string_view scene = input.substr(0, cut);
    const std::string_view picture =
        cut == std::string_view::npos ? std::string_view() : input.substr(cut + 7);
    std::ofstream(content() / "ar/cible.png", std::ios::binary)
        .write(picture.data(), static_cast<std::streamsize>(picture.size()));
    engine::Settings::set("content_dir", content().string());
    {
        engine::Engine engine;
        camera = nullptr;
        engine::SceneObject* managers = engine::SceneObject::create("Managers");
        managers->addComponent<Kovra::TagManager>();
        engine::SceneReader::Result loaded;
        engine::SceneReader::loadScene(std::string(scene), "fuzz", loaded);
        for (Kovra::ARSceneSettings* s : engine::SceneObject::findObjectsOfType<Kovra::ARSceneSettings>(true))
            s->init();
        engine.frame(1.0f / 60);
        if (RecordingCamera* cam = camera) {
            cam->push(view);
            cam->push(photograph(nullptr, View{.width = 320, .height = 240}));
        }
        for (int i = 0; i < 4; ++i) engine.frame(1.0f / 60);
        if (RecordingCamera* cam = camera) cam->vanish();
        engine.frame(1.0f / 60);
        for (Kovra::PictoVuforia* p : engine::SceneObject::findObjectsOfType<Kovra::PictoVuforia>(true)) {
            p->setPoiIndex(p->getPoiIndex() + 1);
            Kovra::openARScene(*p);
        }
        engine.frame(1.0f / 60);
    }
    camera = nullptr;
    engine::Assets::unloadEverything();
    return 0;
}
