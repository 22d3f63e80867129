#pragma once
// The root of a UI tree. A canvas lays its rectangle over the screen (overlay),
// in front of a camera at a plane distance (camera), or leaves it in the world
// as an ordinary object (world). Screen-space canvases scale their content so
// that one canvas unit is `scaleFactor()` screen pixels.
//
// Coordinates: on an overlay canvas world positions are screen pixels (origin
// bottom-left, z = 0), so UI code may move elements to a touch position as is.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

#include <cstdint>

namespace engine {

class Camera;
class SceneObject;

enum class RenderMode { Overlay, Camera, World };
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Behaviour {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    RenderMode renderMode = RenderMode::Overlay;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    // 0: the width alone sets the scale, 1: the height alone, between: a blend
    // in log space (so 0.5 halves the error on either axis).
    float matchWidthOrHeight = 0;
    // Used as is in ConstantPixelSize mode.
    float constantScaleFactor = 1;
    // Higher orders draw above lower ones and take pointer hits first.
    int sortOrder = 0;
    // A nested canvas draws in its own order only when this is set.
    bool overrideSorting = false;
    // Camera mode: the camera in front of which the canvas sits; world mode:
    // the camera through which pointer rays are cast (main camera when unset).
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    // Sprite texels that make one canvas unit for a sprite of 100 texels per
    // unit: a sliced image's border of B texels is B × referencePixelsPerUnit /
    // the sprite's pixelsPerUnit canvas units wide.
    float referencePixelsPerUnit = 100;

    void onEnable() override;
    void onLateFrame() override;

    // Pixels per canvas unit on screen-space canvases; 1 on world canvases.
    float scaleFactor() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The sort order that applies to this canvas's elements.
    int effectiveSortOrder();
    // Overlay (or camera mode without a camera): positions are screen pixels.
    bool isScreenOverlay() const;
    // The camera pointer rays go through; null for overlay canvases.
    Camera* eventCamera() const;

    // Places and sizes the root rectangle for the current screen and camera,
    // then lays out every layout component below it. The event system and the
    // helpers call it before reading geometry; so does the canvas after each
    // frame's updates, so a renderer always sees settled rectangles.
    void refresh();
    // refresh() unless it already ran in this frame (ray casts use it).
    void refreshOncePerFrame();
    // Refreshes every canvas of the running world.
    static void refreshAll();

private:
    std::uint64_t refreshedFrame_ = ~std::uint64_t{0};
};

// Switches pointer hits on a canvas on or off. A canvas without one takes hits;
// one whose raycaster is disabled takes none (a purely decorative layer).
class GraphicRaycaster : public Behaviour {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    bool ignoreReversedGraphics = true;
};

}  // namespace engine
