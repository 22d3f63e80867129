/*
 * Polls panelOpen() after every frame's updates and on every Refresh, then passes the answer to
 * apply(), the one place that writes the group. onFirstFrame fills m_tags from the scene's text
 * before it registers and applies the first answer. After that, the tag list and the group made in
 * onCreate are only read or driven, not replaced.
 */
#include "core/hide_while_panel_shown.h"

#include "core/tag_manager.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/wake.h"
#include "platform/ui/canvas_group.h"

void HideWhilePanelShown::onCreate() { group_ = object().addComponent<engine::CanvasGroup>(); }

void HideWhilePanelShown::onFirstFrame() {
    for (auto& item : Kovra::splitTagList(tags))
        if (!item.empty()) m_tags.push_back(std::move(item));
    registerRefresh();
    apply(panelOpen());
}

bool HideWhilePanelShown::panelOpen() const {
    for (const engine::Ref<engine::SceneObject>& ref : panels) {
        const engine::SceneObject* panel = ref.get();
        if (panel && panel->activeInHierarchy() && engine::CanvasGroup::groupAlpha(*panel) > 0) return true;
    }
    if (Kovra::TagManager* store = Kovra::TagManager::instance.get())
        for (const std::string& tag : m_tags)
            if (store->ContainTag(tag)) return true;
    return false;
}

void HideWhilePanelShown::onLateFrame() { apply(panelOpen()); }

void HideWhilePanelShown::Refresh() {
    if (destroyed() || object().destroyed()) return;
    apply(panelOpen());
}

void HideWhilePanelShown::apply(bool hidden) {
    engine::CanvasGroup* group = group_.get();
    // Runs every frame, so it leaves early when nothing differs. The group's real alpha is
    // compared too: had something else set it to 0.5, the state would match but the alpha would be
    // written again.
    if (!group || (hidden == hidden_ && group->alpha() == (hidden ? 0.0f : 1.0f))) return;
    hidden_ = hidden;
    group->setAlpha(hidden ? 0.0f : 1.0f);
    group->interactable = !hidden;
    group->blocksRaycasts = !hidden;
    engine::wake::requestFrame();  // drawn as it is now
}

void HideWhilePanelShown::bind() {
    engine::Registry::add<HideWhilePanelShown>("HideWhilePanelShown", "TAGObject")
        .field("panels", &HideWhilePanelShown::panels)
        .field("tags", &HideWhilePanelShown::tags);
}
