#pragma once
// An outline around a UI image: the renderer draws four copies of the image's
// picture, shifted by the effect distance diagonally each way and tinted with
// the effect colour, beneath the image itself. Enabling and disabling the
// component shows and hides it (a selected button's rim).

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {

class Outline : public Behaviour {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    Color effectColor{0, 0, 0, 0.5f};
    // Canvas units of the shift on each axis.
    Vec2 effectDistance{1, -1};
    // The copies take the image's own alpha as well as the effect colour's.
    bool useGraphicAlpha = true;
};

}  // namespace engine
