// The scale model opened from the demo map's POI menu, drawn in a window on
// the offscreen driver as the visitor sees it: where the map was, the model's
// own pixels show (before, the map's canvas was drawn over it); the menu and
// the map's buttons make way while it is open, a tap where a POI button was
// opens nothing, and closing the model brings the map and its menu back.

#include "app/app.h"

#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "content_harness.h"
#include "gl_test_context.h"
#include "map/geoloc_manager.h"
#include "map/map_controller.h"
#include "map/map_manager.h"
#include "model/objectmanager.h"
#include "panorama/input_manager.h"
#include "panorama/molette_manager.h"
#include "platform/assets/assets.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::render::testing::pixelAt;
using engine::render::testing::Rgba;
using engine::testing::Harness;

bool same(Rgba a, Rgba b, int tolerance = 4) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class MapModelWindow : public engine::render::testing::GlTest {
protected:
    // A small window: the canvases scale with it, and the software
    // rasteriser draws it quickly.
    static constexpr int kW = 480, kH = 270;

    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) return;
        vestige::registerAllTypes();
        Harness::Options o;
        o.width = kW;
        o.height = kH;
        h_ = vestige::testing::demoHarness(o);
        renderer_ = std::make_unique<engine::render::Renderer>();
        ASSERT_TRUE(renderer_->valid());
    }
    void TearDown() override {
        renderer_.reset();
        h_.reset();
        engine::Assets::unloadEverything();
    }
    std::vector<std::uint8_t> draw() {
        target_.resize(kW, kH);
        renderer_->renderOffscreen(h_->engine(), target_);
        return renderer_->readFrame();
    }
    std::optional<engine::Vec2> centreOf(engine::SceneObject& o) { return Harness::screenPointOf()(o); }
    // The menu's last entry: the scale model of the church.
    engine::SceneObject* modelEntry() {
        engine::SceneObject* list = h_->find("Canvas/MenuBurger/List");
        if (!list || list->children().empty()) return nullptr;
        return list->children().back().get();
    }
    void setModelDrawn(bool drawn) {
        for (engine::MeshRenderer* m : engine::SceneObject::findObjectsOfType<engine::MeshRenderer>(false))
            m->setEnabled(drawn);
    }

    std::unique_ptr<Harness> h_;
    std::unique_ptr<engine::render::Renderer> renderer_;
    engine::render::RenderTarget target_;
};

TEST_F(MapModelWindow, TheModelOpenedFromTheMenuCoversTheMapAndClosingBringsItBack) {
    ASSERT_TRUE(h_->loadScene("SCENE_ACCUEIL"));
    h_->frames(3);
    ASSERT_TRUE(h_->tap("Canvas/Navigation/Plan"));
    h_->frames(10);
    ASSERT_EQ(h_->engine().activeSceneName(), "SCENE_PLAN");
    const auto map = draw();
    engine::SceneObject* poi = h_->find("MapCanvas/MapFrame/Buttons/POI1");
    ASSERT_NE(poi, nullptr);
    const std::optional<engine::Vec2> poiPoint = centreOf(*poi);
    ASSERT_TRUE(poiPoint);

    ASSERT_TRUE(h_->tap("Canvas/MenuBurger/Button"));
    h_->frames(20);
    engine::SceneObject* entry = modelEntry();
    ASSERT_NE(entry, nullptr);
    const auto* label = entry->getComponentInChildren<engine::Text>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "LE CHÂTEAU EN 3D") << "the model's name from POI1/Maquette.xml";
    const std::optional<engine::Vec2> entryPoint = centreOf(*entry);
    ASSERT_TRUE(entryPoint);
    h_->tap(*entryPoint);
    h_->frames(5);
    ASSERT_TRUE(h_->logged("clicking on object"));
    ASSERT_NE(Objectmanager::instance.get(), nullptr);
    ASSERT_NE(Objectmanager::instance->model.get(), nullptr);
    EXPECT_EQ(Kovra::TagManager::instance->GetTag("objetState"), "objetOpen");

    const auto open = draw();
    setModelDrawn(false);
    const auto without = draw();
    setModelDrawn(true);

    // The model's pixels: what the frame shows only with the model drawn.
    // Where the map was drawn before (not the camera's plain background), the
    // model is what the visitor sees now.
    const Rgba background = pixelAt(without, kW, 2, kH / 2);
    int model = 0, overMap = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (same(pixelAt(open, kW, x, y), pixelAt(without, kW, x, y))) continue;
            ++model;
            if (!same(pixelAt(map, kW, x, y), background, 8)) ++overMap;
        }
    EXPECT_GT(model, kW * kH / 20) << "the model is drawn";
    EXPECT_GT(overMap, model / 2) << "over the map's place";
    EXPECT_FALSE(h_->find("Canvas/MenuBurger")->activeInHierarchy()) << "the menu makes way";
    EXPECT_FALSE(h_->find("Canvas/PopupPOI")->activeInHierarchy()) << "the arrival prompt too";

    // A tap where the gate's button was leads nowhere while the model is open.
    h_->tap(*poiPoint);
    h_->frames(5);
    EXPECT_EQ(h_->engine().activeSceneName(), "SCENE_PLAN");
    EXPECT_NE(Objectmanager::instance->model.get(), nullptr);

    ASSERT_TRUE(h_->tap("Maquette/Vue3D/Fermer"));
    h_->frames(5);
    EXPECT_EQ(h_->find("Maquette"), nullptr);
    EXPECT_EQ(Kovra::TagManager::instance->GetTag("objetState"), "objetClosed");
    EXPECT_TRUE(h_->find("MapCanvas/MapFrame")->activeInHierarchy());
    EXPECT_TRUE(h_->find("Canvas/MenuBurger/List")->activeInHierarchy()) << "the menu it was opened from";
    const auto back = draw();
    int changed = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (!same(pixelAt(back, kW, x, y), pixelAt(map, kW, x, y), 8)) ++changed;
    // The menu is open over the map now; the rest is the map as it was.
    EXPECT_LT(changed, kW * kH / 3);
}

}  // namespace
