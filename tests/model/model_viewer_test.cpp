// The scale model's parts per period, the orbit viewer's turn and zoom, the
// drag-to-turn viewer and closing a model.

#include "core/custom_scene_manager.h"
#include "core/data360_manager.h"
#include "model/change_maquette_epoque.h"
#include "model/look_at_target.h"
#include "model/maquette_object.h"
#include "model/object_viewer.h"
#include "model/look_at_camera.h"
#include "model/objectmanager.h"
#include "model/pointer_maquette.h"
#include "model/set_render_queue.h"
#include "platform/assets/material.h"
#include "platform/assets/mesh.h"
#include "model/register_model_types.h"
#include "panorama/input_manager.h"
#include "panorama/mouse_look.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/headless/harness.h"
#include "platform/render/mesh_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using engine::Vec2;
using engine::Vec3;

namespace {

// Each test gets its own harness and loads its own scene text into it, often once per table row,
// so a row starts from freshly built objects. Static fields of components are not part of a scene
// and have to be put back by the test that sets them.
class ModelTest : public ::testing::Test {
protected:
    ModelTest() {
        // Registration comes first, because the scene texts loaded through the harness name the
        // model components by their element names.
        registerModelTypes();
        harness_ = std::make_unique<engine::testing::Harness>();
    }
    ~ModelTest() override { harness_.reset(); }
    engine::testing::Harness& h() { return *harness_; }
    std::unique_ptr<engine::testing::Harness> harness_;
};

// ---------------------------------------------------------------- periods

TEST(MaquetteObjectRules, PartsShowInTheirPeriods) {
    // The two bounds are periods held as floats, and epoque is the period being asked about. The
    // parts are built without a scene object, so the answer may depend on these two fields alone.
    struct Case {
        float appear, disappaer;
        int epoque;
        bool shown;
    };
    // Every row fits appear <= epoque <= disappaer with both ends included: {2, 3} is still shown
    // in period 3, {2, 2} is gone in period 3, and a fractional start of 1.5 counts as reached in
    // period 2.
    const Case cases[] = {
        {2, 3, 1, false}, {2, 3, 2, true},  {2, 3, 3, true},   // a later part
        {1, 1, 1, true},  {1, 1, 2, false}, {1, 1, 3, false},  // gone after period 1 (rule 1 in period 2)
        {1, 3, 2, true},  {2, 2, 3, false}, {1.5f, 3, 2, true},
    };
    for (const Case& c : cases) {
        MaquetteObject part;
        part.appear = c.appear;
        part.disappaer = c.disappaer;
        EXPECT_EQ(part.visibleIn(c.epoque), c.shown)
            << "appear " << c.appear << ", disappaer " << c.disappaer << ", period " << c.epoque;
    }
}

// Donjon carries no renderer itself, only its two children do, while Palissade has one on its own
// object. Switching a part therefore has to reach its own renderer as well as those below it.
TEST_F(ModelTest, PeriodButtonsSwitchTheRenderersOfEachPart) {
    ASSERT_TRUE(h().loadSceneText(R"(<scene name="S">
      <object name="Maquette"><ChangeMaquetteEpoque/>
        <object name="Donjon"><MaquetteObject appear="2" disappaer="3"/>
          <object name="Walls"><MeshRenderer/></object><object name="Roof"><MeshRenderer/></object>
        </object>
        <object name="Palissade" active="false"><MaquetteObject appear="1" disappaer="1"/><MeshRenderer/></object>
      </object>
    </scene>)"));
    h().frames(2);
    // Reads the renderer's enabled flag, not the object's active state, so it also answers for
    // Palissade, whose object stays inactive throughout. The path must exist, as the result of
    // find is used unchecked.
    auto shown = [&](const char* path) {
        return h().find(path)->getComponent<engine::MeshRenderer>()->enabled();
    };
    auto* periods = h().find("Maquette")->getComponent<ChangeMaquetteEpoque>();
    // Parts are collected by the component itself from the objects under Maquette; nothing in the
    // scene text lists them.
    ASSERT_EQ(periods->objects.size(), 2u);  // the inactive part too
    // A fresh model shows period 1 (the inactive part is switched when it is asked to be).
    EXPECT_FALSE(shown("Maquette/Donjon/Walls"));
    EXPECT_FALSE(shown("Maquette/Donjon/Roof"));
    // The order matters: 2 turns Donjon on and Palissade off, 3 must leave both as they are, and
    // going back to 1 has to reverse both. Palissade, with bounds 1 and 1, is on only in the last
    // step.
    const struct {
        int epoque;
        bool donjon, palissade;
    } steps[] = {{2, true, false}, {3, true, false}, {1, false, true}};
    for (const auto& s : steps) {
        periods->ChangeEpoque(s.epoque);
        EXPECT_EQ(shown("Maquette/Donjon/Walls"), s.donjon) << s.epoque;
        EXPECT_EQ(shown("Maquette/Donjon/Roof"), s.donjon) << s.epoque;
        EXPECT_EQ(shown("Maquette/Palissade"), s.palissade) << s.epoque;
    }
}

// ---------------------------------------------------------------- orbit viewer

// The camera 5 units from the model's centre; a button fills the bottom-left
// corner of the screen (pixels 0..300).
const char* kOrbitScene = R"(<scene name="Pano360">
  <object name="Managers"><EventSystem/></object>
  <object name="Camera"><Camera/>
    <LookAtTarget target="#centre" isActive="true" distMin="2" distMax="8" zoomSensivity="0.05" rotateSensivity="2"/>
  </object>
  <object name="Model"><Transform localPosition="0 0 5"/>
    <object name="Centre" id="centre"/>
  </object>
  <object name="Canvas"><Canvas/><RectTransform/>
    <object name="Button">
      <RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="150 150" sizeDelta="300 300"/>
      <Image/><Button/>
    </object>
  </object>
</scene>)";

// The scene's zoomSensivity of 0.05 turns 800 pixels into 40 units, far beyond the 2 to 8 range,
// so both gestures test the limits. The second starts from where the first ended: from 2 units it
// would reach 42 and has to stop at 8.
TEST_F(ModelTest, PinchingInStopsExactlyAtTheNearestDistance) {
    ASSERT_TRUE(h().loadSceneText(kOrbitScene));
    h().frames(2);
    engine::Transform& cam = h().find("Camera")->transform();
    const Vec3 centre{0, 0, 5};
    // Spreading the fingers by 800 pixels would move 40 units nearer.
    h().pinch({960, 540}, 100, 900, 0.5f);
    h().frames(1);
    EXPECT_FLOAT_EQ(Vec3::distance(cam.position(), centre), 2);
    EXPECT_NEAR(cam.position().x, 0, 1e-4);  // still on the line through the centre
    // Pinching far apart the other way ends at the farthest.
    h().pinch({960, 540}, 900, 100, 0.5f);
    h().frames(1);
    EXPECT_FLOAT_EQ(Vec3::distance(cam.position(), centre), 8);
}

// The second drag starts in the middle of the button but ends at x = 600, well outside its 0 to
// 300 square. What counts is where the finger went down, not where it is later.
TEST_F(ModelTest, OneFingerTurnsTheCameraRoundTheModelUnlessTheDragBeganOnTheUi) {
    struct Case {
        const char* name;
        Vec2 from, to;
        bool turns;
    };
    const Case cases[] = {
        {"a drag across the screen", {1200, 540}, {1400, 540}, true},
        {"a drag begun on the button", {150, 150}, {600, 150}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading the scene again puts the camera back at the origin, 5 units from the centre, so
        // the first drag cannot affect the second.
        ASSERT_TRUE(h().loadSceneText(kOrbitScene));
        h().frames(2);
        engine::Transform& cam = h().find("Camera")->transform();
        const Vec3 before = cam.position();
        h().drag(c.from, c.to, 0.3f);
        h().frames(1);
        // Compares two booleans, so one line checks both that the first drag moves the camera and
        // that the second does not.
        EXPECT_EQ(Vec3::distance(cam.position(), before) > 0.1f, c.turns) << cam.position().x;
        // Turning keeps the distance and the camera looking at the centre.
        EXPECT_NEAR(Vec3::distance(cam.position(), {0, 0, 5}), 5, 1e-3);
        // Both vectors have length 1, so a dot product of 1 means they point the same way. This
        // also holds for the drag that turns nothing, since the camera starts out facing the
        // centre.
        EXPECT_NEAR(Vec3::dot(cam.forward(), (Vec3{0, 0, 5} - cam.position()).normalized()), 1, 1e-4);
    }
}

// Neither scene sets a target; they differ in isActive. Even when active, the viewer has to take a
// drag and a pinch with nothing to orbit, and the comparisons are exact, so the smallest drift
// fails.
TEST_F(ModelTest, AnInactiveOrTargetlessViewerLeavesTheCameraAlone) {
    for (const char* fields : {R"(isActive="false")", R"(isActive="true")"}) {
        std::string scene = std::string(R"(<scene name="S"><object name="Camera"><Camera/><LookAtTarget )") +
                            fields + R"( distMin="1" distMax="9"/></object></scene>)";
        ASSERT_TRUE(h().loadSceneText(scene));
        h().frames(1);
        engine::Transform& cam = h().find("Camera")->transform();
        h().drag({900, 500}, {1300, 500}, 0.3f);
        h().pinch({960, 540}, 100, 600, 0.3f);
        EXPECT_EQ(cam.position(), (Vec3{0, 0, 0})) << fields;
        EXPECT_EQ(cam.forward(), Vec3::forward()) << fields;
    }
}

// ---------------------------------------------------------------- drag-to-turn

TEST_F(ModelTest, ObjectViewerKeepsTheObjectBetweenTwoAndFiveUnits) {
    struct Case {
        float zoom;  // this step's pinch value
        float z;     // where the object ends
    };
    // The object starts at z = 3 and the pinch value is subtracted, then held to 2..5: -4 would
    // give 7 and stops at 5, -1 gives 4, 0.5 gives 2.5, and 2 would give 1 and stops at 2.
    const Case cases[] = {{-4, 5}, {-1, 4}, {0.5f, 2.5f}, {2, 2}};
    for (const Case& c : cases) {
        ASSERT_TRUE(h().loadSceneText(R"(<scene name="S">
          <object name="Tomb"><Transform localPosition="1 2 3"/><ObjectViewer/></object></scene>)"));
        h().frames(2);
        // Set by hand, as the scene has no input manager to produce it. Exactly one frame follows,
        // because the value stands for a single step of the pinch.
        Input_Manager::Zoom_value = c.zoom;
        h().frames(1);
        const Vec3 p = h().find("Tomb")->transform().position();
        EXPECT_FLOAT_EQ(p.z, c.z) << "zoom " << c.zoom;
        EXPECT_EQ((Vec2{p.x, p.y}), (Vec2{1, 2}));
        // The value is static and survives the next scene load. Left in place, it would act during
        // the two warm-up frames of the next row and shift the starting z.
        Input_Manager::Zoom_value = 0;
    }
}

// ---------------------------------------------------------------- gaze arrows

TEST_F(ModelTest, GazeArrowsTurnTheModelWhileTheGazeRestsOnThem) {
    struct Case {
        const char* under;  // the arrow at the centre of the screen, or none
        float degreesPerSecond;
    };
    for (const Case& c : {Case{"Left", 30}, Case{"Right", -30}, Case{"", 0}}) {
        SCOPED_TRACE(c.under);
        const std::string arrow = *c.under ? std::string(c.under) : "Elsewhere";
        ASSERT_TRUE(h().loadSceneText(R"(<scene name="S">
          <object name="Managers"><EventSystem/></object>
          <object name="Maquette" id="maquette"/>
          <object name="Canvas"><Canvas/><RectTransform/>
            <object name="Arrow" id="arrow">
              <RectTransform anchorMin="0.5 0.5" anchorMax="0.5 0.5" sizeDelta="200 200"/><Image/></object>
            <object name="Other" id="other">
              <RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="100 100" sizeDelta="100 100"/><Image/></object>
          </object>
          <object name="Gaze"><PointerMaquette maquette="#maquette" )" +
                                      std::string(arrow == "Left"    ? R"(left="#arrow" right="#other")"
                                                  : arrow == "Right" ? R"(left="#other" right="#arrow")"
                                                                     : R"(left="#other" right="#other")") +
                                      R"(/></object>
        </scene>)"));
        h().frames(1);
        // Drops what the warm-up frame logged, so the log checks below see only lines written
        // during the measured second.
        h().clearLog();
        h().seconds(1);
        // Euler angles may come back as 330 instead of -30; deltaAngle from 0 gives the signed
        // turn. One second at 30 degrees per second makes about 30, and the 1 degree tolerance
        // absorbs frame stepping.
        const float yaw = engine::deltaAngle(0, h().find("Maquette")->transform().localEulerAngles().y);
        EXPECT_NEAR(yaw, c.degreesPerSecond, 1.0f);
        EXPECT_TRUE(h().logged("pwet"));
        EXPECT_EQ(h().logged("Arrow"), true);  // the object under the gaze is named
    }
}

// ---------------------------------------------------------------- billboards and render order

TEST_F(ModelTest, LabelsStayParallelToTheScreen) {
    ASSERT_TRUE(h().loadSceneText(R"(<scene name="S">
      <object name="Camera" tag="MainCamera"><Camera/><Transform localEulerAngles="10 45 0"/></object>
      <object name="Label"><Transform localPosition="3 1 6"/><LookAtCamera/></object>
    </scene>)"));
    h().frames(2);
    const engine::Transform& cam = h().find("Camera")->transform();
    const engine::Transform& label = h().find("Label")->transform();
    EXPECT_NEAR(Vec3::dot(label.forward(), cam.forward()), 1, 1e-4);
    // Forward alone would still allow a roll about the view axis; matching up as well fixes the
    // whole rotation.
    EXPECT_NEAR(Vec3::dot(label.up(), cam.up()), 1, 1e-4);
}

TEST_F(ModelTest, RenderQueuesGoToTheSharedMaterialsOnlyWithAList) {
    struct Case {
        const char* fields;
        int first, second;  // the two materials' queues after a frame
    };
    // List items are matched to the materials by position. A single item leaves the second
    // material at 2000, and a third item has no material to go to and is ignored. The queue
    // attribute of 2500 shows up in no result.
    const Case cases[] = {
        {R"(queue="2500")", 2000, 2000},  // no list: nothing changes
        {R"(queue="2500"><queues><item>2600</item></queues></setRenderQueue)", 2600, 2000},
        {R"(queue="2500"><queues><item>1900</item><item>3100</item><item>4000</item></queues></setRenderQueue)",
         1900, 3100},
    };
    for (const Case& c : cases) {
        std::string field = c.fields;
        // Rows with a list bring their own closing tag, so the opening tag must end in ">"; the
        // row without one has to close itself with "/>".
        const bool list = field.find("<queues>") != std::string::npos;
        ASSERT_TRUE(h().loadSceneText(
            std::string(R"(<scene name="S"><object name="Part"><MeshRenderer/><setRenderQueue )") + field +
            (list ? ">" : "/>") + "</object></scene>"));
        auto mesh = std::make_shared<engine::Mesh>("two");
        // Two submeshes give the renderer two material slots, a for the first and b for the
        // second.
        mesh->submeshes = {{0, 0, "a", nullptr}, {0, 0, "b", nullptr}};
        auto a = std::make_shared<engine::Material>("a", nullptr);
        auto b = std::make_shared<engine::Material>("b", nullptr);
        // Both start from a known queue, so an unchanged 2000 below proves that nothing was
        // written.
        a->setRenderQueue(2000);
        b->setRenderQueue(2000);
        auto* renderer = h().find("Part")->getComponent<engine::MeshRenderer>();
        renderer->mesh = mesh;
        renderer->material = a;
        renderer->materials = {b};
        h().frames(2);
        // Read through the test's own pointers, not through the renderer: a copy made for this
        // renderer alone would leave these at their old values.
        EXPECT_EQ(a->renderQueue(), c.first) << c.fields;
        EXPECT_EQ(b->renderQueue(), c.second) << c.fields;
    }
}

// ---------------------------------------------------------------- closing

TEST_F(ModelTest, ClosingGivesThePanoramaItsViewControlBackExceptOnTheMap) {
    struct Case {
        const char* scene;
        bool viewControlOn;
    };
    // The two scenes are the same except for their name, so the name alone decides whether
    // MouseLook comes back on.
    for (const Case& c : {Case{"Pano360", true}, Case{"SCENE_PLAN", false}}) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(h().loadSceneText(std::string(R"(<scene name=")") + c.scene + R"(">
          <object name="Managers"><CustomSceneManager/><Objectmanager model="#model"/></object>
          <object name="Camera" tag="MainCamera"><Camera/><MouseLook/><LookAtTarget isActive="true" target="#model"/></object>
          <object name="Model" id="model"/>
        </scene>)"));
        h().frames(2);
        auto* look = h().find("Camera")->getComponent<MouseLook>();
        // Puts the camera in the state it has while a model is open. If the view control were left
        // on, the Pano360 case would pass even if closing did nothing to it.
        look->setEnabled(false);
        Objectmanager::instance->HideObject();
        h().frames(1);
        EXPECT_EQ(look->enabled(), c.viewControlOn);
        // The orbit viewer is switched off in both scenes, including the one where MouseLook stays
        // off.
        EXPECT_FALSE(LookAtTarget::instance->isActive);
        EXPECT_EQ(h().find("Model"), nullptr);  // the model is gone
    }
}

}  // namespace
