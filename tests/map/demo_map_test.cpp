// The demo's site map as a visitor meets it: the buttons of the guided and the
// playful visit, the visitor's marker standing on a POI's button when the
// visitor stands on that POI, on screen, before and after a pan, and the
// marker following a real gpsd.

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
#include "platform/engine/input.h"
#include "platform/headless/harness.h"
#include "platform/location/gpsd_source.h"
#include "platform/location/location.h"
#include "platform/render/text.h"
#include "platform/ui/text.h"
#include "platform/ui/rect_transform_utility.h"

#include "content_harness.h"
#include "fake_gpsd.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace {

using engine::testing::Harness;

class DemoMap : public ::testing::Test {
protected:
    void SetUp() override {
        vestige::registerAllTypes();
        h_ = vestige::testing::demoHarness();
        ASSERT_TRUE(h_->loadScene("SCENE_ACCUEIL"));
        h_->frames(3);
    }
    void TearDown() override {
        h_.reset();
        engine::Assets::unloadEverything();
    }
    // Into the map from the home screen: a flag offers the choice of the
    // visit, whose buttons open the map (French for the guided visit, German
    // for the playful one).
    void openMap(const std::string& mode) {
        ASSERT_TRUE(h_->tap(mode == "guide" ? "Canvas/Accueil/Langues/FR" : "Canvas/Accueil/Langues/DE"));
        h_->frames(30);
        ASSERT_TRUE(h_->tap(mode == "guide" ? "Canvas/ChoixMode/Guide" : "Canvas/ChoixMode/Ludique"));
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

// Each pin of the demo's map shows its place's name from plan.xml in the
// visit's language, on a plate under the pin; with the plates sized to their
// names as the renderer measures them, no plate covers another or another
// pin, and all stay on the plan.
TEST_F(DemoMap, EachPinShowsThePlacesNameInTheVisitLanguageClearOfTheOthers) {
    pugi::xml_document plan;
    ASSERT_TRUE(plan.load_file((vestige::testing::demoContentDir() + "/plan.xml").c_str()));
    engine::text::FontLibrary& fonts = engine::text::FontLibrary::shared();
    for (const std::string langue : {"FR", "EN", "DE"}) {
        SCOPED_TRACE(langue);
        Kovra::TagManager::instance->AddTag("langue", langue);
        Kovra::TagManager::instance->AddTag("mode", "guide");
        ASSERT_TRUE(h_->loadScene("SCENE_PLAN"));
        h_->frames(3);
        const std::vector<std::string> names = buttons();
        ASSERT_EQ(names.size(), 5u);
        for (const std::string& button : names) {
            // plan.xml's name of that place in this language
            const std::string id = button.substr(3);
            const pugi::xml_node nom =
                plan.select_node(("/plan/poi[@id='" + id + "']/nom[@tags='" + langue + "']").c_str()).node();
            ASSERT_TRUE(nom) << button;
            engine::SceneObject* label = h_->find("MapCanvas/MapFrame/Buttons/" + button + "/Name/Label");
            ASSERT_TRUE(label) << button;
            auto* text = label->getComponent<engine::RichText>();
            EXPECT_EQ(text->text, nom.text().get()) << button;
            EXPECT_TRUE(h_->find("MapCanvas/MapFrame/Buttons/" + button + "/Name")->activeInHierarchy());
            // What the renderer measures when it draws the label.
            text->preferredSize =
                fonts.measure(engine::text::parseRichText(text->text, text->color, text->fontSize));
            EXPECT_GT(text->preferredSize.x, 0) << button;
        }
        h_->frames(1);
        std::vector<std::pair<std::string, engine::Rect>> plates, pins;
        for (const std::string& button : names) {
            const std::string path = "MapCanvas/MapFrame/Buttons/" + button;
            const auto plate = engine::ui::screenRectOf(*h_->find(path + "/Name"));
            const auto pin = engine::ui::screenRectOf(*h_->find(path));
            ASSERT_TRUE(plate && pin) << button;
            EXPECT_GT(plate->width,
                      h_->find(path + "/Name/Label")->getComponent<engine::RichText>()->preferredSize.x)
                << button << ": the plate holds the whole name";
            EXPECT_LE(plate->max().y, pin->min().y + 8) << button << ": under its pin";
            EXPECT_NEAR(plate->center().x, pin->center().x, 1) << button;
            plates.emplace_back(button, *plate);
            pins.emplace_back(button, *pin);
        }
        const auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
            return a.x < b.max().x && b.x < a.max().x && a.y < b.max().y && b.y < a.max().y;
        };
        const auto frame = engine::ui::screenRectOf(*h_->find("MapCanvas/MapFrame"));
        ASSERT_TRUE(frame);
        for (const auto& [a, plate] : plates) {
            EXPECT_TRUE(frame->contains(plate.min()) && frame->contains(plate.max()))
                << a << " leaves the plan";
            for (const auto& [b, other] : plates) {
                if (a < b) {
                    EXPECT_FALSE(overlap(plate, other)) << a << " and " << b;
                }
            }
            for (const auto& [b, pin] : pins) {
                if (a != b) {
                    EXPECT_FALSE(overlap(plate, pin)) << a << "'s name on the pin of " << b;
                }
            }
        }
    }
}

// The visitor walks north from the gate toward the courtyard with a real
// receiver: gpsd, fed by gpsfake on a loopback port of the test's own. The
// marker takes each fix's map position in the frame the fix arrives and
// moves up the map (latitude is upward for the marker).
TEST_F(DemoMap, TheMarkerFollowsTheFixesOfARealGpsd) {
    using Clock = std::chrono::steady_clock;
    using engine::Input;
    using engine::LocationStatus;
    vestige::testing::TempDir tmp;
    std::vector<std::pair<double, double>> walk;
    for (int i = 0; i < 5; ++i) walk.emplace_back(45.77960 + i * 0.0001, 3.08000);
    const std::string log = tmp.file("walk.nmea");
    vestige::testing::writeFile(log, vestige::testing::nmeaFixes(walk));
    const int port = vestige::testing::freeLoopbackPort();
    ASSERT_GT(port, 0);
    vestige::testing::FakeGpsd gpsd(log, tmp.path(), port);
    if (!gpsd.started()) GTEST_SKIP() << "gpsfake or gpsd is not installed: no real gpsd to read";
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (!vestige::testing::listening(port) && Clock::now() < deadline && !gpsd.exited())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!vestige::testing::listening(port)) GTEST_SKIP() << "gpsd did not start on port " << port;

    struct Uninstall {
        ~Uninstall() { engine::location::Location::use(nullptr); }
    } uninstall;
    engine::location::Location::use(std::make_unique<engine::location::GpsdSource>("127.0.0.1", port));
    openMap("guide");
    engine::SceneObject* marker = h_->find("MapCanvas/MapFrame/UserMarker");
    ASSERT_TRUE(marker);

    std::vector<float> ys;
    float lastLat = 0;
    const float arrival = static_cast<float>(walk.back().first);
    while (Clock::now() < deadline + std::chrono::seconds(10)) {
        h_->frames(1);
        const float lat = Input::lastLocation().latitude;
        if (Input::locationStatus() == LocationStatus::Running && lat != lastLat) {
            lastLat = lat;
            const engine::Vec3 at = marker->transform().localPosition();
            EXPECT_FLOAT_EQ(at.x, Kovra::Map_Manager::UserMapPos.x) << "in the frame of the fix";
            EXPECT_FLOAT_EQ(at.y, Kovra::Map_Manager::UserMapPos.y) << "in the frame of the fix";
            ys.push_back(at.y);
        }
        if (std::fabs(lat - arrival) < 1e-6f || Input::locationStatus() == LocationStatus::Failed) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(ys.size(), 2u) << "gpsd's fixes never reached the marker";
    for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_GE(ys[i], ys[i - 1]) << "fix " << i;
    EXPECT_GT(ys.back(), ys.front()) << "the marker walked up the map";
    EXPECT_NEAR(Kovra::Geoloc_Manager::Currend_coord.x, arrival, 1e-5f);
}

}  // namespace
