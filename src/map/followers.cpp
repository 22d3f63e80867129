/*
 * Moves one object after another once per frame. SpriteFollowWolrd projects its own world position
 * to the screen and moves and toggles a separate target, whereas FollowPicture and FollowScript
 * move themselves to the object they reference. An empty reference makes the two copiers do
 * nothing.
 */
#include "map/followers.h"

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"

namespace Kovra {

void SpriteFollowWolrd::onFrame() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vec3 p = cam->worldToScreenPoint(transform().position());
    const engine::Screen& screen = engine::Engine::current().screen();
    // In view: in front of the camera and on the screen.
    const bool inView = p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(screen.width) &&
                        p.y <= static_cast<float>(screen.height);
    // Comparing with the stored state calls setActive on a change instead of on every frame.
    if (inView != (visible_ == 1)) inView ? becameVisible() : becameInvisible();
    if (!inView) return;
    if (engine::Transform* t = target.get()) t->setPosition({p.x, p.y, 0});
}

void SpriteFollowWolrd::becameVisible() {
    visible_ = 1;
    if (engine::Transform* t = target.get()) t->object().setActive(true);
}

void SpriteFollowWolrd::becameInvisible() {
    visible_ = 0;
    if (engine::Transform* t = target.get()) t->object().setActive(false);
}

void SpriteFollowWolrd::bind() {
    engine::Registry::add<SpriteFollowWolrd>("SpriteFollowWolrd").field("target", &SpriteFollowWolrd::target);
}

void FollowPicture::onFrame() {
    engine::Transform* other = pictureToFollow.get();
    if (!other) return;
    transform().setPosition(other->position());
    // Only rectangle transforms have a pivot, so it is copied when both casts succeed; position
    // and scale are copied in either case.
    auto* mine = dynamic_cast<engine::RectTransform*>(&transform());
    auto* theirs = dynamic_cast<engine::RectTransform*>(other);
    if (mine && theirs) mine->pivot = theirs->pivot;
    transform().setLocalScale(other->localScale());
}

void FollowPicture::bind() {
    engine::Registry::add<FollowPicture>("FollowPicture")
        .field("pictureToFollow", &FollowPicture::pictureToFollow);
}

void FollowScript::onFrame() {
    engine::Transform* other = objectToFollow.get();
    if (!other) return;
    const engine::Vec3 p = other->position();
    // The other object's z is dropped, so its depth never carries over to this one.
    transform().setPosition({p.x, p.y, 0});
}

void FollowScript::bind() {
    engine::Registry::add<FollowScript>("FollowScript")
        .field("objectToFollow", &FollowScript::objectToFollow);
}

}  // namespace Kovra
