#pragma once
// Fades a UI element in while one of its tags is present (or, inverted, while
// none is) and out otherwise. Only tag values count, not keys. While it is not
// fully visible the element lets pointer input through, so a half-faded
// button cannot be tapped.

#include "core/tag_object.h"
#include "platform/engine/ref.h"

#include <algorithm>
#include <string>

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

class showHide : public Kovra::TAGObject {
public:
    static void bind();  // its scene fields and operations, in the registry

    std::string tags;
    float duration = 0.3f;
    bool disableRaycast = true;
    bool invert = false;
    float t = 0;
    float target = 0;
    bool update = false;
    engine::Ref<engine::Image> rend;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    void onFirstFrame() override;
    void onFrame() override;
    void Refresh() override;

    void on();
    void off();

    // Alpha x on the image, the text and the group (before `invert`).
    void applyAlpha(float x);

private:
    bool present() const;
    bool hasTargets() const;
};
