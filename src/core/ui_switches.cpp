/*
 * Three small visibility behaviours: one destroys its object after a delay, one checks on each
 * frame whether the camera faces the playing video and switches its children's images to match,
 * and one flips a set of texts on request. The loader check looks up the main camera once, on its
 * first frame, and works through that reference afterwards.
 */
#include "core/ui_switches.h"

#include "platform/engine/camera.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/video/video_player.h"

#include <cmath>

void DisableUI::onFirstFrame() { startSequence(disableAfter(timeToWaitBeforeDisable)); }

engine::Sequence DisableUI::disableAfter(float delay) {
    co_await engine::seconds(delay);
    engine::destroy(&object());
}

void HideLoader::onFirstFrame() { cam = engine::Camera::main(); }

// The choice is made afresh on each frame, so no state is carried over. Without a camera or a
// player, or while the video is not playing, the images show.
void HideLoader::onFrame() {
    engine::Camera* c = cam.get();
    auto* player = c ? c->object().getComponent<engine::VideoPlayer>() : nullptr;
    if (player && player->isPlaying() && isPointerOnVideo())
        Hide();
    else
        Show();
}

namespace {
// Brings an angle into one turn: -10 becomes 350 and 370 becomes 10. A tiny negative angle can
// round up to exactly 360 in the addition.
float degrees0to360(float a) {
    float r = std::fmod(a, 360.0f);
    return r < 0 ? r + 360.0f : r;
}
}  // namespace

bool HideLoader::isPointerOnVideo() const {
    engine::Camera* c = cam.get();
    if (!c) return false;
    const engine::Vec3 e = c->transform().localEulerAngles();
    const float x = degrees0to360(e.x);
    const float y = degrees0to360(e.y);
    const bool yawIn = yRangeTohide.x < y && y < yRangeTohide.y;
    // The band crosses the seam, so it is tested in two pieces: with an x range of (20, 340),
    // pitches 10 and 350 are inside and 90 is outside. The limits themselves are outside.
    const bool pitchIn = (0 <= x && x < xRangeToHide.x) || (xRangeToHide.y < x && x <= 360);
    return yawIn && pitchIn;
}

void HideLoader::setChildImages(bool enabled) {
    for (const auto& child : object().children())
        if (auto* img = child->getComponent<engine::Image>()) img->setEnabled(enabled);
}

void HideLoader::Hide() { setChildImages(false); }

void HideLoader::Show() { setChildImages(true); }

// Each text flips from its own state, so a mixed set stays mixed. Dead references and objects
// without a text are skipped.
void ActiveDesactive::changeVisibility() {
    for (const auto& ref : texts)
        if (engine::SceneObject* o = ref.get())
            if (auto* label = o->getComponent<engine::Text>()) label->setEnabled(!label->enabled());
}

void DisableUI::bind() {
    engine::Registry::add<DisableUI>("DisableUI", "Behaviour")
        .field("timeToWaitBeforeDisable", &DisableUI::timeToWaitBeforeDisable);
}

void HideLoader::bind() {
    engine::Registry::add<HideLoader>("HideLoader", "Behaviour")
        .field("xRangeToHide", &HideLoader::xRangeToHide)
        .field("yRangeTohide", &HideLoader::yRangeTohide)
        .op("Hide", &HideLoader::Hide)
        .op("Show", &HideLoader::Show);
}

void ActiveDesactive::bind() {
    engine::Registry::add<ActiveDesactive>("ActiveDesactive", "Behaviour")
        .field("texts", &ActiveDesactive::texts)
        .op("changeVisibility", &ActiveDesactive::changeVisibility);
}
