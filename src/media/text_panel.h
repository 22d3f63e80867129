#pragma once
// The text panel of a scene: the label panel (a short text over the picture,
// "cartel") and the full-screen text view with its title. The text and label
// pictos write its labels and the UI hub animates it; the first one created
// serves the scene.
//
//   <object name="TextPanel">
//     <TextPanel FullScreenTextContent="#fullText" FullScreenTitle="#fullTitle"/>
//     <Animator controller="ui/text_panel.animator.xml"/>
//     <object name="Cartel"><RectTransform/><RichText/></object>   <- textContent
//     ...
//   </object>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/text.h"

#include <string>

namespace Kovra {

class TextPanel : public engine::Behaviour {
public:
    static engine::Ref<TextPanel> instance;

    // The label's text: the first rich-text label among the panel's
    // descendants (inactive ones included) when the panel is created.
    engine::Ref<engine::RichText> textContent;
    engine::Ref<engine::RichText> FullScreenTextContent;
    engine::Ref<engine::RichText> FullScreenTitle;
    // The title's alignment as the scene set it, which each full-screen text
    // puts back.
    engine::TextAlignment initialTitleAlignement = engine::TextAlignment::TopLeft;

    void onCreate() override;
    void onDestroy() override;

    // The pictos' writes, each one a no-op when the scene lacks that label.
    void setCartelText(const std::string& text);
    void setFullScreenText(const std::string& text);
    void setFullScreenTitle(const std::string& text);
    void restoreTitleAlignment();

    static void bind();
};

}  // namespace Kovra
