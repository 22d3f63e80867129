/*
 * Checks the engine's geometry against values worked out by hand: rotations, transform parenting,
 * rectangle layout, camera projection and eased movement. Tests that need objects create a
 * headless harness first and then build a small tree in code or from a scene text. Expected points
 * are compared with a tolerance, since they come out of float arithmetic. The rectangle tests give
 * the root a fixed size and read the results as world corners, which makes anchors, pivots and
 * offsets visible together.
 */
#include "platform/engine/camera.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"

#include <gtest/gtest.h>

using namespace engine;
using engine::testing::Harness;

namespace {

// Compares each axis by itself with an absolute tolerance, so a failure shows which component is
// off.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(EulerAngles, LeftHandedConventions) {
    // Positive pitch turns forward down; positive yaw turns it right (clockwise seen from above).
    expectNear(Quat::euler(90, 0, 0) * Vec3::forward(), {0, -1, 0});
    expectNear(Quat::euler(0, 90, 0) * Vec3::forward(), {1, 0, 0});
    // Roll first, then pitch, then yaw: up rolled right and then yawed.
    expectNear(Quat::euler(0, 90, 90) * Vec3::up(),
               Quat::euler(0, 90, 0) * (Quat::euler(0, 0, 90) * Vec3::up()));
    // Pitch stays below 90, where the angles have a single solution. A yaw of 200 must come back
    // as 200 and not as -160, so the result lies in 0 to 360. The tolerance is wider because it is
    // in degrees.
    const Vec3 e{30, 200, 10};
    expectNear(Quat::euler(e).eulerAngles(), e, 1e-2f);
}

TEST(TransformHierarchy, ReparentingKeepsTheWorldPose) {
    Harness h;
    auto* a = SceneObject::create("A");
    a->transform().setLocalPosition({10, 0, 0});
    a->transform().setLocalEulerAngles({0, 90, 0});
    auto* b = SceneObject::create("B");
    b->transform().setPosition({0, 0, 5});
    b->transform().setParent(&a->transform());
    expectNear(b->transform().position(), {0, 0, 5});
    // Seen from A, B is 10 back along x and 5 along z. Undoing A's yaw of 90 turns x into z and z
    // into -x, which gives (-5, 0, -10).
    expectNear(b->transform().localPosition(), {-5, 0, -10});
    // With false the local numbers are kept instead of the world pose, so the former local
    // position becomes the world position.
    b->transform().setParent(nullptr, false);
    expectNear(b->transform().position(), {-5, 0, -10});
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(TransformHierarchy, SiblingOrderAndActiveInHierarchy) {
    Harness h;
    auto* p = SceneObject::create("P");
    auto* x = SceneObject::create("X", p);
    auto* y = SceneObject::create("Y", p);
    y->transform().setAsFirstSibling();
    EXPECT_EQ(p->children()[0].get(), y);
    // X was at index 0 until Y moved in front of it.
    EXPECT_EQ(x->transform().siblingIndex(), 1);
    p->setActive(false);
    // Deactivating the parent leaves the child's own flag alone; only the combined state changes.
    EXPECT_TRUE(x->activeSelf());
    EXPECT_FALSE(x->activeInHierarchy());
}

TEST(RectLayout, RectFollowsAnchorsPivotAndSizeDelta) {
    Harness h;
    auto* root = SceneObject::createUI("Canvas");
    // The root has no parent rectangle to stretch in, so its size is given directly.
    root->rectTransform()->setDrivenSize({1000, 500});
    auto* child = SceneObject::createUI("Panel", root);
    auto* rt = child->rectTransform();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->setOffsetMin({10, 20});
    rt->setOffsetMax({-30, -40});
    // Anchored to all four sides, the panel loses its offsets: 1000 - 10 - 30 = 960 and 500 - 20 -
    // 40 = 440.
    EXPECT_EQ(rt->size(), (Vec2{960, 440}));
    Vec3 c[4];
    // Index 0 is the lower left corner and index 2 the upper right one.
    rt->worldCorners(c);
    // The canvas pivot is its centre: its rectangle spans -500..500, -250..250.
    expectNear(c[0], {-490, -230, 0});
    expectNear(c[2], {470, 210, 0});

    auto* corner = SceneObject::createUI("Corner", root);
    auto* ct = corner->rectTransform();
    ct->anchorMin = ct->anchorMax = {1, 1};
    ct->pivot = {1, 1};
    ct->sizeDelta = {100, 50};
    ct->anchoredPosition = {-10, -10};
    ct->worldCorners(c);
    // The anchor is the canvas corner (500, 250). The pivot, which is the panel's own upper right
    // corner, sits 10 inside it on both axes, and the size of 100 by 50 extends left and down from
    // there.
    expectNear(c[2], {490, 240, 0});
    expectNear(c[0], {390, 190, 0});
}

TEST(CameraProjection, ScreenAndWorldRoundTrip) {
    Harness h;
    auto* cam = SceneObject::create("Cam")->addComponent<Camera>();
    cam->transform().setLocalEulerAngles({0, 90, 0});  // looking along +x
    // A point straight ahead lands in the middle of a 1920 by 1080 screen, and z is its distance
    // in front of the camera.
    const Vec3 centre = cam->worldToScreenPoint({10, 0, 0});
    EXPECT_NEAR(centre.x, 960, 1e-2);
    EXPECT_NEAR(centre.y, 540, 1e-2);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    const Vec3 p = cam->screenToWorldPoint({1500, 200, 4});
    const Vec3 back = cam->worldToScreenPoint(p);
    EXPECT_NEAR(back.x, 1500, 1e-2);
    EXPECT_NEAR(back.y, 200, 1e-2);
    EXPECT_EQ(Camera::main(), cam);
}

}  // namespace

TEST(RectLayout, SceneRectanglesStartAtTheirAnchorsUnderAnyPivot) {
    Harness h;
    ASSERT_TRUE(h.loadSceneText(R"(<scene name="S"><object name="Canvas">
        <RectTransform/>
        <object name="Bar">
          <RectTransform anchorMin="0 1" anchorMax="1 1" pivot="0.5 1" sizeDelta="0 120"/>
          <object name="Title"><RectTransform anchorMin="0 0" anchorMax="1 1"/></object>
        </object></object></scene>)"));
    h.find("Canvas")->rectTransform()->setDrivenSize({1000, 500});
    auto* title = h.find("Canvas/Bar/Title")->rectTransform();
    EXPECT_EQ(title->anchoredPosition, (Vec2{0, 0}));
    Vec3 c[4];
    title->worldCorners(c);
    // Bar hangs from the top edge at 250 and is 120 high, so it reaches down to 130. Title
    // stretches over the whole of Bar, although it gives neither position nor size.
    expectNear(c[0], {-500, 130, 0});
    expectNear(c[2], {500, 250, 0});
}

// The easing of the dial, the transition picto and the scroll views' pull-back:
// it moves towards the target every frame, never past it, and arrives.
TEST(SmoothDamp, EasesToTheTargetWithoutOvershootOrTheShortWayRound) {
    struct Case {
        float from, to;
        bool angle;
        float arrives;  // the value it comes to rest at
    };
    // Angles take the shorter way and are not wrapped back: from 350 to 10 is +20, which ends at
    // 370, and from 10 to 350 is -20, which ends at -10.
    const Case cases[] = {
        {0, 10, false, 10},
        {10, -5, false, -5},
        {350, 10, true, 370},  // through 360, not back through 180
        {10, 350, true, -10},
    };
    for (const Case& c : cases) {
        // The speed is carried from frame to frame by reference, so each case needs its own,
        // starting at rest.
        float v = 0, x = c.from;
        // 600 frames are ten seconds, many times the smoothing time of 0.4 s, so the value has
        // settled by the end.
        for (int frame = 0; frame < 600; ++frame) {
            const float before = x;
            x = c.angle ? smoothDampAngle(x, c.to, v, 0.4f, 1.0f / 60)
                        : smoothDamp(x, c.to, v, 0.4f, 1.0f / 60);
            // The distance left may not grow from one frame to the next, apart from a little float
            // rounding near the target.
            EXPECT_LE(std::fabs(c.arrives - x), std::fabs(c.arrives - before) + 1e-4f)
                << c.from << " frame " << frame;
        }
        EXPECT_NEAR(x, c.arrives, 1e-3f) << c.from;
    }
    // A step of no time changes neither the value nor the speed.
    float v = 3;
    EXPECT_EQ(smoothDamp(2, 8, v, 0.4f, 0), 2);
    EXPECT_EQ(v, 3);
}
