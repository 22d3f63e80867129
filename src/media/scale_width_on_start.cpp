/*
 * Resizes a UI image's frame by comparing two ratios, the picture's and the frame's width over
 * height. fit() does the work for both onFirstFrame() and scaleRect(), and leaves in scale and
 * rectScale the ratios of whichever object it measured last.
 */
#include "media/scale_width_on_start.h"

#include "platform/assets/sprite.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/image.h"

engine::Ref<ScaleWidthOnStart> ScaleWidthOnStart::instance;

void ScaleWidthOnStart::onCreate() {
    if (!instance) instance = this;
}

void ScaleWidthOnStart::onDestroy() {
    // A second component leaves the slot alone when it goes, so the registered one stays
    // reachable.
    if (instance.get() == this) instance = nullptr;
}

bool ScaleWidthOnStart::fit(engine::SceneObject& go) {
    engine::RectTransform* frame = go.rectTransform();
    engine::Image* image = go.getComponent<engine::Image>();
    const engine::Sprite* sprite = image ? image->sprite.get() : nullptr;
    if (!frame || !sprite) return false;
    const engine::Vec2 picture = sprite->rect().size();
    const engine::Vec2 size = frame->size();
    // Both heights and the picture's ratio are divisors below, so zero sizes are refused here.
    if (picture.x <= 0 || picture.y <= 0 || size.x <= 0 || size.y <= 0) return false;
    scale = picture.x / picture.y;
    rectScale = size.x / size.y;
    // An 800 by 400 picture in a 1000 by 1000 frame: scale 2 is not below rectScale 1, so the
    // second branch gives 1000 / 2 - 1000 = -500.
    if (scale < rectScale)
        frame->sizeDelta = {size.y * scale, 0};
    else
        frame->sizeDelta = {0, size.x / scale - size.y};
    return true;
}

void ScaleWidthOnStart::onFirstFrame() {
    engine::RectTransform* frame = object().rectTransform();
    if (!frame) return;
    // Saved before fit(), which overwrites sizeDelta and moves the edges with it.
    const engine::Vec2 min = frame->offsetMin(), max = frame->offsetMax();
    initOffsetMin_x = min.x;
    initOffsetMin_y = min.y;
    initOffsetMax_x = max.x;
    initOffsetMax_y = max.y;
    if (!fit(object())) return;
    // The width never changes: the horizontal edges go back where they were.
    frame->setOffsetMax({initOffsetMax_x, frame->offsetMax().y});
    frame->setOffsetMin({initOffsetMin_x, frame->offsetMin().y});
}

void ScaleWidthOnStart::scaleRect(engine::SceneObject* go) {
    if (go) fit(*go);
}

void ScaleWidthOnStart::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<ScaleWidthOnStart>("ScaleWidthOnStart", "Behaviour");
}
