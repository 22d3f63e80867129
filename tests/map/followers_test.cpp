// The followers: a UI element kept over a world object while the camera sees
// it, the two position copiers, and the one reference distance of text pictos.
#include "map/followers.h"
#include "map/register_map_types.h"
#include "panorama/sprite_scaler.h"
#include "platform/engine/camera.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/headless/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::SceneObject;
using engine::Vec3;

// Builds small scenes in code, steps the harness and checks what the followers did to their
// objects. The harness comes first in each test, then the type registration, then the objects. A
// follower's target is set before the first frame, since the copying happens while frames run. The
// scaler test runs no frame: the shared instance is set as components are added and cleared when
// its object is destroyed.
TEST(Followers, SpriteFollowWolrdKeepsItsLabelOverTheObjectWhileInView) {
    engine::testing::Harness h;
    registerMapTypes();
    SceneObject* cam = SceneObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    SceneObject* label = SceneObject::createUI("Label");
    SceneObject* thing = SceneObject::create("Thing");
    auto* follow = thing->addComponent<Kovra::SpriteFollowWolrd>();
    follow->target = &label->transform();
    // The camera pointer is dereferenced in the loop below, so the test stops here if the tagged
    // camera is not found.
    ASSERT_NE(engine::Camera::main(), nullptr);

    struct Case {
        const char* name;
        Vec3 at;
        bool shown;
    };
    // The camera stays at the origin looking along +z. At {100, 0, 10} the object is in front of
    // it but about 84 degrees off its axis, so depth alone cannot decide visibility. The last case
    // follows two hidden ones and shows that the label is switched on again.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, true},
        {"behind the camera", {0, 0, -10}, false},
        {"far off to the side", {100, 0, 10}, false},
        {"ahead again", {1, 1, 10}, true},
    };
    for (const Case& c : cases) {
        thing->transform().setPosition(c.at);
        h.frames(1);
        EXPECT_EQ(label->activeSelf(), c.shown) << c.name;
        // A hidden label's position is left unchecked; only its inactive state matters.
        if (!c.shown) continue;
        const Vec3 screen = engine::Camera::main()->worldToScreenPoint(c.at);
        // The label's position is in screen units, so it is compared with the projected point and
        // not with the world position. Depth is not compared.
        EXPECT_NEAR(label->transform().position().x, screen.x, 1e-3) << c.name;
        EXPECT_NEAR(label->transform().position().y, screen.y, 1e-3) << c.name;
    }
}

TEST(Followers, TheCopiersFollowTheirObjects) {
    engine::testing::Harness h;
    registerMapTypes();
    SceneObject* leader = SceneObject::createUI("Leader");
    // Three different coordinates, so a swapped or dropped axis shows up in the comparison.
    leader->transform().setPosition({30, 40, 50});
    leader->transform().setLocalScale({2, 3, 1});
    leader->rectTransform()->pivot = {0, 1};
    SceneObject* picture = SceneObject::createUI("Picture");
    picture->addComponent<Kovra::FollowPicture>()->pictureToFollow = &leader->transform();
    SceneObject* script = SceneObject::create("Script");
    script->addComponent<Kovra::FollowScript>()->objectToFollow = &leader->transform();
    h.frames(2);
    EXPECT_EQ(picture->transform().position(), (Vec3{30, 40, 50}));
    EXPECT_EQ(picture->transform().localScale(), (Vec3{2, 3, 1}));
    EXPECT_EQ(picture->rectTransform()->pivot.x, 0);
    EXPECT_EQ(picture->rectTransform()->pivot.y, 1);
    EXPECT_EQ(script->transform().position(), (Vec3{30, 40, 0})) << "on the z = 0 plane";
}

TEST(Followers, TheFirstSpriteScalerServesEveryTextPicto) {
    engine::testing::Harness h;
    registerMapTypes();
    auto* first = SceneObject::create("A")->addComponent<Kovra::SpriteScaler>();
    auto* second = SceneObject::create("B")->addComponent<Kovra::SpriteScaler>();
    // Changing the second scaler must leave the shared distance alone: the first still answers
    // with 122.
    second->initialDistanceToCamera = 20;
    EXPECT_EQ(Kovra::SpriteScaler::instance.get(), first);
    EXPECT_FLOAT_EQ(first->initialDistanceToCamera, 122);
    // Takes effect at once, without a frame. The second scaler is still alive but does not take
    // over the instance.
    engine::destroyNow(&first->object());
    EXPECT_EQ(Kovra::SpriteScaler::instance.get(), nullptr) << "gone with its object";
}

}  // namespace
