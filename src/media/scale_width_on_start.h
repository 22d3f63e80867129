#pragma once
// Fits a picture's frame to the width it has: on a UI image whose frame is
// stretched over its parent, the frame keeps its width and takes the height
// at which the picture shows at full width, in proportion; a picture that is
// relatively taller than the frame leaves the frame at the height of its
// anchors.
//
//   <object name="Picture"><RectTransform anchorMin="0 0" anchorMax="1 1"/>
//     <Image sprite="archive:image/herse/herse" preserveAspect="true"/><ScaleWidthOnStart/></object>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace engine {
class SceneObject;
}

class ScaleWidthOnStart : public engine::Behaviour {
public:
    static engine::Ref<ScaleWidthOnStart> instance;

    // The picture's width ÷ height, and the frame's.
    float scale = 0;
    float rectScale = 0;
    // The frame's edge offsets from its anchors, on its first frame.
    float initOffsetMin_x = 0, initOffsetMin_y = 0, initOffsetMax_x = 0, initOffsetMax_y = 0;

    void onCreate() override;
    void onDestroy() override;
    void onFirstFrame() override;

    // Sizes the frame of the UI image on `go` the same way, without putting
    // its horizontal offsets back.
    void scaleRect(engine::SceneObject* go);

    static void bind();

private:
    // Reads the proportions of the image on `go` and sizes its frame; false
    // (frame untouched) when it has no picture or no size to go by.
    bool fit(engine::SceneObject& go);
};
