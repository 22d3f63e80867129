/*
 * Registers the outline component under the base name "Behaviour", with its colour, shift and
 * alpha switch as named fields.
 */
#include "platform/ui/outline.h"

#include "platform/engine/registry.h"

namespace engine {

void Outline::bind() {
    Registry::add<Outline>("Outline", "Behaviour")
        .field("effectColor", &Outline::effectColor)
        .field("effectDistance", &Outline::effectDistance)
        .field("useGraphicAlpha", &Outline::useGraphicAlpha);
}

}  // namespace engine
