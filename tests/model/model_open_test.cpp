// Opening a 3D model from its picto and closing it again, and what a missing
// or damaged archive, template or mesh does: one line naming the file, and the
// panorama stays as it was.

#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "games/game_manager.h"
#include "model/look_at_camera.h"
#include "model/look_at_target.h"
#include "model/objectmanager.h"
#include "model/register_model_types.h"
#include "panorama/input_manager.h"
#include "panorama/mouse_look.h"
#include "panorama/picto_3d_object.h"
#include "panorama/picto_links.h"
#include "platform/assets/assets.h"
#include "platform/assets/register_assets_types.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/headless/harness.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/pointer_events.h"
#include "log_lines.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::assets::ArchiveEntry;

namespace {

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// One unit square in spite of the name: four vertices and a single face. Its mtllib line asks for
// tomb.mtl, which the opening test supplies and the missing-library case leaves out.
const char* kCube = R"(mtllib tomb.mtl
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
usemtl stone
f 1 2 3 4
)";

// Joins the two names into one reference, so "tombeau" and "tomb" give
// mesh="archive:tombeau/tomb". The mesh is named without its extension, while the archive entry is
// tomb.obj. The mesh sits on the child Centre, not on the root.
std::string prefab(const std::string& archive, const std::string& mesh) {
    return R"(<prefab><object name="Tombeau"><Transform localPosition="0 0 6"/>
      <object name="Centre"><MeshRenderer mesh="archive:)" +
           archive + "/" + mesh + R"("/></object></object></prefab>)";
}

class ModelOpening : public ::testing::Test {
protected:
    void SetUp() override {
        harness_.reset();
        engine::registerAssetTypes();
        engine::assets::install();  // archive: references in templates
        registerModelTypes();
        engine::testing::Harness::Options o;
        o.contentDir = content_.path();
        harness_ = std::make_unique<engine::testing::Harness>(o);
        ASSERT_TRUE(h().loadSceneText(R"(<scene name="Pano360">
          <object name="Managers"><TagManager/><Input_Manager/></object>
          <object name="Camera" tag="MainCamera"><Camera/><MouseLook/></object>
        </scene>)"));
        h().frames(2);
        camera_ = h().find("Camera")->getComponent<engine::Camera>();
        sky_ = std::make_shared<engine::Material>("sky", nullptr);
        camera_->skyMaterial = sky_;
    }
    void TearDown() override {
        harness_.reset();
        engine::Assets::unloadEverything();
    }
    engine::testing::Harness& h() { return *harness_; }

    void write(const std::string& name, const std::vector<ArchiveEntry>& entries) {
        ASSERT_TRUE(engine::assets::writeArchive(content_.file(name), entries));
    }
    // A picto whose description names the archive, tapped.
    void tapPicto(const std::string& bundle) {
        auto* p = engine::SceneObject::create("Objet")->addComponent<Kovra::Picto3DObject>();
        p->id = 3;  // the picto manager reads it from the element
        const std::string d = "<Objet><assetbundle>" + bundle + "</assetbundle></Objet>";
        p->setXmlFile(&d);
        h().frames(1);
        engine::log::clearCapture();
        engine::PointerEvent e;
        p->onTap(e);
        h().frames(1);
    }
    std::vector<std::string> errors() const { return vestige::testing::loggedProblems(); }
    bool panoramaUntouched() const {
        return camera_->skyMaterial.get() == sky_.get() &&
               camera_->object().getComponent<MouseLook>()->enabled();
    }

    // Declared first and so destroyed last, after the harness that reads from it. The folder lasts
    // for the whole test, so files written by one case are still there for the next.
    vestige::testing::TempDir content_;
    std::unique_ptr<engine::testing::Harness> harness_;
    engine::Camera* camera_ = nullptr;
    std::shared_ptr<engine::Material> sky_;
};

TEST_F(ModelOpening, APictoOpensItsModelAndTheCloseButtonPutsThePanoramaBack) {
    write("tombeau", {{"tombeau.prefab", bytes(prefab("tombeau", "tomb"))},
                      {"tomb.obj", bytes(kCube)},
                      {"tomb.mtl", bytes("newmtl stone\nKd 0.5 0.4 0.3\n")}});
    const std::string period = Kovra::TagManager::instance->GetTag("epoque");
    tapPicto("tombeau");
    EXPECT_TRUE(errors().empty()) << errors().front();
    EXPECT_TRUE(h().logged("clicking on object"));
    EXPECT_EQ(Kovra::TagManager::instance->GetTag("epoque"), "tombeau");
    EXPECT_TRUE(Kovra::TagManager::instance->ContainTag("media_3_visited"));
    EXPECT_EQ(camera_->skyMaterial.get(), nullptr);
    EXPECT_FALSE(camera_->object().getComponent<MouseLook>()->enabled());
    EXPECT_FALSE(Input_Manager::instance->zoomInPano);
    // The scene's panels and buttons make way for the 3D view.
    EXPECT_EQ(Kovra::TagManager::instance->GetTag("objetState"), "objetOpen");

    Objectmanager* open = Objectmanager::instance.get();
    ASSERT_NE(open, nullptr);
    ASSERT_NE(open->model.get(), nullptr);
    ASSERT_NE(open->objectAssebundle.get(), nullptr);
    LookAtTarget* viewer = LookAtTarget::instance.get();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(&viewer->object(), &camera_->object());  // added to the main camera
    EXPECT_EQ(viewer->target.get(), &h().find("Tombeau/Centre")->transform());
    EXPECT_TRUE(viewer->isActive);
    // The mesh came with its own material from the library.
    auto* renderer = h().find("Tombeau/Centre")->getComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer->materialFor(0), nullptr);
    EXPECT_EQ(renderer->materialFor(0)->getColor("_Color"), (engine::Color{0.5f, 0.4f, 0.3f, 1}));

    // The orbit viewer moved the camera round the model.
    camera_->transform().setPosition({3, 0, 2});
    open->HideObject();
    h().frames(1);
    EXPECT_EQ(h().find("Tombeau"), nullptr);
    EXPECT_EQ(engine::AssetArchive::findOpen(content_.file("tombeau")), nullptr);
    EXPECT_TRUE(camera_->object().getComponent<MouseLook>()->enabled());
    EXPECT_FALSE(viewer->isActive);
    // The panorama is as it was: its sky, its period and pinch zoom.
    EXPECT_EQ(camera_->skyMaterial.get(), sky_.get());
    EXPECT_EQ(camera_->transform().position(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(Kovra::TagManager::instance->GetTag("epoque"), period);
    EXPECT_TRUE(Input_Manager::instance->zoomInPano);
    EXPECT_EQ(Kovra::TagManager::instance->GetTag("objetState"), "objetClosed");
}

// The tag store outlives the scene: a scene left while its model is open must
// not leave the next one making way for a model that is gone.
TEST_F(ModelOpening, LeavingTheSceneWithTheModelOpenMarksItClosed) {
    write("tombeau", {{"tombeau.prefab", bytes(prefab("tombeau", "tomb"))},
                      {"tomb.obj", bytes(kCube)},
                      {"tomb.mtl", bytes("newmtl stone\nKd 0.5 0.4 0.3\n")}});
    // The store lives on across the load, as the keep-alive component keeps it.
    engine::keepAcrossLoads(&Kovra::TagManager::instance->object());
    tapPicto("tombeau");
    ASSERT_EQ(Kovra::TagManager::instance->GetTag("objetState"), "objetOpen");
    ASSERT_TRUE(
        h().loadSceneText(R"(<scene name="SCENE_PLAN"><object name="Camera"><Camera/></object></scene>)"));
    h().frames(2);
    ASSERT_NE(Kovra::TagManager::instance.get(), nullptr);
    EXPECT_EQ(Kovra::TagManager::instance->GetTag("objetState"), "objetClosed");
    EXPECT_EQ(Objectmanager::instance.get(), nullptr);
}

TEST_F(ModelOpening, ACameraFacingTagPictoHandsItselfToTheGameObject) {
    engine::SceneObject* game = engine::SceneObject::create("Jeu");
    game->addComponent<PoiGame>();
    const std::string description = "<Tag><tag>cle</tag></Tag>";
    // A label around the model: a billboard with its tag picto.
    engine::SceneObject* label = engine::SceneObject::create("Etiquette");
    label->addComponent<LookAtCamera>();
    label->addComponent<Kovra::PictoTag>()->setXmlFile(&description);
    // A tag picto on the panorama, which faces nothing, stays.
    auto* plain = engine::SceneObject::create("Plain")->addComponent<Kovra::PictoTag>();
    plain->setXmlFile(&description);
    h().frames(3);
    EXPECT_EQ(h().find("Etiquette"), nullptr);
    EXPECT_NE(h().find("Plain"), nullptr);
    const std::vector<Kovra::PictoTag*> copies = game->getComponents<Kovra::PictoTag>();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->tagToAdd, "cle") << "the copy read the same description";
    engine::PointerEvent e;
    copies[0]->onTap(e);
    EXPECT_EQ(Kovra::TagManager::instance->GetTag("jeu"), "cle");
    h().frames(2);
    EXPECT_EQ(game->getComponents<Kovra::PictoTag>().size(), 1u) << "the copy stays and is not handed on";
}

TEST_F(ModelOpening, BadModelsAreNamedOnceAndLeaveThePanoramaAsItWas) {
    struct Case {
        const char* name;
        std::vector<ArchiveEntry> entries;  // empty: no archive at all
        std::string expected;               // a part of the one warning or error line
        bool opens;                         // the model opens (without the broken part)
    };
    const std::vector<Case> cases = {
        {"missing archive", {}, "tombeau: file not found", false},
        {"damaged archive", {}, "tombeau: ", false},  // written as plain text below
        {"archive without its template",
         {{"autre.prefab", bytes(prefab("tombeau", "tomb"))}, {"tomb.obj", bytes(kCube)}},
         "Asset archive tombeau has no object template named 'tombeau.prefab'",
         false},
        {"mesh with broken indices",
         {{"tombeau.prefab", bytes(prefab("tombeau", "tomb"))},
          {"tomb.obj", bytes("v 0 0 0\nv 1 0 0\nf 1 2 9\n")}},
         "Cannot load mesh 'tomb.obj' from asset archive tombeau: line 3: face index '9' out of range",
         true},
        {"missing materials library",
         {{"tombeau.prefab", bytes(prefab("tombeau", "tomb"))}, {"tomb.obj", bytes(kCube)}},
         "asset archive tombeau/tomb.obj:1: materials library 'tomb.mtl' not found",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (!c.entries.empty()) write("tombeau", c.entries);
        if (std::string(c.name) == "damaged archive")
            vestige::testing::writeFile(content_.file("tombeau"), "PK\x03\x04 not a zip archive at all");
        tapPicto("tombeau");
        const auto lines = errors();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.front().find(c.expected), std::string::npos) << lines.front();
        // The engine's own line names the file; a broken mesh is also named
        // where the template refers to it.
        EXPECT_LE(lines.size(), c.opens ? 2u : 1u);
        EXPECT_EQ(panoramaUntouched(), !c.opens);
        EXPECT_EQ(h().find("Tombeau") != nullptr, c.opens);
        TearDown();
    }
}

TEST_F(ModelOpening, ADescriptionWithoutAnArchiveSaysSo) {
    // The description still has its assetbundle element, but with no text in it.
    tapPicto("");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors().front().find("names no \"assetbundle\""), std::string::npos) << errors().front();
    EXPECT_TRUE(panoramaUntouched());
}

}  // namespace
