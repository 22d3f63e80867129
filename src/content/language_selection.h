#pragma once
// One language button of the circuit screen. The buttons form a radio group
// with hover highlighting; choosing one records the language in the circuit
// catalogue, writes the download pop-up in that language and shows the install
// button only while that language's circuit is not on the device.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/ui/pointer_events.h"

#include <string>

namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace engine

class LanguageSelection : public engine::Behaviour, public engine::HoverHandler, public engine::TapHandler {
public:
    static void bind();  // its scene fields and operations, in the registry

    // The button currently selected; the "FR" button takes it on its first frame.
    static engine::Ref<engine::SceneObject> selectedLanguage;

    std::string buttonLanguage;  // "FR", "UK", "DE" or "IT"
    engine::Ref<engine::Text> buttonText;
    engine::Color selectedColor{224 / 255.0f, 39 / 255.0f, 78 / 255.0f, 1.0f};
    engine::Color unselectedTextColor{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1.0f};

    engine::Ref<engine::Text> popupTitreUI;
    engine::Ref<engine::Text> popupDescriptionUI;
    std::string popupTitre;
    std::string popupDescription;

    engine::Ref<engine::Text> boutonDL;
    engine::Ref<engine::Text> boutonCANCEL;
    engine::Ref<engine::Text> boutonSTOP;
    engine::Ref<engine::Text> barreTel;
    engine::Ref<engine::Button> boutonINSTALLAION;

    void onFirstFrame() override;

    void onPointerEnter(engine::PointerEvent& e) override;
    void onPointerLeave(engine::PointerEvent& e) override;
    void onTap(engine::PointerEvent& e) override;

    // What a tap does; callable from bound events too.
    void Select();

private:
    void highlight();
    void reset();
    bool isSelected() const;
};
