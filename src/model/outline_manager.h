#pragma once
// The outline of the selected period button: every outline effect below this
// object is shown only on the button just pressed (the UI's selected object),
// by name. The last one created serves the scene.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <vector>

namespace engine {
class Outline;
}

class OutlineManager : public engine::Behaviour {
public:
    static engine::Ref<OutlineManager> instance;

    // The outline effects of the descendants, collected on the first frame.
    std::vector<engine::Ref<engine::Outline>> buttonsOutline;

    void onCreate() override;
    void onFirstFrame() override;
    // Outlines only the button just pressed.
    void onButtonClick();

    static void bind();
};
