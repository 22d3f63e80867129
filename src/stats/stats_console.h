#pragma once
// A small on-screen text that shows the current statistics file on request.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/text.h"

#include <string>

class StatsConsole : public engine::Component {
public:
    // The first console created; later ones do not replace it.
    static engine::Ref<StatsConsole> instance;

    // The UI text that shows the file; the text on the console's own object
    // when the scene names none.
    engine::Ref<engine::Text> console;

    void show(const std::string& text);

    void onCreate() override;

    // Adds the type and its fields to the engine's registry.
    static void bind();
};
