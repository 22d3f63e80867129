/*
 * Holds the one 3D model open over the panorama and undoes the opening when it closes.
 * rememberPanorama() has to run before the camera, period or pinch zoom are changed, since it
 * takes the snapshot that HideObject() puts back through restorePanorama(). The rest of the scene
 * learns of the open state through a tag in the tag store, written by setOpen().
 */
#include "model/objectmanager.h"

#include "core/custom_scene_manager.h"
#include "core/tag_manager.h"
#include "core/xml_refresher.h"
#include "panorama/input_manager.h"
#include "model/look_at_target.h"
#include "panorama/mouse_look.h"
#include "panorama/sky_material.h"
#include "platform/engine/camera.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/wake.h"

engine::Ref<Objectmanager> Objectmanager::instance;

void Objectmanager::onCreate() {
    if (!instance) instance = this;
}

void Objectmanager::onDestroy() {
    if (instance.get() != this) return;
    instance = nullptr;
    // A scene left with its model open: the next scene must not make way for
    // a model that is gone.
    if (open_) setOpen(false);
}

// The flag is set even when no tag store runs, so isOpen() stays right and only the announcement
// is lost.
void Objectmanager::setOpen(bool open) {
    open_ = open;
    if (Kovra::TagManager* store = Kovra::TagManager::instance.get())
        store->AddTag(kStateKey, open ? kOpenTag : kClosedTag);
}

void Objectmanager::unloadModelArchive() {
    if (engine::AssetArchive* archive = objectAssebundle.get()) archive->unload(true);
    objectAssebundle = nullptr;
}

void Objectmanager::rememberPanorama() {
    // The first snapshot stands until it is restored. Overwriting it while a model is open would
    // record the model's view as the panorama's.
    if (before_) return;
    Before b;
    if (engine::Camera* cam = Kovra::mainCamera()) {
        b.sky = cam->skyMaterial;
        b.cameraPosition = cam->transform().localPosition();
        b.cameraRotation = cam->transform().localRotation();
    }
    // An empty period leaves epoque unset, so closing neither writes a blank tag nor starts a
    // rebuild.
    if (Kovra::TagManager* store = Kovra::TagManager::instance.get())
        if (std::string period = store->GetTag("epoque"); !period.empty()) b.epoque = std::move(period);
    if (Input_Manager* input = Input_Manager::instance.get()) b.zoomInPano = input->zoomInPano;
    before_ = std::move(b);
}

void Objectmanager::restorePanorama() {
    if (!before_) return;
    // Moved out and cleared before anything is put back, so a nested call during Refresh() finds
    // nothing to restore and the next opening takes a fresh snapshot.
    Before b = std::move(*before_);
    before_.reset();
    if (engine::Camera* cam = Kovra::mainCamera()) {
        // A sky the camera has gained meanwhile is kept. The position and rotation are overwritten
        // in any case.
        if (!cam->skyMaterial) cam->skyMaterial = b.sky;
        cam->transform().setLocalPosition(b.cameraPosition);
        cam->transform().setLocalRotation(b.cameraRotation);
    }
    if (Input_Manager* input = Input_Manager::instance.get()) input->zoomInPano = b.zoomInPano;
    if (Kovra::TagManager* store = Kovra::TagManager::instance.get(); store && b.epoque) {
        store->AddTag("epoque", *b.epoque);
        // The pictos of the period come back.
        if (Kovra::XMLRefresher* refresher = Kovra::XMLRefresher::instance.get()) refresher->Refresh();
    }
}

void Objectmanager::HideObject() {
    // An Objectmanager that is not the registered one passes the call on. The recursion ends after
    // one step, because there `open` equals `this`.
    if (Objectmanager* open = instance.get(); open && open != this) {
        open->HideObject();
        return;
    }
    unloadModelArchive();
    for (const auto& picto : objectPictos)
        if (engine::SceneObject* o = picto.get()) engine::destroy(o);
    objectPictos.clear();
    if (engine::SceneObject* m = model.get()) engine::destroy(m);
    model = nullptr;
    if (LookAtTarget* viewer = LookAtTarget::instance.get()) viewer->isActive = false;
    // The site map has no panorama camera to hand back.
    const CustomSceneManager* scenes = CustomSceneManager::instance.get();
    // With no scene manager the scene counts as a panorama, so the mouse look is switched back on.
    const bool inMap = scenes && scenes->currentSceneName() == "SCENE_PLAN";
    if (!inMap)
        if (engine::Camera* cam = Kovra::mainCamera())
            if (MouseLook* look = cam->object().getComponent<MouseLook>()) look->setEnabled(true);
    // What made way for the model comes back before the period it had is put
    // back, so that its rebuild (the pictos, the map's buttons) sees it live.
    if (open_) setOpen(false);
    restorePanorama();
    engine::wake::requestFrame();
}

void Objectmanager::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<Objectmanager>("Objectmanager", "Behaviour")
        .field("model", &Objectmanager::model)
        .op("HideObject", &Objectmanager::HideObject);
}
