#include "model/model_viewer.h"

#include "model/look_at_target.h"
#include "model/objectmanager.h"
#include "panorama/sky_material.h"
#include "platform/assets/asset_archive.h"
#include "platform/engine/camera.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/wake.h"

namespace model_viewer {

std::vector<engine::Ref<engine::SceneObject>>* prepare(engine::SceneObject&) {
    // Not on the picto's own object: opening refreshes the picto managers,
    // which rebuild the picto, and the open model's manager must outlive it.
    if (!Objectmanager::instance) engine::SceneObject::create("Objectmanager")->addComponent<Objectmanager>();
    Objectmanager* open = Objectmanager::instance.get();
    if (!open) return nullptr;
    open->rememberPanorama();
    open->unloadModelArchive();
    // The model and labels of a previous opening would otherwise stay on
    // screen, empty, beside the new ones.
    for (const auto& picto : open->objectPictos)
        if (engine::SceneObject* o = picto.get()) engine::destroy(o);
    open->objectPictos.clear();
    if (engine::SceneObject* m = open->model.get()) engine::destroy(m);
    open->model = nullptr;
    return &open->objectPictos;
}

void show(std::shared_ptr<engine::AssetArchive> archive, engine::SceneObject* model) {
    Objectmanager* open = Objectmanager::instance.get();
    if (!open) return;
    open->objectAssebundle = std::move(archive);
    open->model = model;
    if (!model) return;
    if (!open->isOpen()) open->setOpen(true);
    engine::Camera* cam = Kovra::mainCamera();
    if (!cam) return;
    if (!LookAtTarget::instance) cam->object().addComponent<LookAtTarget>();
    LookAtTarget* viewer = LookAtTarget::instance.get();
    if (!viewer) return;
    engine::Transform& root = model->transform();
    viewer->target = root.childCount() > 0 ? root.child(0) : &root;
    viewer->isActive = true;
    engine::wake::requestFrame();
}

}  // namespace model_viewer
