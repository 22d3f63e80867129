/*
 * Writes text supplied by other components into the panel's rich-text labels, looking up each
 * label's reference at the moment of the call. onCreate() finds the cartel label and records the
 * title's alignment, which restoreTitleAlignment() later puts back.
 */
#include "media/text_panel.h"

#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"

namespace Kovra {

engine::Ref<TextPanel> TextPanel::instance;

void TextPanel::onCreate() {
    if (!instance) instance = this;
    textContent = object().getComponentInChildren<engine::RichText>(true);
    // Without a title the field keeps its TopLeft default.
    if (engine::RichText* title = FullScreenTitle.get()) initialTitleAlignement = title->alignment;
}

void TextPanel::onDestroy() {
    // A second panel, which never took the slot, must not clear it for the one that did.
    if (instance.get() == this) instance = nullptr;
}

void TextPanel::setCartelText(const std::string& text) {
    if (engine::RichText* t = textContent.get()) t->text = text;
}

void TextPanel::setFullScreenText(const std::string& text) {
    if (engine::RichText* t = FullScreenTextContent.get()) t->text = text;
}

void TextPanel::setFullScreenTitle(const std::string& text) {
    if (engine::RichText* t = FullScreenTitle.get()) t->text = text;
}

void TextPanel::restoreTitleAlignment() {
    if (engine::RichText* t = FullScreenTitle.get()) t->alignment = initialTitleAlignement;
}

void TextPanel::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<TextPanel>("TextPanel", "Behaviour")
        .field("FullScreenTextContent", &TextPanel::FullScreenTextContent)
        .field("FullScreenTitle", &TextPanel::FullScreenTitle);
}

}  // namespace Kovra
