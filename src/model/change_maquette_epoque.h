#pragma once
// On the root of the scale model: collects its period-dependent parts when it
// is created (inactive ones too), opens the model on period 1 ("epoque" →
// "epoque1") and shows the parts of a period when a period button of the 3D
// view calls ChangeEpoque.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <cstdint>
#include <vector>

class MaquetteObject;

class ChangeMaquetteEpoque : public engine::Behaviour {
public:
    std::vector<engine::Ref<MaquetteObject>> objects;

    void onCreate() override;
    void ChangeEpoque(std::int32_t epoque);

    static void bind();
};
