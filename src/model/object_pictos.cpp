/*
 * Destroys a list of scene objects on request and keeps the first living holder of such a list
 * reachable through a static reference, which only that holder clears when it goes.
 */
#include "model/object_pictos.h"

#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"

engine::Ref<ObjectPictos> ObjectPictos::instance;

void ObjectPictos::onCreate() {
    if (!instance) instance = this;
}

void ObjectPictos::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void ObjectPictos::clear() {
    // An entry whose reference gives null is skipped.
    for (const auto& o : ObjectsPictos)
        if (engine::SceneObject* obj = o.get()) engine::destroy(obj);
    ObjectsPictos = {};
}

void ObjectPictos::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<ObjectPictos>("ObjectPictos", "Behaviour")
        .field("ObjectsPictos", &ObjectPictos::ObjectsPictos)
        .op("clear", &ObjectPictos::clear);
}
