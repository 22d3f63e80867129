/*
 * Shows or hides a part of the scale model by period. updateObjectLayer() asks visibleIn() once
 * and gives the answer to the mesh renderers below the object.
 */
#include "model/maquette_object.h"

#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/wake.h"
#include "platform/render/mesh_renderer.h"

bool MaquetteObject::visibleIn(int epoque) const {
    const auto e = static_cast<float>(epoque);
    // This matters when appear is disappaer + 1: with 3 and 2, period 3 stays hidden although the
    // next test would show it.
    if (disappaer == e - 1) return false;
    // With appear 4 and disappaer 1 the range below is empty, yet period 4 still shows.
    if (appear == e) return true;
    return appear <= e && e <= disappaer;
}

void MaquetteObject::updateObjectLayer(int epoque) {
    const bool shown = visibleIn(epoque);
    for (engine::MeshRenderer* r : object().getComponentsInChildren<engine::MeshRenderer>(true))
        if (r->enabled() != shown) r->setEnabled(shown);
    engine::wake::requestFrame();
}

void MaquetteObject::bind() {
    engine::Registry::add<MaquetteObject>("MaquetteObject", "Behaviour")
        .field("appear", &MaquetteObject::appear)
        .field("disappaer", &MaquetteObject::disappaer)
        .op("updateObjectLayer", &MaquetteObject::updateObjectLayer);
}
