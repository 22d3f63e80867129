// The image-recognition scene: the settings that one instance keeps for the
// run and that hide the loading panel, the AR picto's way in, and the camera
// preview with its targets: content shown where the target is seen, hidden
// when it is lost, and the no-camera panel when there is no camera or it goes.
#include "ar/ar_camera.h"
#include "ar/ar_scene_settings.h"
#include "ar/ar_target.h"
#include "ar/register_ar_types.h"
#include "core/tag_manager.h"
#include "panorama/picto_links.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/headless/harness.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"
#include "platform/vision/camera.h"
#include "platform/vision/synthetic.h"
#include "content_harness.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using engine::testing::findPath;
using Kovra::ARSceneSettings;
using Kovra::ARTarget;
using Kovra::TagManager;
using namespace engine::vision;

// The Managers object survives scene loads, so its TagManager and ARSceneSettings are still there
// once the recognition scene opens. The picto's poiIndex and ARText_consigne are the values its
// test reads back from the settings.
const char* kHome = R"(
<scene name="SCENE_ACCUEIL">
  <object name="Managers"><TagManager/><ARSceneSettings/><dontDestroyOnLoad/></object>
  <object name="Pano"><PictoVuforia poiIndex="5" ARText_consigne="Visez le puits"/></object>
</scene>)";

// The recognition scene of the tests: one target over the preview, its
// content choosing its text by the "vuforia" tag.
const char* kArScene = R"(
<scene name="SCENE_RECONNAISSANCE">
  <object name="ARSettings"><ARSceneSettings/></object>
  <object name="Canvas">
    <Canvas renderMode="overlay"/>
    <RectTransform anchorMin="0 0" anchorMax="1 1"/>
    <object name="Preview">
      <RectTransform anchorMin="0 0" anchorMax="1 1"/>
      <Image preserveAspect="true"/>
      <ARCamera noCameraPanel="#noCamera" status="#status/Text" textFound="vu" textSearching="cherche"
                textNoCamera="sans"/>
      <object name="Target"><ARTarget image="ar/panel.png" content="#overlay"/></object>
      <object name="Missing"><ARTarget image="ar/absent.png"/></object>
      <object name="Overlay" id="overlay">
        <RectTransform/>
        <object name="Poi5"><CanvasGroup alpha="0"/><showHide tags="vuforia5" duration="0"/></object>
      </object>
    </object>
    <object name="Status" id="status"><Text/></object>
    <object name="NoCamera" id="noCamera"><RectTransform/></object>
    <object name="Loading" tag="LOADING"><RectTransform/></object>
  </object>
</scene>)";

// Fixture around a temporary content folder with one target picture and the recognition scene
// registered by name. A test picks its camera with camera() before it loads that scene, then
// drives it by pushing photographs and counting frames.
class ARScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The file the scene reads and the frame the tests photograph both come from target_, so
        // what the camera sees matches the target's picture.
        const auto png = encodePng(target_);
        std::filesystem::create_directories(content_.path() + "/ar");
        // Built from a pair of iterators because PNG data holds zero bytes, at which a plain C
        // string would end.
        vestige::testing::writeFile(content_.file("ar/panel.png"), std::string(png.begin(), png.end()));
        harness_ = vestige::testing::contentHarness(content_.path());
        registerArTypes();
        // Makes recognition keep step with the harness, so tests can count frames instead of
        // waiting for time to pass.
        Vision::setWaitForResults(true);
        engine::Scenes::addSource("SCENE_RECONNAISSANCE", kArScene);
    }
    // The harness goes first, while the factory and this fixture still exist. The Vision and
    // Scenes settings are static and would otherwise reach the next test, with a factory that
    // points at a destroyed fixture.
    void TearDown() override {
        harness_.reset();
        Vision::setFactory(nullptr);
        Vision::setWaitForResults(false);
        engine::Scenes::clearSources();
    }
    // The recording camera the scene will open (null: none).
    void camera(bool present) {
        // Cleared here so that a non-null camera_ later proves the scene opened a camera after
        // this call.
        camera_ = nullptr;
        // Runs when a camera is asked for, not here; it captures this, so it must not outlive the
        // fixture.
        Vision::setFactory([this, present]() -> std::unique_ptr<CameraSource> {
            if (!present) return nullptr;
            auto cam = std::make_unique<RecordingCamera>();
            // Ownership leaves with the return, so the plain pointer is kept for push() and
            // vanish(). It is valid only while the receiver keeps the camera.
            camera_ = cam.get();
            return cam;
        });
    }
    // False for an object switched off, itself or through a parent, and also for a path that does
    // not exist.
    bool active(const std::string& path) {
        engine::SceneObject* o = findPath(path);
        return o && o->activeInHierarchy();
    }
    // Needs the recognition scene loaded, since the looked-up object and component are used
    // without a null check.
    std::string status() { return findPath("Canvas/Status")->getComponent<engine::Text>()->text; }

    Frame target_ = paintTarget(1, 600, 420);
    vestige::testing::TempDir content_;
    std::unique_ptr<engine::testing::Harness> harness_;
    RecordingCamera* camera_ = nullptr;
};

TEST_F(ARScene, TheFirstSettingsServeTheRunLaterOnesGoAndTheLoadingPanelIsHidden) {
    camera(false);
    ASSERT_TRUE(harness_->loadSceneText(kHome));
    harness_->frames(1);
    ARSceneSettings* first = ARSceneSettings::instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->object(), findPath("Managers"));

    // This scene brings an ARSceneSettings of its own, which meets the one carried over from the
    // home scene.
    ASSERT_TRUE(harness_->loadScene("SCENE_RECONNAISSANCE"));
    harness_->frames(1);
    EXPECT_EQ(ARSceneSettings::instance.get(), first);
    EXPECT_EQ(findPath("ARSettings"), nullptr);  // the scene's copy removed itself
    EXPECT_FALSE(active("Canvas/Loading"));
    // The panel belongs to the scene loaded later, so the surviving instance has to pick it up
    // after that load, not only at its own start.
    ASSERT_NE(first->chargementPanel.get(), nullptr);
    EXPECT_EQ(&first->chargementPanel->object(), findPath("Canvas/Loading"));
}

TEST_F(ARScene, TheARPictoOfPoiFiveSetsItsTagRecordsItselfAndOpensTheScene) {
    camera(false);
    ASSERT_TRUE(harness_->loadSceneText(kHome));
    harness_->frames(1);
    auto* picto = findPath("Pano")->getComponent<Kovra::PictoVuforia>();
    engine::PointerEvent tap;
    // Called directly, so the picto needs no canvas or screen position. The tag and the settings
    // are checked before any frame runs; only the scene change is given frames.
    picto->onTap(tap);
    EXPECT_EQ(TagManager::instance->GetTag("vuforia"), "vuforia5");
    EXPECT_EQ(ARSceneSettings::instance->poiIndex, 5);
    EXPECT_EQ(ARSceneSettings::instance->ARText_consigne, "Visez le puits");
    harness_->frames(2);
    EXPECT_EQ(engine::Scenes::activeName(), "SCENE_RECONNAISSANCE");
    EXPECT_FALSE(active("Canvas/Loading"));
}

TEST_F(ARScene, ASeenTargetShowsThePoisContentOverItAndLosingItHidesIt) {
    camera(true);
    ASSERT_TRUE(harness_->loadSceneText(kHome));
    harness_->frames(1);
    // Stands in for the tap on the picto. Poi5 in the overlay shows itself for the tag vuforia5
    // only, and starts at alpha 0.
    TagManager::instance->AddTag("vuforia", "vuforia5");
    ASSERT_TRUE(harness_->loadScene("SCENE_RECONNAISSANCE"));
    harness_->frames(1);
    ASSERT_NE(camera_, nullptr);
    // The missing picture is named; the other target still serves.
    EXPECT_TRUE(harness_->logged("ar: the AR target image ar/absent.png is missing"));
    EXPECT_FALSE(active("Canvas/NoCamera"));
    EXPECT_FALSE(active("Canvas/Preview/Overlay"));
    EXPECT_EQ(status(), "cherche");

    const View view{.rotation = 20, .scale = 0.6, .offsetX = 80, .offsetY = 40, .noise = 5};
    camera_->push(photograph(&target_, view));
    harness_->frames(2);  // shown and handed over, then its result
    auto* preview = findPath("Canvas/Preview")->getComponent<engine::Image>();
    ASSERT_TRUE(preview->sprite);
    // 640 is the photograph's width; the target picture is 600 wide, so the preview is showing the
    // camera's picture.
    EXPECT_EQ(preview->sprite->texture()->width(), 640);
    auto* target = findPath("Canvas/Preview/Target")->getComponent<ARTarget>();
    ASSERT_TRUE(target->found);
    EXPECT_TRUE(active("Canvas/Preview/Overlay"));
    harness_->frames(2);
    EXPECT_FLOAT_EQ(findPath("Canvas/Preview/Overlay/Poi5")->getComponent<engine::CanvasGroup>()->alpha(), 1);
    EXPECT_EQ(status(), "vu");
    // Placed where the photograph put it: right of and below the centre
    // (local y grows upwards), turned anticlockwise.
    auto* overlay = findPath("Canvas/Preview/Overlay")->rectTransform();
    EXPECT_GT(overlay->anchoredPosition.x, 0);
    EXPECT_LT(overlay->anchoredPosition.y, 0);
    // The angle is recovered from a noisy picture, so anything from 15 to 25 degrees passes.
    EXPECT_NEAR(overlay->localEulerAngles().z, 20, 5);

    // Frames without it: the content stays for a moment, then goes.
    for (int i = 0; i < 3; ++i) camera_->push(photograph(nullptr, View{.noise = 5}));
    harness_->frames(2);
    EXPECT_TRUE(active("Canvas/Preview/Overlay"));
    // Still shown after two frames, gone after five: a target missed briefly does not make the
    // content flicker.
    harness_->frames(3);
    EXPECT_FALSE(target->found);
    EXPECT_FALSE(active("Canvas/Preview/Overlay"));
    EXPECT_EQ(status(), "cherche");
}

// With a texts file the status comes from it in the visit's language (the
// last of the same name wins); a status the file has not for the language is
// the component's own.
TEST_F(ARScene, TheStatusComesFromTheTextsFileInTheVisitsLanguage) {
    std::filesystem::create_directories(content_.path() + "/ui");
    // The line breaks count: the German text stands on the third line, which is the place checked
    // below as ui/ar.xml:3.
    vestige::testing::writeFile(content_.file("ui/ar.xml"), R"(<textes>
  <TextUI name="StatusNoCamera" tags="FR">Pas de caméra</TextUI>
  <TextUI name="StatusNoCamera" tags="DE">Keine Kamera</TextUI>
</textes>)");
    std::string scene = kArScene;
    // 19 is the length of textNoCamera="sans", which is put back with textsPath after it. If the
    // attribute changes in kArScene, this search and the length must follow.
    scene.replace(scene.find("textNoCamera=\"sans\""), 19, "textNoCamera=\"sans\" textsPath=\"ui/ar.xml\"");
    // SetUp has already registered the plain scene under this name, so it is taken out before the
    // changed one goes in.
    engine::Scenes::clearSources();
    engine::Scenes::addSource("SCENE_RECONNAISSANCE", scene);
    camera(false);
    ASSERT_TRUE(harness_->loadSceneText(
        R"(<scene name="Tags"><object name="M"><TagManager/><dontDestroyOnLoad/></object></scene>)"));
    harness_->frames(1);
    // The file has FR and DE but no EN, so the second round must fall back to the component's
    // "sans" and not keep the German text of the first.
    for (const char* langue : {"DE", "EN"}) {
        SCOPED_TRACE(langue);
        TagManager::instance->AddTag("langue", langue);
        ASSERT_TRUE(harness_->loadScene("SCENE_RECONNAISSANCE"));
        harness_->frames(1);
        auto* label = findPath("Canvas/Status")->getComponent<engine::Text>();
        if (std::string(langue) == "DE") {
            EXPECT_EQ(label->text, "Keine Kamera");
            ASSERT_TRUE(label->textOrigin());
            EXPECT_EQ(label->textOrigin()->place(), "ui/ar.xml:3");
        } else {
            EXPECT_EQ(label->text, "sans");
        }
    }
}

TEST_F(ARScene, NoCameraAnUnreadableCameraFileOrACameraThatGoesShowsTheNoCameraPanel) {
    // A valid eight-byte PNG signature followed by plain text: it looks like a PNG from its start
    // but cannot be decoded.
    vestige::testing::writeFile(content_.file("broken.png"), "\x89PNG\r\n\x1a\nbroken");
    enum class Camera { None, BrokenFile, GoesAway };
    const struct {
        const char* what;
        Camera camera;
        const char* logged;
    } cases[] = {
        {"no camera", Camera::None,
         "ar: no camera and no camera file: the AR scene shows its no-camera panel"},
        {"an unreadable camera file", Camera::BrokenFile, "ar: the camera file "},
        {"the camera goes mid-scene", Camera::GoesAway,
         "ar: the camera recording camera stopped giving pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one harness, so a line logged by an earlier case could otherwise satisfy
        // a later one.
        engine::log::clearCapture();
        camera(c.camera == Camera::GoesAway);
        if (c.camera == Camera::BrokenFile) {
            // Has to follow camera(), which has just installed a factory that gives no camera;
            // without it the camera file is what serves.
            Vision::setFactory(nullptr);
            Vision::setCameraFile(content_.file("broken.png"));
        }
        ASSERT_TRUE(harness_->loadScene("SCENE_RECONNAISSANCE"));
        harness_->frames(1);
        // The setting is static and is needed only while the scene opens its camera; left in place
        // it would serve the next case too.
        Vision::setCameraFile("");
        if (c.camera == Camera::GoesAway) {
            ASSERT_NE(camera_, nullptr);
            camera_->push(photograph(&target_, View{.scale = 0.6}));
            harness_->frames(3);
            // Checked before the camera goes, so that the hidden overlay and the shown panel below
            // are proved to be changes.
            EXPECT_TRUE(active("Canvas/Preview/Overlay"));
            EXPECT_FALSE(active("Canvas/NoCamera"));
            camera_->vanish();
            // One frame is enough here: a vanished camera hides the content at once, without the
            // delay a lost target gets.
            harness_->frames(1);
        }
        // This case logs twice: the vision line names the full path, and the ar line is matched by
        // its beginning in the table.
        if (c.camera == Camera::BrokenFile) {
            EXPECT_TRUE(harness_->logged("vision: the camera file " + content_.file("broken.png")));
        }
        EXPECT_TRUE(harness_->logged(c.logged));
        // The three cases must end alike, whether the camera never opened or stopped halfway.
        EXPECT_TRUE(active("Canvas/NoCamera"));
        EXPECT_FALSE(active("Canvas/Preview/Overlay"));
        EXPECT_EQ(status(), "sans");
        EXPECT_FALSE(findPath("Canvas/Preview")->getComponent<Kovra::ARCamera>()->cameraLive);
        // The rest of the scene goes on.
        harness_->frames(2);
        EXPECT_EQ(engine::Scenes::activeName(), "SCENE_RECONNAISSANCE");
    }
}

}  // namespace
