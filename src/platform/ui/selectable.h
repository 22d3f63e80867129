#pragma once
// Controls the visitor presses: a selectable can be interactable or not and
// becomes the event system's selected object when pressed; a button raises its
// click event when tapped; a toggle flips its state.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/ui/pointer_events.h"

namespace engine {

class Graphic;

class Selectable : public Behaviour, public PressHandler {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    bool interactable = true;
    // The graphic that shows the control's state (renderer tints it).
    Ref<Graphic> targetGraphic;

    // Own flag and every canvas group acting on the object.
    bool isInteractable() const;
    void onPress(PointerEvent& e) override;
};

class Button : public Selectable, public TapHandler {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    Event<> onClick;

    void onTap(PointerEvent& e) override;
    // Raises onClick as a tap would (when interactable).
    void press();
};

class Toggle : public Selectable, public TapHandler {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    // Shown while on (its object is switched on and off).
    Ref<SceneObject> graphic;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void onEnable() override;
    void onTap(PointerEvent& e) override;

private:
    void applyGraphic();
    bool isOn_ = true;
};

}  // namespace engine
