#pragma once
// Fixes the render order of the materials of the renderer on its object: on its
// first frame and every frame after, the first shared material gets `queue`,
// then material i gets queues[i] for as many as both lists have. Without a
// material, or without `queues` (an empty list counts as none), it does nothing.

#include "platform/engine/component.h"

#include <cstdint>
#include <vector>

class setRenderQueue : public engine::Behaviour {
public:
    std::int32_t queue = 1;
    std::vector<std::int32_t> queues;

    void onFirstFrame() override { setQueue(queue); }
    void onFrame() override { setQueue(queue); }
    void setQueue(std::int32_t q);

    static void bind();
};
