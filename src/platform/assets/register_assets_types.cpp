/*
 * Adds the sky material field to the camera type in the registry.
 */
#include "platform/assets/register_assets_types.h"

#include "platform/assets/material.h"
#include "platform/engine/camera.h"
#include "platform/engine/registry.h"

namespace engine {

void registerAssetTypes() {
    registerEngineTypes();
    const TypeInfo* camera = Registry::of<Camera>();
    // Finding the field already there keeps repeated calls from adding it twice.
    if (!camera || camera->findField("skyMaterial")) return;
    Registry::extend<Camera>().field("skyMaterial", &Camera::skyMaterial);
}

}  // namespace engine
