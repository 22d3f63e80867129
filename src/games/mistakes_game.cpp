/*
 * Finds which difference a tap touches by reading the alpha of each overlay picture at the tapped
 * texel. The first frame checks the overlays and works out the scale from screen pixels to texels,
 * on which the later hit tests depend. onTap filters the taps and tapAt tests the children one
 * after the other; a new find shows its overlay and lowers the count, and at zero the success
 * sequence starts and a point is unlocked.
 */
#include "games/mistakes_game.h"

#include "core/tag_manager.h"
#include "games/game_manager.h"
#include "platform/assets/sprite.h"
#include "platform/assets/texture.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas_group.h"

#include <cmath>

namespace {

engine::Texture* overlayTexture(const engine::SceneObject& child) {
    const engine::Image* picture = child.getComponent<engine::Image>();
    const engine::Sprite* sprite = picture ? picture->sprite.get() : nullptr;
    return sprite ? sprite->texture() : nullptr;
}

void showFeedback(const std::string& name) {
    if (GameManager* games = GameManager::instance.get()) games->showFeedback(name);
}

}  // namespace

void Mistake::bind() {
    engine::Registry::add<Mistake>("Mistake", "Behaviour")
        .field("isDetected", &Mistake::isDetected)
        .field("onDiscoverText", &Mistake::onDiscoverText);
}

void MistakesGame::checkOverlays() {
    // The flag keeps the faults to one report, however often the method is called.
    if (checked_) return;
    checked_ = true;
    for (const auto& child : object().children()) {
        if (!child->getComponent<Mistake>()) continue;
        engine::Texture* texture = overlayTexture(*child);
        if (!texture) {
            engine::log::error("games: the difference '" + child->name + "' of " + object().name +
                               " has no picture: taps never find it");
            continue;
        }
        // The hit test reads the texels back after the picture is drawn.
        texture->keepPixels = true;
        if (!texture->isReadable()) {
            engine::log::error("games: the picture of the difference '" + child->name + "' (" +
                               texture->name() + ") cannot be read back: taps never find it");
            continue;
        }
        const auto& px = texture->pixels();
        bool transparent = false;
        // Four bytes per texel with alpha last, so the loop reads bytes 3, 7, 11 and so on, and
        // stops at the first zero. If there is none, the alpha test in tapAt succeeds at every
        // texel.
        for (std::size_t i = 3; i < px.size() && !transparent; i += 4) transparent = px[i] == 0;
        if (!transparent)
            engine::log::error("games: the picture of the difference '" + child->name + "' (" +
                               texture->name() +
                               ") has no transparent texel (no alpha channel?): every tap finds it");
    }
}

void MistakesGame::onFirstFrame() {
    checkOverlays();
    const engine::Sprite* sprite = image ? image->sprite.get() : nullptr;
    // Also guards the divisions below against a zero size. On this return xScale and yScale keep
    // their initial values.
    if (!sprite || sprite->size().x <= 0 || sprite->size().y <= 0) {
        engine::log::error("games: the spot-the-differences game " + object().name +
                           " has no picture: its taps test texel (x, y) of the screen pixel");
        return;
    }
    // Size in units times pixels per unit gives texels. The picture is taken to fill the screen:
    // 2048 texels across 1024 pixels give xScale 0.5, and a tap at x 300 falls on texel 600.
    const engine::Vec2 texels = sprite->size() * sprite->pixelsPerUnit();
    xScale = static_cast<float>(engine::Screen::currentWidth()) / texels.x;
    yScale = static_cast<float>(engine::Screen::currentHeight()) / texels.y;
}

void MistakesGame::onTap(engine::PointerEvent& e) {
    const int fingers = engine::Input::touchCount();
    const bool oneFinger = fingers == 1 || (fingers == 0 && e.fingerId == engine::kMousePointerId);
    if (!oneFinger) return;
    if (!object().activeInHierarchy() || !engine::CanvasGroup::groupsAllowRaycast(object())) return;
    // While the tag is set, taps are dropped before they can count as misses. Without a store
    // nothing holds them back.
    if (const Kovra::TagManager* store = Kovra::TagManager::instance.get())
        if (store->ContainTag("ShowConsigneJeux")) return;
    tapAt(e.position);
}

void MistakesGame::tapAt(engine::Vec2 screenPoint) {
    if (engine::Text* label = consigne.get()) label->object().setActive(false);
    // Rounded down, not cast alone: a cast would turn -0.4 into 0 and accept a point outside the
    // picture, while floor gives -1, which the range test refuses.
    const int u = static_cast<int>(std::floor(screenPoint.x / xScale));
    const int v = static_cast<int>(std::floor(screenPoint.y / yScale));
    // Copied first: showing an overlay does not change the children, but a
    // feedback handler might.
    std::vector<engine::Ref<engine::SceneObject>> children;
    for (const auto& child : object().children()) children.emplace_back(child.get());
    // The first child hit ends the tap, so where two overlays overlap the earlier child wins.
    for (const auto& ref : children) {
        engine::SceneObject* child = ref.get();
        if (!child) continue;
        Mistake* mistake = child->getComponent<Mistake>();
        engine::Texture* texture = mistake ? overlayTexture(*child) : nullptr;
        // The range tests stand before getPixel so that it is only asked for texels that exist.
        // The scale comes from the main picture, so overlays must share its texel grid.
        const bool hit = texture && texture->isReadable() && u >= 0 && v >= 0 && u < texture->width() &&
                         v < texture->height() && texture->getPixel(u, v).a > 0;
        if (!hit) {
            showFeedback(failedMessage);
            continue;
        }
        child->setActive(true);
        // A difference already found ends the tap here, before the count, so tapping it again
        // cannot lower the number twice.
        if (mistake->isDetected) return;
        mistake->isDetected = true;
        --mistakeToFound;
        showFeedback(mistake->onDiscoverText);
        engine::log::info("mistake to found " + std::to_string(mistakeToFound));
        // Tested for equality, so the ending runs on the find that reaches zero and not on further
        // ones, which take the count below it.
        if (mistakeToFound == 0) {
            startSequence(waitSuccessPanelOffAndShowSuccess());
            if (Kovra::TagManager* store = Kovra::TagManager::instance.get()) store->AddTag("poi4unlocked");
        }
        return;
    }
}

engine::Sequence MistakesGame::waitSuccessPanelOffAndShowSuccess() {
    for (;;) {
        const Kovra::TagManager* store = Kovra::TagManager::instance.get();
        if (!store || !store->ContainTag("Feedback")) break;
        co_await engine::nextFrame();
    }
    // Starts from the parent so that an animator beside the game object is found too; a game
    // without a parent searches only itself and its children.
    engine::SceneObject* from = object().parent() ? object().parent() : &object();
    if (engine::Animator* animator = from->getComponentInChildren<engine::Animator>())
        animator->setTrigger("ShowSuccess");
}

void MistakesGame::bind() {
    engine::Registry::add<MistakesGame>("MistakesGame", "Behaviour")
        .field("image", &MistakesGame::image)
        .field("mistakeToFound", &MistakesGame::mistakeToFound)
        .field("consigne", &MistakesGame::consigne)
        .field("failedMessage", &MistakesGame::failedMessage);
}
