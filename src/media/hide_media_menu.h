#pragma once
// A tap on it opens or closes the media menu (through the scene's UI hub).
//
//   <object name="MediaMenuButton"><Image .../><HideMediaMenu/></object>
//
// InfoViewer only carries a dial angle for the scenes that set one.

#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"

class HideMediaMenu : public engine::Behaviour, public engine::TapHandler {
public:
    void onTap(engine::PointerEvent& e) override;

    static void bind();
};

class InfoViewer : public engine::Behaviour {
public:
    float moletteAngle = 0;

    static void bind();
};
