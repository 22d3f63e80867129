/*
 * Puts a panel under the tagged object from an archive named after it, and takes it away again.
 * on() opens the archive at its first use, lists it for unloading, makes the instance and passes
 * it to ReapplyShaders(). off() drops the instance but keeps panelArchive, so a later on() goes
 * straight to loading the template.
 */
#include "media/panel_tag.h"

#include "content/content_text.h"
#include "core/data360_manager.h"
#include "platform/assets/material.h"
#include "platform/assets/object_template.h"
#include "platform/assets/shader.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/text.h"

namespace Kovra {

void PanelTag::on() {
    if (panel || failed_) return;
    engine::log::info("activing panel");
    const std::string& name = object().name;
    if (!panelArchive) {
        // A missing or damaged archive is named by the archive library.
        panelArchive = engine::AssetArchive::openFromContent("Panel/" + asciiLower(name));
        if (!panelArchive) {
            failed_ = true;
            return;
        }
        // Listed at the opening alone: later calls find panelArchive set and skip this block, so
        // the list gets no second entry.
        Data360Manager::AssetToUnload.emplace_back(panelArchive);
    }
    engine::AssetRef<engine::ObjectTemplate> t = panelArchive->loadAsset<engine::ObjectTemplate>(name);
    engine::SceneObject* made = t ? t->instantiate(&object()) : nullptr;
    if (!made) {
        failed_ = true;  // the archive library named the entry
        return;
    }
    panel = made;
    ReapplyShaders(made);
}

void PanelTag::off() {
    // Cleared even when no panel was shown, since that is the state a failed on() leaves behind.
    failed_ = false;
    if (engine::SceneObject* shown = panel.get()) engine::destroy(shown);
    panel = nullptr;
}

void PanelTag::ReapplyShaders(engine::SceneObject* go) {
    engine::log::info("calling reapply");
    if (!go) return;
    for (engine::RichText* label : go->getComponentsInChildren<engine::RichText>(true)) {
        std::vector<engine::AssetRef<engine::Material>> materials = label->fontSharedMaterials;
        // A label can have its single material set while the list is empty; without this fallback
        // its shader would be passed over.
        if (materials.empty() && label->fontSharedMaterial) materials.push_back(label->fontSharedMaterial);
        for (auto& ref : materials) {
            engine::Material* m = ref.get();
            if (!m || !m->shader()) continue;
            const std::string shader = m->shaderName();
            if (auto own = engine::Shaders::find(shader))
                m->setShader(own);
            else
                engine::log::warning("Shader " + shader + " not found!");
        }
    }
}

void PanelTag::bind() { engine::Registry::add<PanelTag>("PanelTag", "DynamicTAGObject"); }

}  // namespace Kovra
