/*
 * Fits a root canvas to the screen or to a camera's view and has the layout below it rebuilt. The
 * work is in refresh, which derives size, scale, rotation and position from scaleFactor and the
 * render mode before it runs the layout. It is reached on enabling, late in the frame for roots,
 * and on demand through refreshOncePerFrame and refreshAll. Nested canvases keep their own
 * placement and only have their layout rebuilt.
 */
#include "platform/ui/canvas.h"

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/ui/layout.h"

#include <cmath>

namespace engine {

namespace {
// The screen a screen-space canvas covers: one eye's image in stereo.
Vec2 screenSize() { return Camera::eyeScreenSize(); }
}  // namespace

void Canvas::onEnable() { refresh(); }

void Canvas::onLateFrame() {
    if (isRootCanvas()) refresh();
}

// Only enabled canvases on ancestors count, so switching off an outer canvas can turn the one
// inside it into a root.
bool Canvas::isRootCanvas() const {
    for (SceneObject* o = object().parent(); o; o = o->parent())
        for (auto* c : o->getComponents<Canvas>())
            if (c->enabled()) return false;
    return true;
}

// The walk goes on after a match, so the outermost enabled canvas wins; with none above, the
// result is this canvas, not null.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (SceneObject* o = object().parent(); o; o = o->parent())
        for (auto* c : o->getComponents<Canvas>())
            if (c->enabled()) root = c;
    return root;
}

int Canvas::effectiveSortOrder() {
    if (isRootCanvas() || overrideSorting) return sortOrder;
    // The nearest canvas above that is a root or overrides decides. With a root at 0, an
    // overriding canvas at 5 under it and a plain one at 9 inside that, the plain one gets 5.
    for (SceneObject* o = object().parent(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>(); c && c->enabled())
            if (c->isRootCanvas() || c->overrideSorting) return c->sortOrder;
    return sortOrder;
}

bool Canvas::isScreenOverlay() const {
    if (renderMode == RenderMode::Overlay) return true;
    return renderMode == RenderMode::Camera && !worldCamera;
}

Camera* Canvas::eventCamera() const {
    if (isScreenOverlay()) return nullptr;
    if (worldCamera) return worldCamera.get();
    return Camera::main();
}

float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::World) return 1;
    if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
    const Vec2 screen = screenSize();
    // Keeps zero and negative sizes away from the division and the logarithm; refresh divides by
    // the result, so it must stay above zero.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    // For a 1920x1080 reference on a 3840x1080 screen the logs are 1 and 0; a match of 0.5 gives
    // 2^0.5, about 1.41.
    return std::exp2(lerp(logW, logH, clamp01(matchWidthOrHeight)));
}

void Canvas::refreshOncePerFrame() {
    if (Engine::exists() && refreshedFrame_ == Time::frameCount()) return;
    refresh();
}

void Canvas::refresh() {
    // Stamped before the work, so a refreshOncePerFrame call made during the layout returns at
    // once.
    if (Engine::exists()) refreshedFrame_ = Time::frameCount();
    RectTransform* rt = object().rectTransform();
    if (!rt) rt = &object().makeRect();
    if (isRootCanvas() && renderMode != RenderMode::World) {
        const Vec2 screen = screenSize();
        const float s = scaleFactor();
        const Vec2 size = screen / s;
        rt->pivot = {0.5f, 0.5f};
        rt->setDrivenSize(size);
        // Placed in world terms, whatever object the canvas sits under.
        Vec3 parentScale = Vec3::one();
        if (Transform* p = rt->parent()) parentScale = p->lossyScale();
        auto setWorldScale = [&](float k) {
            auto safe = [](float v) { return std::fabs(v) > 1e-12f ? v : 1.0f; };
            // Dividing by the parent's scale cancels it: k = 1.5 under a parent scaled by 2 gives
            // a local 0.75. A parent scale near zero is taken as 1 to avoid dividing by it.
            rt->setLocalScale({k / safe(parentScale.x), k / safe(parentScale.y), k / safe(parentScale.z)});
        };
        if (isScreenOverlay()) {
            setWorldScale(s);
            rt->setRotation(Quat::identity());
            // With the pivot in the middle, half the screen size puts the bottom-left corner at
            // the origin.
            rt->setPosition({screen.x / 2, screen.y / 2, 0});
        } else {
            // In front of the camera, filling its view at the plane distance.
            Camera* cam = worldCamera.get();
            // The camera is set here: world mode was excluded above, and camera mode without a
            // camera counts as overlay.
            const Transform& ct = cam->transform();
            const float worldHeight = 2 * planeDistance * std::tan(cam->fieldOfView * 0.5f * kDeg2Rad);
            setWorldScale(size.y > 0 ? worldHeight / size.y : 1);
            rt->setRotation(ct.rotation());
            rt->setPosition(ct.position() + ct.forward() * planeDistance);
        }
    } else if (rt->isDriven() && renderMode == RenderMode::World) {
        rt->clearDrivenSize();
    }
    LayoutRebuilder::forceRebuildLayoutImmediate(*rt);
}

void Canvas::refreshAll() {
    if (!Engine::exists()) return;
    for (Canvas* c : Engine::current().activeComponents<Canvas>().snapshot())
        if (c->isRootCanvas()) c->refresh();
}

// ---------------------------------------------------------------- registry

void Canvas::bind() {
    Registry::add<Canvas>("Canvas", "Behaviour")
        .field(
            "renderMode", &Canvas::renderMode,
            {{"overlay", RenderMode::Overlay}, {"camera", RenderMode::Camera}, {"world", RenderMode::World}})
        .field("scaleMode", &Canvas::scaleMode,
               {{"constantPixelSize", ScaleMode::ConstantPixelSize},
                {"scaleWithScreenSize", ScaleMode::ScaleWithScreenSize}})
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::constantScaleFactor)
        .field("sortOrder", &Canvas::sortOrder)
        .field("overrideSorting", &Canvas::overrideSorting)
        .field("worldCamera", &Canvas::worldCamera)
        .field("planeDistance", &Canvas::planeDistance)
        .field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
}

void GraphicRaycaster::bind() {
    Registry::add<GraphicRaycaster>("GraphicRaycaster", "Behaviour")
        .field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}

}  // namespace engine
