#pragma once
// Marks a period button of the dial with its period (1-based).

#include "platform/engine/component.h"

#include <cstdint>

class EpoqueId : public engine::Behaviour {
public:
    std::int32_t epoqueId = 0;

    static void bind();
};
