/*
 * Gathers the model's MaquetteObject parts once, at creation, and passes each requested period on
 * to them; every part applies it through its own updateObjectLayer.
 */
#include "model/change_maquette_epoque.h"

#include "core/tag_manager.h"
#include "model/look_at_target.h"
#include "model/maquette_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

void ChangeMaquetteEpoque::onCreate() {
    objects.clear();
    // Inactive parts are included because the list is not rebuilt later: one left out here would
    // miss each ChangeEpoque.
    for (MaquetteObject* part : object().getComponentsInChildren<MaquetteObject>(true))
        objects.emplace_back(part);
    if (Kovra::TagManager* store = Kovra::TagManager::instance.get()) store->AddTag("epoque", "epoque1");
    if (LookAtTarget* viewer = LookAtTarget::instance.get()) viewer->isActive = true;
}

void ChangeMaquetteEpoque::ChangeEpoque(std::int32_t epoque) {
    for (const auto& part : objects)
        if (MaquetteObject* p = part.get()) p->updateObjectLayer(epoque);
}

void ChangeMaquetteEpoque::bind() {
    engine::Registry::add<ChangeMaquetteEpoque>("ChangeMaquetteEpoque", "Behaviour")
        .op("ChangeEpoque", &ChangeMaquetteEpoque::ChangeEpoque);
}
