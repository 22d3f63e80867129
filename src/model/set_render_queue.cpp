/*
 * Writes render queue numbers into the shared materials of the object's mesh renderer. setQueue()
 * checks that there is something to do, then sends each number through applyQueue(), which leaves
 * a material alone when it already has that value.
 */
#include "model/set_render_queue.h"

#include "platform/assets/material.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/render/mesh_renderer.h"

namespace {

void applyQueue(engine::Material& m, int queue) {
    // Set only when it differs: every change is a new revision, and a still
    // screen must stay still.
    if (m.renderQueue() != queue) m.setRenderQueue(queue);
}

}  // namespace

void setRenderQueue::setQueue(std::int32_t q) {
    const engine::MeshRenderer* renderer = object().getComponent<engine::MeshRenderer>();
    if (!renderer || queues.empty()) return;
    const std::vector<engine::Material*> materials = renderer->sharedMaterials();
    // A null first material ends the call, even when later entries are set.
    if (materials.empty() || !materials.front()) return;
    applyQueue(*materials.front(), q);
    // The shorter list sets the end: with two materials and queues {5, 6, 7}, the 7 goes unused. A
    // null material is skipped without shifting the indexes of those after it.
    for (std::size_t i = 0; i < queues.size() && i < materials.size(); ++i)
        if (materials[i]) applyQueue(*materials[i], queues[i]);
}

void setRenderQueue::bind() {
    engine::Registry::add<setRenderQueue>("setRenderQueue", "Behaviour")
        .field("queue", &setRenderQueue::queue)
        .field("queues", &setRenderQueue::queues)
        .op("setQueue", &setRenderQueue::setQueue);
}
