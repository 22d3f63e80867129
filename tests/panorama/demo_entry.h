#pragma once
// The guide on the demo content just before its first panorama: a headless
// harness on the demo folder with the panorama types and the renderer's
// shaders, the demo's scenes, and the managers a run keeps across scene loads
// (the tag store, the shared globals hub, the scene flow), one frame run.
// `flow->loadScene(n)` then enters POI n as a visitor does.

#include "core/custom_scene_manager.h"
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "panorama/register_panorama_types.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"

#include "content_harness.h"

#include <memory>

namespace panotest {

struct DemoEntryGuide {
    DemoEntryGuide() {
        registerPanoramaTypes();
        engine::render::registerBuiltinShaders();
        engine::Scenes::setFolder(vestige::testing::demoContentDir() + "/scenes");
        engine::SceneObject* managers = engine::SceneObject::create("Managers");
        store = managers->addComponent<Kovra::TagManager>();
        managers->addComponent<Data360Manager>();
        flow = managers->addComponent<CustomSceneManager>();
        engine::keepAcrossLoads(managers);
        harness->frames(1);
    }

    std::unique_ptr<engine::testing::Harness> harness = vestige::testing::demoHarness();
    Kovra::TagManager* store = nullptr;
    CustomSceneManager* flow = nullptr;
};

}  // namespace panotest
