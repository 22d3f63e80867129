#pragma once
// Swaps a text and a picture for their English versions once, when the screen
// opens in English. Only what has an English version changes. Screens that
// change language reload, so once is enough.

#include "platform/engine/asset.h"
#include "platform/engine/component.h"

#include <string>

namespace engine {
class Sprite;
}

class FrenchToEnglish : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    std::string texteInEnglish;
    engine::AssetRef<engine::Sprite> imageInEnglish;

    void onFirstFrame() override;
};
