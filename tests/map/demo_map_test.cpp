// The demo's site map as a visitor meets it: the buttons of the guided and the
// playful visit, and the visitor's marker standing on a POI's button when the
// visitor stands on that POI, on screen, before and after a pan.

#include "app/app.h"
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "map/geoloc_manager.h"
#include "map/map_controller.h"
#include "map/map_manager.h"
#include "panorama/input_manager.h"
#include "panorama/molette_manager.h"
#include "platform/assets/assets.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/headless/harness.h"
#include "platform/ui/rect_transform_utility.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::testing::Harness;

void resetStatics() {
    Data360Manager::resetStatics();
    Input_Manager::resetStatics();
    MoletteManager::resetStatics();
    Kovra::Map_Manager::resetStatics();
    Kovra::Map_Controller::resetStatics();
    Kovra::Geoloc_Manager::Spotted = false;
    Kovra::Geoloc_Manager::Currend_coord = {0, 0};
}

class DemoMap : public ::testing::Test {
protected:
    void SetUp() override {
        vestige::registerAllTypes();
        resetStatics();
        Harness::Options o;
        o.contentDir = VESTIGE_DEMO_CONTENT_DIR;
        h_ = std::make_unique<Harness>(o);
        engine::assets::install();
        ASSERT_TRUE(h_->loadScene("SCENE_ACCUEIL"));
        h_->frames(3);
    }
    void TearDown() override {
        h_.reset();
        Kovra::TagManager::instance.reset();
        engine::Assets::unloadEverything();
        resetStatics();
    }
    // Into the map from the home screen: the French flag opens the guided
    // visit; the German one offers the choice of the visit.
    void openMap(const std::string& mode) {
        if (mode == "guide") {
            ASSERT_TRUE(h_->tap("Canvas/Accueil/Langues/FR"));
        } else {
            ASSERT_TRUE(h_->tap("Canvas/Accueil/Langues/DE"));
            h_->frames(30);
            ASSERT_TRUE(h_->tap("Canvas/ChoixMode/Ludique"));
        }
        h_->frames(3);
        ASSERT_EQ(h_->engine().activeSceneName(), "SCENE_PLAN");
    }
    std::vector<std::string> buttons() const {
        std::vector<std::string> out;
        for (const auto& b : h_->find("MapCanvas/MapFrame/Buttons")->children()) out.push_back(b->name);
        return out;
    }
    engine::Vec2 screenOf(const std::string& path) const {
        auto at = engine::ui::screenCenterOf(*h_->find(path));
        EXPECT_TRUE(at) << path;
        return at.value_or(engine::Vec2{-1e6f, -1e6f});
    }
    std::unique_ptr<Harness> h_;
};

TEST_F(DemoMap, TheGuidedVisitShowsEveryPlaceOfTheMap) {
    openMap("guide");
    EXPECT_EQ(buttons(), (std::vector<std::string>{"POI1", "POI2", "POI3", "POI4", "POI5"}));
    EXPECT_EQ(Data360Manager::instance->epoqueCount, 3);
}

TEST_F(DemoMap, ThePlayfulVisitOpensWithTheGateAndTheCourtyard) {
    openMap("ludique");
    EXPECT_EQ(buttons(), (std::vector<std::string>{"POI1", "POI2"}));
    // The number lock's unlock shows the keep the next time the map opens.
    Kovra::TagManager::instance->AddTag("poi3unlocked");
    ASSERT_TRUE(h_->tap("Canvas/Home"));
    h_->frames(3);
    ASSERT_TRUE(h_->tap("Canvas/Navigation/Plan"));
    h_->frames(3);
    EXPECT_EQ(buttons(), (std::vector<std::string>{"POI1", "POI2", "POI3"}));
}

TEST_F(DemoMap, TheVisitorOnAPlaceStandsOnItsButton) {
    openMap("guide");
    engine::SceneObject* marker = h_->find("MapCanvas/MapFrame/UserMarker");
    ASSERT_TRUE(marker);
    struct Place {
        const char* button;
        float lat, lon;
    };
    const Place places[] = {{"POI1", 45.77930f, 3.07950f},
                            {"POI2", 45.78000f, 3.08000f},
                            {"POI3", 45.78060f, 3.08040f},
                            {"POI4", 45.78040f, 3.07930f},
                            {"POI5", 45.77950f, 3.08060f}};
    Kovra::Geoloc_Manager::Spotted = true;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Place& p : places) {
            Kovra::Geoloc_Manager::Currend_coord = {p.lat, p.lon};
            h_->frames(1);
            const engine::Vec2 at = Kovra::Map_Manager::UserMapPos;
            marker->transform().setLocalPosition({at.x, at.y, 0});
            const engine::Vec2 onScreen = screenOf("MapCanvas/MapFrame/UserMarker");
            const engine::Vec2 button = screenOf(std::string("MapCanvas/MapFrame/Buttons/") + p.button);
            // The places on the tour path are snapped onto its vertices: a few
            // pixels at most, on buttons 90 pixels wide.
            EXPECT_NEAR(onScreen.x, button.x, 6) << p.button << " pass " << pass;
            EXPECT_NEAR(onScreen.y, button.y, 6) << p.button << " pass " << pass;
        }
        // Panned up and brought closer, they still agree.
        h_->drag({1200, 300}, {1200, 700}, 0.3f);
        h_->pinch({960, 540}, 200, 500, 0.3f);
        h_->frames(2);
        EXPECT_NE(h_->find("MapCanvas/MapFrame")->transform().localPosition().z, 0);
    }
}

}  // namespace
