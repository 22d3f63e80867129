// Looking at pictures more closely: a frame fitted to its picture's width on
// its first frame, and a scroll view whose content two fingers or the mouse
// wheel enlarge between 1 and 3 times, without panning while pinched.
#include "media_test_support.h"

#include "media/pinch_zoom_scroll_view.h"
#include "media/scale_width_on_start.h"
#include "platform/assets/sprite.h"
#include "platform/assets/texture.h"
#include "platform/engine/transform.h"
#include "platform/ui/image.h"

namespace {

// Drives two components through a headless engine and checks the sizes and scales they leave
// behind. ImageViewing loads a fresh scene for each picture and puts the sprite in place before
// the fitter is added, because the fit happens once, when the frames start. ZoomView loads one
// scene per test and feeds it pinches and wheel turns. There the zoom value answers the gesture at
// once, while the content's scale catches up during later frames, so the tests let time pass
// before they compare the two.
class ImageViewing : public mediatest::MediaScene {
protected:
    // A frame stretched over an 800 x 800 parent, showing a picture of w x h.
    engine::SceneObject* frameWith(int w, int h) {
        // The parameter h hides the harness accessor of the same name, hence this->h().
        EXPECT_TRUE(this->h().loadSceneText(R"(<scene name="S">
          <object name="Canvas"><Canvas renderMode="overlay" referenceResolution="800 800"/>
            <RectTransform/>
            <object name="Parent"><RectTransform sizeDelta="800 800"/>
              <object name="Frame"><RectTransform anchorMin="0 0" anchorMax="1 1" offsetMin="10 0"
                 offsetMax="-10 0"/><Image/></object>
            </object></object></scene>)"));
        engine::SceneObject* frame = engine::testing::findPath("Canvas/Parent/Frame");
        auto texture = std::make_shared<engine::Texture>("t", w, h);
        // The sprite covers the whole texture, so its proportions are exactly w to h.
        frame->getComponent<engine::Image>()->sprite =
            std::make_shared<engine::Sprite>("p", texture, engine::Rect{0, 0, float(w), float(h)});
        return frame;
    }
};

// Both ratios are width over height: scale that of the picture, rectScale that of the frame before
// fitting, here 780 / 800 = 0.975.
struct FitCase {
    int w, h;
    float scale, rectScale;
    engine::Vec2 size;  // of the frame after its first frame
};

// The height wanted is 780 / scale. For 1000 x 500 that is 780 / 2 = 390. For 400 x 800 it would
// be 780 / 0.5 = 1560, more than the frame's 800, so the height stays 800. At equal ratios both
// ways give 800.
TEST_F(ImageViewing, TheFrameKeepsItsWidthAndTakesThePicturesHeightAtThatWidth) {
    // The frame is 780 wide (10 in from each side) and 800 high.
    const FitCase cases[] = {
        {1000, 500, 2, 780.0f / 800, {780, 390}},    // wider picture: just tall enough
        {400, 800, 0.5f, 780.0f / 800, {780, 800}},  // taller picture: the height of the anchors
        {780, 800, 780.0f / 800, 780.0f / 800, {780, 800}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::SceneObject* frame = frameWith(c.w, c.h);
        auto* fit = frame->addComponent<ScaleWidthOnStart>();
        h().frames(2);
        EXPECT_FLOAT_EQ(fit->scale, c.scale);
        EXPECT_FLOAT_EQ(fit->rectScale, c.rectScale);
        EXPECT_FLOAT_EQ(fit->initOffsetMin_x, 10);
        EXPECT_FLOAT_EQ(fit->initOffsetMax_x, -10);
        const engine::RectTransform* r = frame->rectTransform();
        EXPECT_NEAR(r->size().x, c.size.x, 0.01);
        EXPECT_NEAR(r->size().y, c.size.y, 0.01);
        EXPECT_FLOAT_EQ(r->offsetMin().x, 10) << "the width never changes";
        EXPECT_FLOAT_EQ(r->offsetMax().x, -10);
    }
}

// The static instance is taken as soon as the first component is added, before a frame runs, and a
// later fitter does not replace it.
TEST_F(ImageViewing, TheFirstFitterServesAndOneWithoutPictureLeavesItsFrame) {
    engine::SceneObject* frame = frameWith(10, 10);
    // Cleared before the frames run, so the fitter starts without a picture; the 800 checked below
    // is the parent's height.
    frame->getComponent<engine::Image>()->sprite = nullptr;
    auto* first = frame->addComponent<ScaleWidthOnStart>();
    auto* second = engine::SceneObject::createUI("Other", frame)->addComponent<ScaleWidthOnStart>();
    (void)second;
    EXPECT_EQ(ScaleWidthOnStart::instance.get(), first);
    h().frames(2);
    EXPECT_FLOAT_EQ(frame->rectTransform()->size().y, 800);
    // scaleRect sizes another frame the same way, its offsets as they come.
    engine::SceneObject* other = frameWith(1000, 500);
    first = other->addComponent<ScaleWidthOnStart>();
    // Called directly with no frame in between, so the result comes from this call and not from
    // the fit at the start.
    first->scaleRect(other);
    EXPECT_NEAR(other->rectTransform()->size().y, 780.0f / 2, 0.01);
}

class ZoomView : public mediatest::MediaScene {
protected:
    // The base set-up must come first, since h() dereferences the harness it creates.
    void SetUp() override {
        MediaScene::SetUp();
        ASSERT_TRUE(h().loadSceneText(R"(<scene name="S"><object name="EventSystem"><EventSystem/></object>
          <object name="Canvas"><Canvas renderMode="overlay" referenceResolution="1920 1080"/>
            <RectTransform/><GraphicRaycaster/>
            <object name="View"><RectTransform sizeDelta="1000 800"/><Image/><RectMask2D/>
              <PinchZoomScrollView content="#content" movementType="unrestricted"/>
              <object name="Content" id="content"><RectTransform sizeDelta="1000 800"/><Image/></object>
            </object></object></scene>)"));
        h().frames(1);
        view_ = engine::testing::findPath("Canvas/View")->getComponent<PinchZoomScrollView>();
        content_ = engine::testing::findPath("Canvas/View/Content")->rectTransform();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers unchecked.
        ASSERT_TRUE(view_ && content_);
    }
    PinchZoomScrollView* view_ = nullptr;
    engine::RectTransform* content_ = nullptr;
};

// The zoom is the starting zoom times to / from, then clamped: 400 / 200 = 2, 450 / 300 = 1.5, 500
// / 100 = 5 held at 3, and 200 / 400 = 0.5 held at 1.
TEST_F(ZoomView, APinchZoomsByTheFingersSpreadWithinOneAndThree) {
    struct Case {
        float from, to, zoom;
    };
    const Case cases[] = {{200, 400, 2}, {300, 450, 1.5f}, {100, 500, 3}, {400, 200, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        // The cases share one scene and a pinch multiplies the zoom it finds, so zoom and scale
        // both go back to 1 first.
        view_->currentZoom = 1;
        content_->setLocalScale({1, 1, 1});
        h().pinch({960, 540}, c.from, c.to, 0.3f);
        EXPECT_NEAR(view_->currentZoom, c.zoom, 0.02);
        h().seconds(1);
        EXPECT_NEAR(content_->localScale().x, view_->currentZoom, 0.003) << "the scale follows";
    }
}

TEST_F(ZoomView, AWidePinchStopsAtThreeAndANarrowOneAtOne) {
    h().pinch({960, 540}, 100, 500, 0.3f);  // would be 5
    EXPECT_FLOAT_EQ(view_->currentZoom, 3);
    h().seconds(1);
    EXPECT_NEAR(content_->localScale().x, 3, 0.003) << "the scale has followed";
    // This pinch starts from the 3 left by the first one: 3 * 50 / 600 = 0.25, which the lower
    // bound lifts to 1.
    h().pinch({960, 540}, 600, 50, 0.3f);  // would be 0.25
    EXPECT_FLOAT_EQ(view_->currentZoom, 1);
}

TEST_F(ZoomView, PanningIsBlockedWhileTwoFingersAreDownAndComesBackAfter) {
    engine::ScriptedInput& in = h().input();
    // Scripted on the input itself so that the test can stop in the middle of the gesture: after 5
    // frames the fingers are still down, after 40 more they are gone.
    in.pinch({960, 540}, 200, 300, 20);
    h().frames(5);
    EXPECT_TRUE(view_->isPinching());
    EXPECT_TRUE(view_->blocked);
    h().frames(40);
    EXPECT_FALSE(view_->isPinching());
    EXPECT_FALSE(view_->blocked) << "no finger down any more";
    EXPECT_NEAR(view_->currentZoom, 1.5f, 0.05);
}

TEST_F(ZoomView, TheWheelZoomsAroundThePointer) {
    // The view is centred on (960, 540), so the content begins at (460, 140). The pointer is then
    // at (1210 - 460) / 1000 = 0.75 across and (740 - 140) / 800 = 0.75 up, which is the pivot
    // expected below.
    h().scroll({1210, 740}, {0, 0.5f});  // half a notch away from the visitor
    EXPECT_FLOAT_EQ(view_->currentZoom, 1.5f);
    EXPECT_NEAR(content_->pivot.x, 0.75f, 0.01) << "the pivot moved under the pointer";
    EXPECT_NEAR(content_->pivot.y, 0.75f, 0.01);
    h().seconds(1);
    EXPECT_NEAR(content_->localScale().x, 1.5f, 0.002);
    // A full notch back from 1.5 ends on the lower bound, not below it.
    h().scroll({1210, 740}, {0, -1});
    EXPECT_FLOAT_EQ(view_->currentZoom, 1);
}

}  // namespace
