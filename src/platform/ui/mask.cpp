/*
 * Lists the two clipping components in the registry under the base name "Behaviour", tying each
 * field name to its member so it can be reached by that name.
 */
#include "platform/ui/mask.h"

#include "platform/engine/registry.h"

namespace engine {

void Mask::bind() {
    Registry::add<Mask>("Mask", "Behaviour").field("showMaskGraphic", &Mask::showMaskGraphic);
}

void RectMask2D::bind() {
    Registry::add<RectMask2D>("RectMask2D", "Behaviour")
        .field("paddingLeft", &RectMask2D::paddingLeft)
        .field("paddingBottom", &RectMask2D::paddingBottom)
        .field("paddingRight", &RectMask2D::paddingRight)
        .field("paddingTop", &RectMask2D::paddingTop);
}

}  // namespace engine
