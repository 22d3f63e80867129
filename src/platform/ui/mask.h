#pragma once
// Clipping: elements below a mask are drawn, and take pointer hits, only inside
// the mask's rectangle. Mask clips to its own graphic (drawn or not, by
// showMaskGraphic); RectMask2D clips to its rectangle without needing one.

#include "platform/engine/component.h"

namespace engine {

class Mask : public Behaviour {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    bool showMaskGraphic = true;
};

class RectMask2D : public Behaviour {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    // Insets of the clip rectangle: left, bottom, right, top.
    float paddingLeft = 0, paddingBottom = 0, paddingRight = 0, paddingTop = 0;
};

}  // namespace engine
