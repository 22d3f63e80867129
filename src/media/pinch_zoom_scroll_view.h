#pragma once
// A scroll view whose content the visitor can enlarge: two fingers spread or
// pinch it between 1 and 3 times its size around the point between them, the
// mouse wheel does the same around the pointer, and the content's scale
// follows the zoom smoothly. While two fingers are down the view does not pan;
// panning comes back once every finger is lifted. It is a ScrollRect with
// every one of its fields.
//
//   <object name="PictureView">
//     <RectTransform .../><RectMask2D/>
//     <PinchZoomScrollView content="#picture" maxZoom="3"/>
//     <object name="Picture" id="picture"><RectTransform .../><Image .../></object>
//   </object>

#include "platform/engine/math.h"
#include "platform/ui/scroll_rect.h"

class PinchZoomScrollView : public engine::ScrollRect {
public:
    float minZoom = 1;
    float maxZoom = 3;
    // Fraction of the way to the zoom the scale goes per second.
    float zoomLerpSpeed = 10;
    float mouseWheelSensitivity = 1;
    float currentZoom = 1;

    bool isPinching() const { return pinching_; }
    bool isPanBlocked() const { return blockPan_; }

    void onCreate() override;
    void onFrame() override;
    // The wheel zooms instead of scrolling.
    bool onScroll(engine::PointerEvent& e) override;

    static void bind();

private:
    // Moves the content's pivot under `screen` without moving the content.
    void pivotTo(engine::Vec2 screen);
    void setZoom(float zoom);

    bool pinching_ = false;
    bool blockPan_ = false;
    float startDistance_ = 0;
    float startZoom_ = 1;
    engine::Vec2 startCenter_{};
    engine::Vec2 startCenterInContent_{};
};
