// The app's run-wide values (its classes' statics and shared instances) are all
// registered where their classes bind, so the one reset of every run and every
// test puts them back to the values a fresh run starts with.
#include "app/app.h"
#include "core/data360_manager.h"
#include "core/legacy_player.h"
#include "headset/pointer_manager.h"
#include "map/geoloc_manager.h"
#include "map/popup_poi_ward_controller.h"
#include "panorama/change_light.h"
#include "panorama/molette_manager.h"
#include "panorama/mouse_look.h"
#include "panorama/pano.h"
#include "platform/engine/run_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Wiring that a library installs once when it registers its types (a seam's
// function table), not state of a run: a reset would unplug it.
const std::set<std::string> kWiring = {"panorama Picto3DObject::modelViewer"};

// The app's classes declare their shared values as static data members in
// their headers; each one's name must be registered (RunState::add) in a
// source file of the same folder, as often as it is declared there (the
// several `instance` of a folder). References to another class's value and
// function-typed seams are not values of their own and are not matched.
TEST(RunWideState, EveryStaticOfAnAppClassIsRegisteredWhereItBinds) {
    const std::regex member(
        R"(^\s+static\s+(?!constexpr\b|const\b|void\b)[\w:<>,\s*]+?[\w>*]\s+(\w+(?:\s*,\s*\w+)*)\s*(?:=[^;]*|\{[^;]*\})?;)");
    const std::regex klass(R"(^(?:class|struct)\s+(\w+))");
    const std::regex registered(R"(RunState::add\((\w+)[,)])");
    int statics = 0;
    std::set<std::string> wiringSeen;
    for (const auto& area : fs::directory_iterator(fs::path(VESTIGE_SOURCE_DIR) / "src")) {
        const std::string name = area.path().filename().string();
        if (!area.is_directory() || name == "platform" || name == "app") continue;
        std::map<std::string, std::vector<std::string>> declared;  // name -> "Class::name" places
        std::map<std::string, std::size_t> adds;
        for (const auto& file : fs::directory_iterator(area.path())) {
            const std::string text = read(file.path());
            std::istringstream lines(text);
            std::string line, owner;
            std::smatch m;
            while (std::getline(lines, line)) {
                if (std::regex_search(line, m, klass)) owner = m[1];
                if (file.path().extension() == ".h" && std::regex_search(line, m, member)) {
                    std::istringstream names(m[1].str());
                    std::string n;
                    while (std::getline(names, n, ',')) {
                        n.erase(0, n.find_first_not_of(' '));
                        const std::string place = owner + "::" + n;
                        if (kWiring.count(name + " " + place)) {
                            wiringSeen.insert(name + " " + place);
                            continue;
                        }
                        declared[n].push_back(place);
                        ++statics;
                    }
                }
            }
            for (auto it = std::sregex_iterator(text.begin(), text.end(), registered);
                 it != std::sregex_iterator(); ++it)
                ++adds[(*it)[1]];
        }
        for (const auto& [n, places] : declared)
            for (std::size_t i = adds[n]; i < places.size(); ++i)
                ADD_FAILURE() << "src/" << name << ": " << places[i]
                              << " is not registered as run-wide: its class's bind() needs RunState::add("
                              << n << ") (with the start value, when it is not the type's empty one)";
    }
    EXPECT_GT(statics, 100) << "the scan found the app's statics";
    EXPECT_EQ(wiringSeen, kWiring) << "a seam named above is gone: take it off the list";
}

// `value` changed, then the one reset: back to what it held in a fresh run
// (each test runs in a process of its own, so on entry a static holds the
// value its definition gives it, which its registration must repeat).
template <class T>
void expectBack(T& value, T changed, const char* name) {
    const T start = value;
    value = changed;
    engine::RunState::reset();
    EXPECT_EQ(value, start) << name;
}

TEST(RunWideState, TheOneResetPutsTheAppsValuesBackToThoseOfAFreshRun) {
    vestige::registerAllTypes();
    // The values whose start is not the type's empty value, then some that
    // tests and benchmarks used to put back by hand.
    expectBack(Data360Manager::POInum, 5, "Data360Manager::POInum");
    expectBack(Data360Manager::langue, std::string("DE"), "Data360Manager::langue");
    expectBack(Data360Manager::moletteRelease, false, "Data360Manager::moletteRelease");
    expectBack(Data360Manager::audioVolume, 4.0f, "Data360Manager::audioVolume");
    expectBack(Data360Manager::contraste, 0.5f, "Data360Manager::contraste");
    expectBack(MoletteManager::currentEpoque, 3, "MoletteManager::currentEpoque");
    expectBack(MoletteManager::panoCurrentEpoque, 2, "MoletteManager::panoCurrentEpoque");
    expectBack(Kovra::PopupPOIWardController::poiZoneIndex, 4, "PopupPOIWardController::poiZoneIndex");
    expectBack(PointerManager::time, 0.5f, "PointerManager::time");
    expectBack(Data360Manager::gearBuild, true, "Data360Manager::gearBuild");
    expectBack(MouseLook::poiRotation, 90.0f, "MouseLook::poiRotation");
    expectBack(Kovra::Geoloc_Manager::Spotted, true, "Geoloc_Manager::Spotted");
    expectBack(Kovra::Pano::periodLabels, {"Antiquité"}, "Pano::periodLabels");
    expectBack(Kovra::Pano::angleToNorth, std::optional<float>(12.5f), "Pano::angleToNorth");
    expectBack(LegacyPlayer::currentPlayingMedia, std::make_shared<Media>(),
               "LegacyPlayer::currentPlayingMedia");
    EXPECT_TRUE(engine::RunState::registered(&Kovra::ChangeLight::currentSkybox));
    EXPECT_TRUE(engine::RunState::registered(&Kovra::ChangeLight::currentChant));
}

}  // namespace
