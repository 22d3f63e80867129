/*
 * Turns presses and taps into selection, button clicks and toggle changes. Taps on a button or
 * toggle pass only while the component is active, enabled and interactable; calling setIsOn()
 * directly skips that test. The toggle funnels its state changes through isOn_ and then
 * applyGraphic(), so the graphic follows the state.
 */
#include "platform/ui/selectable.h"

#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace engine {

bool Selectable::isInteractable() const {
    return interactable && CanvasGroup::groupsAllowInteraction(object());
}

void Selectable::onPress(PointerEvent&) {
    if (!isInteractable()) return;
    if (EventSystem* es = EventSystem::current.get()) es->setSelectedObject(&object());
}

void Button::onTap(PointerEvent&) { press(); }

void Button::press() {
    // The test sits here and not in onTap(), so a press through the registry operation obeys it
    // too.
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}

void Toggle::setIsOn(bool on) {
    // An unchanged value raises nothing, so a listener that sets the same value again does not
    // recurse. The graphic is switched before the listeners run.
    if (on == isOn_) return;
    isOn_ = on;
    applyGraphic();
    onValueChanged.invoke(isOn_);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    applyGraphic();
}

// Brings the graphic in line with an isOn_ that was set without the setters, such as its initial
// value.
void Toggle::onEnable() { applyGraphic(); }

void Toggle::onTap(PointerEvent&) {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    setIsOn(!isOn_);
}

void Toggle::applyGraphic() {
    if (SceneObject* g = graphic.get(); g && g->activeSelf() != isOn_) g->setActive(isOn_);
}

// ---------------------------------------------------------------- registry

void Selectable::bind() {
    Registry::add<Selectable>("Selectable", "Behaviour")
        .field("interactable", &Selectable::interactable)
        .field("targetGraphic", &Selectable::targetGraphic);
}

void Button::bind() {
    Registry::add<Button>("Button", "Selectable")
        .field("onClick", &Button::onClick)
        .op("press", &Button::press);
}

void Toggle::bind() {
    Registry::add<Toggle>("Toggle", "Selectable")
        .field("isOn", &Toggle::isOn_)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged)
        .op("setIsOn", &Toggle::setIsOn);
}

}  // namespace engine
