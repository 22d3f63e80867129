/*
 * Turns and moves its object from the values Input_Manager holds. onFirstFrame() takes the current
 * zoom as the baseline, and each fixed step applies the drag, then any zoom that differs from the
 * baseline.
 */
#include "model/object_viewer.h"

#include "panorama/input_manager.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/engine/wake.h"

#include <algorithm>

void ObjectViewer::onFirstFrame() { oldZoomValue = Input_Manager::Zoom_value; }

void ObjectViewer::onFixedStep() {
    // Drag and zoom are static values of Input_Manager, so they are brought up to date before
    // being read.
    Input_Manager::updateForThisFrame();
    engine::Transform& tr = transform();
    const engine::Vec2 drag = Input_Manager::DeltaMove_value;
    if (drag.x != 0 || drag.y != 0) {
        // About the world's axes, whatever the object's own turn.
        const engine::Quat turn = engine::Quat::euler(kTurnPerUnit * drag.y, -kTurnPerUnit * drag.x, 0);
        // A drag of 10 units along x turns -2 degrees about the vertical axis; 10 along y turns 2
        // degrees about the horizontal one.
        tr.setRotation(turn * tr.rotation());
        engine::wake::requestFrame();
    }
    const float zoom = Input_Manager::Zoom_value;
    if (zoom != oldZoomValue) {
        const engine::Vec3 p = tr.position();
        // From z = 4, a zoom value of 1.5 gives 2.5, while 3 gives 1, which is raised to kNearest.
        newDistance = std::clamp(p.z - zoom, kNearest, kFarthest);
        tr.setPosition({p.x, p.y, newDistance});
        engine::wake::requestFrame();
    }
    // Stored on every step, so a zoom value that stays the same moves the object only once.
    oldZoomValue = zoom;
}

void ObjectViewer::bind() {
    engine::Registry::add<ObjectViewer>("ObjectViewer", "Behaviour")
        .field("oldZoomValue", &ObjectViewer::oldZoomValue)
        .field("newDistance", &ObjectViewer::newDistance);
}
