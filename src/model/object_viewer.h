#pragma once
// A model turned by dragging a finger across it (the exhibition's objects):
// each physics step the drag turns it about the world's axes and a pinch moves
// it nearer or farther, between 2 and 5 units from the camera's plane.

#include "platform/engine/component.h"

class ObjectViewer : public engine::Behaviour {
public:
    static constexpr float kTurnPerUnit = 0.2f;  // degrees per canvas unit of drag
    static constexpr float kNearest = 2;
    static constexpr float kFarthest = 5;

    float oldZoomValue = 0;
    float newDistance = 0;

    void onFirstFrame() override;
    void onFixedStep() override;

    static void bind();
};
