/*
 * Turns the start options into engine settings and prepares what a run needs: the data folder, the
 * log file, the scenes folder, the registered types and the first scene's name. configure() has to
 * come first, because firstScene() reads the content folder it sets. startHeadset() changes the
 * options, so it belongs before startRun() and firstScene(), which read them. The path of a
 * temporary data folder is the one piece of state kept here, shared by configure() and
 * removeThrowawayData().
 */
#include "app/app.h"

#include "ar/register_ar_types.h"
#include "content/register_content_types.h"
#include "core/register_core_types.h"
#include "device/register_device_types.h"
#include "games/register_games_types.h"
#include "headset/register_headset_types.h"
#include "map/register_map_types.h"
#include "media/register_media_types.h"
#include "model/register_model_types.h"
#include "panorama/register_panorama_types.h"
#include "core/data360_manager.h"
#include "core/tag_tour_commands.h"
#include "platform/assets/assets.h"
#include "platform/assets/register_assets_types.h"
#include "platform/audio/audio_tour_commands.h"
#include "platform/audio/register_audio_types.h"
#include "platform/device/device_tour_commands.h"
#include "platform/video/register_video_types.h"
#include "platform/video/video_tour_commands.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/settings.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_tour_commands.h"
#include "platform/headless/tour.h"
#include "platform/location/location_tour_commands.h"
#include "platform/ui/register_ui_types.h"
#include "platform/vision/camera.h"
#include "platform/vision/vision_tour_commands.h"
#include "stats/register_stats_types.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vestige {
namespace {

// Path of the temporary data folder this process owns; empty means there is none. Callers assign
// to and clear the returned reference directly.
std::string& throwawayFolder() {
    static std::string path;
    return path;
}

// A value that is present but empty counts as not given, so a throwaway folder can still be made.
bool dataFolderGiven() {
    auto v = engine::Settings::get("data_dir", "VESTIGE_DATA_DIR");
    return v && !v->empty();
}

bool makeThrowawayData() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vestige-run-XXXXXX").string();
    // mkdtemp creates the folder and overwrites the six X's in place, so from here on tmpl holds
    // the real path, such as /tmp/vestige-run-a1B2c3.
    if (!mkdtemp(tmpl.data())) {
        engine::log::error("Cannot create a temporary data folder in " +
                           std::filesystem::temp_directory_path().string());
        return false;
    }
    // Has to run before the new path is stored, otherwise it would delete the folder just created.
    removeThrowawayData();  // a second configure() in one process (tests)
    throwawayFolder() = tmpl;
    engine::Settings::set("data_dir", tmpl);
    return true;
}

}  // namespace

void removeThrowawayData() {
    std::string& dir = throwawayFolder();
    if (dir.empty()) return;
    // configure() opens vestige.log inside the data folder, so the log is switched before the
    // folder goes; when the data folder is now another one, its log is left alone.
    if (engine::Settings::dataDir() == dir) engine::log::openFile("");
    std::error_code ec;
    // With the error code this overload reports a failed deletion without throwing; the result is
    // ignored and the path cleared, so a second call does nothing.
    std::filesystem::remove_all(dir, ec);
    dir.clear();
}

bool configure(const StartOptions& o) {
    using engine::Settings;
    if (!o.settingsFile.empty() && !Settings::loadFile(o.settingsFile)) return false;
    Settings::checkEnvironment();
    // Debug lines (each picto made, each upload attempt, ...) reach the console
    // and the log file only when asked for; a wrong name was reported above.
    if (const auto name = Settings::get("log_level", "VESTIGE_LOG_LEVEL"))
        if (const auto level = engine::log::levelNamed(*name)) engine::log::setLevel(*level);
    // Set after the settings file is loaded, so that a command-line option replaces the file's
    // value.
    if (!o.contentDir.empty()) Settings::set("content_dir", o.contentDir);
    if (!o.dataDir.empty()) Settings::set("data_dir", o.dataDir);
    if (!o.cameraFile.empty()) engine::vision::Vision::setCameraFile(o.cameraFile);
    // Must follow the data_dir line above: dataFolderGiven() then sees the option too, and no
    // temporary folder is made.
    if (o.throwawayData && !dataFolderGiven() && !makeThrowawayData()) return false;
    const std::string content = Settings::contentDir();
    std::error_code ec;
    if (content.empty() || !std::filesystem::is_directory(content, ec)) {
        engine::log::error("No content folder: give --content DIR (or content_dir in the settings file)");
        return false;
    }
    const std::string data = Settings::dataDir();
    std::filesystem::create_directories(data, ec);
    // The error code is tested because create_directories also returns false for a folder that
    // already exists. A failure is logged but does not stop the start; the run goes on without
    // opening vestige.log.
    if (ec)
        engine::log::error("Cannot create the data folder " + data + ": " + ec.message());
    else
        engine::log::openFile(data + "/vestige.log");
    if (!throwawayFolder().empty() && data == throwawayFolder())
        engine::log::info("Data folder for this run: " + data + " (removed at exit; --data-dir keeps one)");
    engine::Scenes::setFolder(content + "/scenes");
    engine::assets::install();
    return true;
}

void registerAllTypes() {
    engine::registerEngineTypes();
    engine::registerAssetTypes();
    engine::registerUiTypes();
    engine::render::registerBuiltinShaders();
    engine::registerRenderTypes();
    registerCoreTypes();
    registerContentTypes();
    registerStatsTypes();
    registerMediaTypes();
    registerGamesTypes();
    registerPanoramaTypes();
    registerModelTypes();
    registerMapTypes();
    registerHeadsetTypes();
    registerArTypes();
    registerDeviceTypes();
    engine::registerAudioTypes();
    engine::registerVideoTypes();
}

void startHeadset(StartOptions& o) {
    o.headset = true;
    if (o.scene.empty()) o.scene = kHeadsetStartScene;
}

void startRun(const StartOptions& o) {
    registerAllTypes();
    // A second run in one process (the demo's headless tour after a window
    // that could not open) starts afresh too.
    engine::RunState::reset();
    // Comes after the reset, which would otherwise undo it; the flag is only ever raised here.
    if (o.headset) Data360Manager::gearBuild = true;
}

std::string firstScene(const StartOptions& o) {
    if (!o.scene.empty()) return o.scene;
    std::ifstream list(engine::Settings::contentDir() + "/scenes/scenes.txt");
    std::string line;
    while (list && std::getline(list, line)) {
        // On a blank line find_first_not_of returns npos and everything is erased; the next erase
        // then starts at npos + 1, which is 0, and is harmless. "  SCENE_A \r" becomes "SCENE_A".
        line.erase(0, line.find_first_not_of(" \t\r"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty() && line[0] != '#') return line;
    }
    return "SCENE_ACCUEIL";
}

// The windowed tour calls this after startRun() and before it builds its TourPlayer.
void addTourCommands() {
    engine::Tour::addCommands();
    engine::addAudioTourCommands();
    engine::addVideoTourCommands();
    engine::addRenderTourCommands();
    engine::addDeviceTourCommands();
    engine::addLocationTourCommands();
    engine::addVisionTourCommands();
    addTagTourCommands();
}

}  // namespace vestige
