#pragma once
// A text with a French and an English version, re-applied every frame so it
// follows the visit language. Every language but English shows the French text.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <string>

namespace engine {
class Text;
}

class TranslatedText : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    engine::Ref<engine::Text> texte;
    std::string textFR;
    std::string textEN;
    bool alwaysRefresh = true;

    void onFirstFrame() override;
    void onFrame() override;

    void refresh();
};
