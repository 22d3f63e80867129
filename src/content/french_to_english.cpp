#include "content/french_to_english.h"

#include "core/tag_manager.h"
#include "platform/assets/sprite.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

void FrenchToEnglish::onFirstFrame() {
    Kovra::TagManager* store = Kovra::TagManager::instance.get();
    if (!store || !store->ContainTag("EN")) return;
    // Only what has an English version changes: an object with a picture and a
    // text, of which only the text is translated, keeps its picture.
    if (!texteInEnglish.empty())
        if (auto* text = object().getComponent<engine::Text>()) text->text = texteInEnglish;
    if (imageInEnglish)
        if (auto* image = object().getComponent<engine::Image>()) image->sprite = imageInEnglish;
}

void FrenchToEnglish::bind() {
    engine::Registry::add<FrenchToEnglish>("FrenchToEnglish", "Behaviour")
        .field("texteInEnglish", &FrenchToEnglish::texteInEnglish)
        .field("imageInEnglish", &FrenchToEnglish::imageInEnglish);
}
