/*
 * Registers RenderMaterielBlend by name, with no fields or operations to bind.
 */
#include "model/render_materiel_blend.h"

#include "platform/engine/registry.h"

void RenderMaterielBlend::bind() {
    engine::Registry::add<RenderMaterielBlend>("RenderMaterielBlend", "Behaviour");
}
