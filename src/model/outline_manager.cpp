/*
 * Shows the outline of the pressed button and hides the others below this object. The first frame
 * collects the outlines, and each click compares their objects' names with that of the UI's
 * selected object.
 */
#include "model/outline_manager.h"

#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/outline.h"

engine::Ref<OutlineManager> OutlineManager::instance;

void OutlineManager::onCreate() { instance = this; }

void OutlineManager::onFirstFrame() {
    buttonsOutline.clear();
    for (engine::Outline* o : object().getComponentsInChildren<engine::Outline>(true))
        buttonsOutline.emplace_back(o);
}

void OutlineManager::onButtonClick() {
    const engine::SceneObject* selected = engine::EventSystem::currentSelected();
    // With nothing selected every outline goes off. Buttons that share a name light up together.
    for (const engine::Ref<engine::Outline>& ref : buttonsOutline)
        if (engine::Outline* o = ref.get()) o->setEnabled(selected && o->object().name == selected->name);
}

void OutlineManager::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<OutlineManager>("OutlineManager", "Behaviour")
        .op("onButtonClick", &OutlineManager::onButtonClick);
}
