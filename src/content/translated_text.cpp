/*
 * Finds the text component on its own object at the first frame, then writes the French or the
 * English string into it, on each frame while alwaysRefresh is set or when the refresh operation
 * is called.
 */
#include "content/translated_text.h"

#include "core/data360_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/text.h"

void TranslatedText::onFirstFrame() {
    // The lookup replaces whatever the scene stored in texte, even when it finds nothing.
    texte = object().getComponent<engine::Text>();
    if (!texte) {
        engine::log::info(object().name);
        setEnabled(false);
    }
}

void TranslatedText::onFrame() {
    if (alwaysRefresh) refresh();
}

void TranslatedText::refresh() {
    engine::Text* text = texte.get();
    if (!text) return;
    text->text = Data360Manager::langue == "EN" ? textEN : textFR;
}

void TranslatedText::bind() {
    engine::Registry::add<TranslatedText>("TranslatedText", "Behaviour")
        .field("texte", &TranslatedText::texte)
        .field("textFR", &TranslatedText::textFR)
        .field("textEN", &TranslatedText::textEN)
        .field("alwaysRefresh", &TranslatedText::alwaysRefresh)
        .op("refresh", &TranslatedText::refresh);
}
