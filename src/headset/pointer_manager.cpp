#include "headset/pointer_manager.h"

#include "core/data360_manager.h"
#include "core/legacy_player.h"
#include "panorama/picto.h"
#include "panorama/picto_manager_old.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/wake.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/xr/xr.h"

float PointerManager::time = PointerManager::kDwell;

namespace {

// The picto a hit stands for: the hit object, or the nearest object above it
// that carries a legacy player or a picto (a tap there would reach it too).
engine::SceneObject* pictoObjectOf(engine::SceneObject* hit) {
    for (engine::SceneObject* o = hit; o; o = o->parent())
        if (o->getComponent<PictoManagerOld>() || o->getComponent<Kovra::Picto>()) return o;
    return nullptr;
}

bool sameCommentary(const std::shared_ptr<Media>& a, const std::shared_ptr<Media>& b) {
    return a && b && a->audioName == b->audioName;
}

}  // namespace

engine::Vec2 PointerManager::gazePoint() {
    int w = 0, h = 0;
    if (Data360Manager::gearBuild) {
        const engine::xr::Size eye = engine::xr::XR::eyeTextureSize();
        w = eye.width;
        h = eye.height;
    } else {
        w = engine::Screen::currentWidth();
        h = engine::Screen::currentHeight();
    }
    // Integer halves, as the eye texture's pixels are counted.
    const int x = w / 2, y = h / 2;
    return {static_cast<float>(x), static_cast<float>(y)};
}

void PointerManager::setFill(float amount) {
    engine::Transform* ring = loaderImage.get();
    if (!ring) return;
    if (auto* image = ring->object().getComponent<engine::Image>()) image->setFillAmount(amount);
}

void PointerManager::reset() {
    time = kDwell;
    setFill(0);
}

void PointerManager::onFrame() {
    const std::vector<engine::RaycastResult> hits = engine::EventSystem::raycastAll(gazePoint());
    isHittingPicto = false;
    if (hits.empty()) return reset();

    engine::SceneObject* gazed = pictoObjectOf(hits.front().object.get());
    if (!gazed) return reset();
    isHittingPicto = true;
    hittedPicto = gazed;
    auto* player = gazed->getComponent<PictoManagerOld>();
    auto* picto = gazed->getComponent<Kovra::Picto>();

    // The picto of the commentary that is playing, and everything while a
    // media panel shows, do not count down.
    const std::shared_ptr<Media>& current = LegacyPlayer::currentPlayingMedia;
    const engine::AudioSource* source = mainAudioSource();
    if (current && current->hasAudio() && source && source->isPlaying() && player &&
        sameCommentary(player->pictoMedia, current))
        return;
    if (LegacyPlayer::isPanelVisible) return;

    time -= engine::Time::deltaTime();
    setFill(time / kDwell);
    // The ring moves on its own: the loop must not sleep under it.
    engine::wake::requestFrame();
    if (time > 0) return;

    setFill(0);
    // Playing may change what the object holds; the picto is asked only if
    // it is still there.
    const engine::Ref<Kovra::Picto> pictoRef = picto;
    if (player) player->Play();
    if (pictoRef) {
        engine::PointerEvent e;
        e.position = gazePoint();
        e.pressPosition = e.position;
        e.currentRaycast = hits.front();
        e.pressRaycast = hits.front();
        pictoRef->onTap(e);
    }
    LegacyPlayer::disablePicto = true;
    time = kDwell;
}

void PointerManager::bind() {
    engine::RunState::add(time, kDwell);
    engine::Registry::add<PointerManager>("PointerManager", "Behaviour")
        .field("loaderImage", &PointerManager::loaderImage);
}
