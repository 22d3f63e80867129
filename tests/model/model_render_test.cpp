// The renderer draws what the model viewer relies on: materials in the order
// of their render queues as setRenderQueue fixes them, a model of an archive
// lit and textured by its OBJ materials, and a mesh with broken indices left
// out with one line.

#include "gl_test_context.h"
#include "scene_render_fixture.h"

#include "model/register_model_types.h"
#include "model/set_render_queue.h"
#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"
#include "platform/assets/material.h"
#include "platform/assets/register_assets_types.h"
#include "platform/assets/mesh.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/mesh_renderer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using engine::render::testing::Rgba;
using engine::render::testing::SceneRenderTest;

// A square two units wide, centred on its object, so that it covers the middle pixel the tests
// sample. Both triangles, 0 2 1 and 0 3 2, run clockwise with x to the right and y up.
std::shared_ptr<engine::Mesh> quad(const std::string& name) {
    auto q = std::make_shared<engine::Mesh>(name);
    q->positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    q->indices = {0, 2, 1, 0, 3, 2};
    return q;
}

// Unlit, so the pixel read back is the material's own colour: {1, 0, 0, 1} comes out as 255, 0, 0
// whatever the light.
std::shared_ptr<engine::Material> colour(engine::Color c) {
    auto m =
        std::make_shared<engine::Material>("m", engine::Shaders::find(engine::render::kUnlitColorShader));
    m->setColor("_Color", c);
    return m;
}

class ModelRender : public SceneRenderTest {
protected:
    void SetUp() override {
        SceneRenderTest::SetUp();
        engine::registerAssetTypes();
        // Without this the reference "archive:maquette/part" in a scene text could not be resolved
        // to a mesh.
        engine::assets::install();  // archive: references in templates
        registerModelTypes();
    }
};

TEST_F(ModelRender, RenderQueuesDecideWhichOfTwoPartsInOnePlaceShows) {
    struct Case {
        // A fragment that begins inside the opening tag of setRenderQueue and stops before the
        // last bracket of its closing queues tag. The scene text below supplies that bracket, so
        // the two pieces must be changed together.
        const char* queues;  // of the green part's setRenderQueue
        bool greenShows;
    };
    // Both parts lie in one plane: the one drawn last shows.
    const Case cases[] = {{R"(queue="2100"><queues><item>2100</item></queues)", true},
                          {R"(queue="1900"><queues><item>1900</item></queues)", false}};
    for (const Case& c : cases) {
        makeHarness(32, 32);
        load(std::string(R"(<scene name="S">
          <object name="Cam"><Camera backgroundColor="0 0 0 1"/></object>
          <object name="Red"><Transform localPosition="0 0 5"/><MeshRenderer/></object>
          <object name="Green"><Transform localPosition="0 0 5"/><MeshRenderer/><setRenderQueue )") +
             c.queues + R"(></setRenderQueue></object>
        </scene>)");
        auto mesh = quad("quad");
        // The parts can share the mesh but not the material. setRenderQueue writes to the material
        // itself, so a shared one would move both parts to the same queue.
        auto red = colour({1, 0, 0, 1});
        auto green = colour({0, 1, 0, 1});
        harness_->find("Red")->getComponent<engine::MeshRenderer>()->mesh = mesh;
        harness_->find("Red")->getComponent<engine::MeshRenderer>()->material = red;
        harness_->find("Green")->getComponent<engine::MeshRenderer>()->mesh = mesh;
        harness_->find("Green")->getComponent<engine::MeshRenderer>()->material = green;
        harness_->frames(1);  // setRenderQueue applies its queue every frame
        // The middle of the 32 by 32 picture, where both squares lie.
        const Rgba p = at(draw(), 16, 16);
        EXPECT_TRUE(c.greenShows ? near(p, 0, 255, 0) : near(p, 255, 0, 0))
            << c.queues << ": " << p.r << "," << p.g << "," << p.b;
    }
}

TEST_F(ModelRender, AnArchiveModelIsLitAndTexturedByItsMaterialsLibrary) {
    vestige::testing::TempDir content;
    engine::image::Image picture;
    picture.width = picture.height = 4;
    picture.rgba.assign(4 * 4 * 4, 0);
    // Sixteen pixels of one colour, so the result does not depend on texture coordinates or
    // filtering.
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = 200;
        picture.rgba[i + 1] = 160;
        picture.rgba[i + 2] = 80;
        picture.rgba[i + 3] = 255;
    }
    // There are no vn lines, so the lighting has to work from the geometry alone. The face lists
    // its corners as 1 4 3 2, the same turning direction as in quad().
    const std::string obj =
        "mtllib part.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
        "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl stone\nf 1/1 4/4 3/3 2/2\n";
    // Kd multiplies the texture: 200, 160, 80 with 1, 1, 0.5 gives 200, 160, 40. The "-s 1 1 1"
    // stands before the file name, so the reader must get past a map option to find stone.png.
    const std::string mtl = "newmtl stone\nKd 1 1 0.5\nmap_Kd -s 1 1 1 stone.png\n";
    auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    ASSERT_TRUE(engine::assets::writeArchive(content.file("maquette"),
                                             {{"part.obj", bytes(obj)},
                                              {"part.mtl", bytes(mtl)},
                                              {"stone.png", engine::image::encodePng(picture)}}));
    struct Case {
        float turn;      // degrees the part is turned away from the camera
        float lighting;  // the light it gets: 0.35 ambient + 0.65 of the direct light
    };
    // The light comes from over the viewer's shoulder: (0.3, -0.5, 1) in the camera's frame.
    const float facing = 1 / std::sqrt(0.09f + 0.25f + 1);
    // Facing the camera the part gets 0.35 + 0.65 * 0.864, about 0.91, so red is near 182. Turned
    // by 180 degrees it gets the ambient share alone, so red is 70; the back must still be drawn,
    // not culled.
    const Case cases[] = {{0, 0.35f + 0.65f * facing}, {180, 0.35f}};
    for (const Case& c : cases) {
        makeHarness(32, 32);
        // Set before load(), because the mesh reference in the scene is looked up in this folder.
        engine::Settings::set("content_dir", content.path());
        load(R"(<scene name="S">
          <object name="Cam"><Camera backgroundColor="0 0 0 1"/></object>
          <object name="Part"><Transform localPosition="0 0 4"/><MeshRenderer mesh="archive:maquette/part"/></object>
        </scene>)");
        harness_->find("Part")->transform().setLocalEulerAngles({0, c.turn, 0});
        const Rgba p = at(draw(), 16, 16);
        EXPECT_TRUE(near(p, static_cast<int>(200 * c.lighting), static_cast<int>(160 * c.lighting),
                         static_cast<int>(40 * c.lighting), 8))
            << "turned " << c.turn << ": " << p.r << "," << p.g << "," << p.b;
    }
    // The scene goes before the assets it uses. The setting is global and would otherwise still
    // name the temporary folder after it is deleted.
    harness_.reset();
    engine::Assets::unloadEverything();
    engine::Settings::set("content_dir", "");
}

TEST_F(ModelRender, AMeshWithBrokenIndicesIsLeftOutWithOneLine) {
    makeHarness(32, 32);
    load(R"(<scene name="S">
      <object name="Cam"><Camera backgroundColor="0 0 0 1"/></object>
      <object name="Part"><Transform localPosition="0 0 5"/><MeshRenderer/></object>
    </scene>)");
    auto broken = quad("broken");
    // The last index points past the four vertices, whose valid indices are 0 to 3. The first
    // triangle is still sound, yet the mesh is left out as a whole.
    broken->indices = {0, 2, 1, 0, 3, 7};
    auto* renderer = harness_->find("Part")->getComponent<engine::MeshRenderer>();
    renderer->mesh = broken;
    // White on a black background, so a mesh drawn after all would show in the sampled pixel.
    renderer->material = colour({1, 1, 1, 1});
    engine::log::clearCapture();
    // Three pictures are drawn and one line is expected below: the message comes once for the
    // mesh, not once per frame.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(near(at(draw(), 16, 16), 0, 0, 0));
    EXPECT_EQ(harness_->countLogged("render: mesh broken is not drawn: index 5 is 7, past its 4 vertices"),
              1);
}

}  // namespace
