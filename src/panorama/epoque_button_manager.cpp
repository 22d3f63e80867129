/*
 * Creates a button for each period label and sets it round the dial at its period's angle. The
 * spacing comes from the MoletteManager and the starting angle from Data360Manager, so the dial
 * must exist before PlaceButtons() is called for the buttons to spread out. Existing buttons are
 * not removed, so a second call adds to them.
 */
#include "panorama/epoque_button_manager.h"

#include "core/data360_manager.h"
#include "panorama/epoque_id.h"
#include "panorama/molette_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/text.h"

engine::Ref<EpoqueButtonManager> EpoqueButtonManager::instance;

void EpoqueButtonManager::onCreate() {
    if (!instance) instance = this;
}

// With no origins given, each label gets a default one.
void EpoqueButtonManager::PlaceButtons(const std::vector<std::string>& epoques) { PlaceButtons(epoques, {}); }

void EpoqueButtonManager::PlaceButtons(const std::vector<std::string>& epoques,
                                       const std::vector<engine::Origin>& origins) {
    engine::ObjectTemplate* button = moletteEpoqueTemplate.get();
    if (!button) {
        // A missing template is worth a warning only when there are labels to place.
        if (!epoques.empty())
            engine::log::warning("EpoqueButtonManager " + object().path() + " has no button template");
        return;
    }
    const MoletteManager* dial = MoletteManager::instance.get();
    const float range = dial ? dial->epoqueRange : 0;
    const engine::Vec3 centre = transform().position();
    std::int32_t number = 1;
    for (const std::string& label : epoques) {
        engine::SceneObject* b = button->instantiate(&object());
        // A failed copy ends the whole placement, and the buttons placed so far stay.
        if (!b) return;
        if (auto* id = b->getComponentInChildren<EpoqueId>(true)) id->epoqueId = number;
        if (auto* text = b->getComponentInChildren<engine::RichText>(true)) {
            const auto k = static_cast<std::size_t>(number - 1);
            text->setText(label, k < origins.size() ? origins[k] : engine::Origin{});
        }
        // Round the centre to the period's angle, then upright again: the
        // button sits where the turn puts it and its label reads level.
        const engine::Quat upright = b->transform().localRotation();
        // Period 1 sits at angleStart and each later one a step of `range` less: with a range of
        // 30, the third is turned by angleStart - 60.
        b->transform().rotateAround(centre, {0, 0, -1},
                                    Data360Manager::angleStart - range * static_cast<float>(number - 1));
        b->transform().setLocalRotation(upright);
        // As each button in turn becomes the first sibling, they end up in reverse order, the last
        // period's at the front of the list.
        b->transform().setAsFirstSibling();  // drawn beneath the knob
        ++number;
    }
}

void EpoqueButtonManager::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<EpoqueButtonManager>("EpoqueButtonManager", "Behaviour")
        .field("moletteEpoqueTemplate", &EpoqueButtonManager::moletteEpoqueTemplate);
}
