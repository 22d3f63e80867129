#pragma once
// A marker the model files carry on blended parts; it has no fields and does
// nothing of its own.

#include "platform/engine/component.h"

class RenderMaterielBlend : public engine::Behaviour {
public:
    static void bind();
};
