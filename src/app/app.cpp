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
#include "core/tag_manager.h"
#include "platform/assets/assets.h"
#include "platform/assets/material.h"
#include "platform/assets/register_assets_types.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/register_audio_types.h"
#include "platform/device/device.h"
#include "platform/engine/gcc_warnings.h"
#include "platform/video/register_video_types.h"
#include "platform/video/video_player.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/settings.h"
#include "platform/engine/window_brightness.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/headless/tour.h"
#include "platform/location/location.h"
#include "platform/location/track_replay.h"
#include "platform/ui/animator.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/text.h"
#include "platform/vision/camera.h"
#include "stats/register_stats_types.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vestige {
namespace {

std::string& throwawayFolder() {
    static std::string path;
    return path;
}

bool dataFolderGiven() {
    auto v = engine::Settings::get("data_dir", "VESTIGE_DATA_DIR");
    return v && !v->empty();
}

bool makeThrowawayData() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vestige-run-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        engine::log::error("Cannot create a temporary data folder in " +
                           std::filesystem::temp_directory_path().string());
        return false;
    }
    removeThrowawayData();  // a second configure() in one process (tests)
    throwawayFolder() = tmpl;
    engine::Settings::set("data_dir", tmpl);
    return true;
}

}  // namespace

void removeThrowawayData() {
    std::string& dir = throwawayFolder();
    if (dir.empty()) return;
    if (engine::Settings::dataDir() == dir) engine::log::openFile("");
    std::error_code ec;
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
    if (!o.contentDir.empty()) Settings::set("content_dir", o.contentDir);
    if (!o.dataDir.empty()) Settings::set("data_dir", o.dataDir);
    if (!o.cameraFile.empty()) engine::vision::Vision::setCameraFile(o.cameraFile);
    if (o.throwawayData && !dataFolderGiven() && !makeThrowawayData()) return false;
    const std::string content = Settings::contentDir();
    std::error_code ec;
    if (content.empty() || !std::filesystem::is_directory(content, ec)) {
        engine::log::error("No content folder: give --content DIR (or content_dir in the settings file)");
        return false;
    }
    const std::string data = Settings::dataDir();
    std::filesystem::create_directories(data, ec);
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
    if (o.headset) Data360Manager::gearBuild = true;
}

std::string firstScene(const StartOptions& o) {
    if (!o.scene.empty()) return o.scene;
    std::ifstream list(engine::Settings::contentDir() + "/scenes/scenes.txt");
    std::string line;
    while (list && std::getline(list, line)) {
        line.erase(0, line.find_first_not_of(" \t\r"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty() && line[0] != '#') return line;
    }
    return "SCENE_ACCUEIL";
}

void addTourCommands() {
    using engine::Tour;
    engine::testing::Harness::screenPointOf() = [](engine::SceneObject& o) -> std::optional<engine::Vec2> {
        return engine::ui::screenCenterOf(o);
    };
    auto hasTag = [](const std::vector<std::string>& a) {
        auto* store = Kovra::TagManager::instance.get();
        if (!store) return false;
        if (a[0] == "-") return store->ContainTag(a[1]);
        return store->tagDictionary().ContainsKey(a[0]) && store->GetTag(a[0]) == a[1];
    };
    // The AR scene's camera: a picture or video (relative to the content
    // folder), read when the scene opens; a tour waits for each recognition.
    engine::vision::Vision::setWaitForResults(true);
    Tour::addCommand("camera-file", [](const std::vector<std::string>& a, std::string& err) {
        if (a.size() != 1) return err = "camera-file FILE", false;
        std::filesystem::path file(a[0]);
        if (file.is_relative()) file = std::filesystem::path(engine::Settings::contentDir()) / file;
        engine::vision::Vision::setCameraFile(file.string());
        return true;
    });
    // gps-track FILE: the visitor walks a recorded track (GPX or CSV) on the
    // tour's clock, from the moment the location service starts (at once when
    // it runs already). FILE is relative to the content folder unless absolute.
    Tour::addCommand("gps-track", [](const std::vector<std::string>& a, std::string& err) {
        if (a.size() != 1) return err = "gps-track FILE", false;
        std::filesystem::path file(a[0]);
        if (file.is_relative()) file = std::filesystem::path(engine::Settings::contentDir()) / file;
        auto replay = engine::location::TrackReplay::fromFile(file.string());
        if (replay->track().fixes.empty()) return err = "no fix to replay in " + file.string(), false;
        engine::location::Location::use(std::move(replay));
        return true;
    });
    Tour::addCommand("expect-tag", [hasTag](const std::vector<std::string>& a, std::string& err) {
        if (a.size() != 2) return err = "expect-tag KEY VALUE (KEY - for a keyless tag)", false;
        if (hasTag(a)) return true;
        auto* store = Kovra::TagManager::instance.get();
        err = "expected tag " + a[0] + " " + a[1] +
              (store && a[0] != "-" ? ", found \"" + store->GetTag(a[0]) + "\"" : std::string());
        return false;
    });
    Tour::addCommand("expect-no-tag", [hasTag](const std::vector<std::string>& a, std::string& err) {
        if (a.size() != 2) return err = "expect-no-tag KEY VALUE", false;
        if (!hasTag(a)) return true;
        err = "unexpected tag " + a[0] + " " + a[1];
        return false;
    });
    // The names of an object's children in order (the site map's buttons).
    Tour::addCommand("expect-children", [](const std::vector<std::string>& a, std::string& err) {
        if (a.empty()) return err = "expect-children PATH [NAME ...]", false;
        engine::SceneObject* o = engine::testing::findPath(a[0]);
        if (!o) return err = "no object at " + a[0], false;
        std::vector<std::string> names;
        for (const auto& c : o->children())
            if (!c->destroyed()) names.push_back(c->name);
        if (std::equal(names.begin(), names.end(), a.begin() + 1, a.end())) return true;
        err = "children of " + a[0] + ":";
        for (const auto& n : names) err += " " + n;
        return false;
    });
    // Some value under KEY, whatever it is (a measure: "isMoving").
    Tour::addCommand("expect-key", [](const std::vector<std::string>& a, std::string& err) {
        if (a.size() != 1) return err = "expect-key KEY", false;
        auto* store = Kovra::TagManager::instance.get();
        if (store && store->tagDictionary().ContainsKey(a[0])) return true;
        err = "no tag under the key " + a[0];
        return false;
    });
    Tour::addCommand("expect-text", [](const std::vector<std::string>& a, std::string& err) {
        if (a.size() != 2) return err = "expect-text PATH \"text\"", false;
        engine::SceneObject* o = engine::testing::findPath(a[0]);
        if (!o) return err = "no object at " + a[0], false;
        std::string shown;
        if (auto* t = o->getComponent<engine::Text>())
            shown = t->text;
        else if (auto* r = o->getComponent<engine::RichText>())
            shown = r->text;
        else
            return err = a[0] + " has no text", false;
        if (shown == a[1]) return true;
        err = a[0] + " shows \"" + shown + "\", expected \"" + a[1] + "\"";
        return false;
    });
    // How far apart two objects are (world units), within MIN to MAX: the 3D
    // viewer's camera and the model it turns round.
    Tour::addCommand("expect-distance", [](const std::vector<std::string>& a, std::string& err) {
        if (a.size() != 4) return err = "expect-distance PATH PATH MIN MAX", false;
        engine::SceneObject* from = engine::testing::findPath(a[0]);
        engine::SceneObject* to = engine::testing::findPath(a[1]);
        if (!from || !to) return err = "no object at " + (from ? a[1] : a[0]), false;
        const std::optional<float> lo = engine::parseFloat(a[2]), hi = engine::parseFloat(a[3]);
        if (!lo || !hi) return err = "expect-distance PATH PATH MIN MAX: MIN and MAX are numbers", false;
        const float d = engine::Vec3::distance(from->transform().position(), to->transform().position());
        if (d >= *lo && d <= *hi) return true;
        err = a[0] + " is " + std::to_string(d) + " from " + a[1] + ", expected " + a[2] + " to " + a[3];
        return false;
    });
    // Whether the mesh renderer at PATH draws (a part of the scale model in this
    // period), or the UI graphic there shows (not faded out to nothing).
    Tour::addCommand("expect-drawn", [](const std::vector<std::string>& a, std::string& err) {
        if (a.size() != 2 || (a[1] != "true" && a[1] != "false"))
            return err = "expect-drawn PATH true|false", false;
        engine::SceneObject* o = engine::testing::findPath(a[0]);
        auto* renderer = o ? o->getComponent<engine::MeshRenderer>() : nullptr;
        auto* graphic = o && !renderer ? o->getComponent<engine::Graphic>() : nullptr;
        if (!renderer && !graphic) return err = "no mesh renderer or UI graphic at " + a[0], false;
        const bool drawn = renderer ? renderer->isActiveAndEnabled() && renderer->visible && renderer->mesh
                                    : graphic->isActiveAndEnabled() && graphic->visibleAlpha() > 0.001f;
        if (drawn == (a[1] == "true")) return true;
        err = a[0] + (drawn ? " is drawn" : " is not drawn");
        return false;
    });
    // A float of the main camera's sky material (the panorama's "_Blend").
    Tour::addCommand("expect-sky", [](const std::vector<std::string>& a, std::string& err) {
        if (a.size() != 2) return err = "expect-sky PROPERTY VALUE", false;
        const std::optional<float> want = engine::parseFloat(a[1]);
        if (!want) return err = "expect-sky PROPERTY VALUE: '" + a[1] + "' is no number", false;
        engine::Camera* cam = engine::Camera::main();
        engine::Material* sky = cam ? cam->skyMaterial.get() : nullptr;
        if (!sky) return err = "the main camera has no sky material", false;
        if (!sky->hasFloat(a[0])) return err = "the sky material has no " + a[0], false;
        const float is = sky->getFloat(a[0]);
        if (std::fabs(is - *want) <= 0.01f) return true;
        err = "the sky's " + a[0] + " is " + std::to_string(is) + ", expected " + a[1];
        return false;
    });
    // The audio source at PATH: playing, paused (a clip held part-way) or
    // stopped; with a clip name, the clip it holds too.
    Tour::addCommand("expect-audio", [](const std::vector<std::string>& a, std::string& err) {
        if (a.size() != 2 && a.size() != 3)
            return err = "expect-audio PATH playing|paused|stopped [CLIP]", false;
        engine::SceneObject* o = engine::testing::findPath(a[0]);
        auto* source = o ? o->getComponent<engine::AudioSource>() : nullptr;
        if (!source) return err = "no audio source at " + a[0], false;
        const engine::AudioClip* clip = source->clip().get();
        const std::string state = source->isPlaying()                 ? "playing"
                                  : clip && source->timeSamples() > 0 ? "paused"
                                                                      : "stopped";
        if (state != a[1])
            return err = "the audio source at " + a[0] + " is " + state + ", expected " + a[1], false;
        if (a.size() == 3 && (!clip || clip->name() != a[2]))
            return err = "the audio source at " + a[0] + " holds " + (clip ? clip->name() : "no clip") +
                         ", expected " + a[2],
                   false;
        return true;
    });
    // The video player at PATH: playing, paused (a video open, not playing)
    // or stopped (nothing open); with a file, the video it opened too.
    Tour::addCommand("expect-video", [](const std::vector<std::string>& a, std::string& err) {
        if (a.size() != 2 && a.size() != 3)
            return err = "expect-video PATH playing|paused|stopped [FILE]", false;
        engine::SceneObject* o = engine::testing::findPath(a[0]);
        auto* video = o ? o->getComponent<engine::VideoPlayer>() : nullptr;
        if (!video) return err = "no video player at " + a[0], false;
        const std::string state = video->isPlaying() ? "playing" : video->isOpen() ? "paused" : "stopped";
        if (state != a[1])
            return err = "the video player at " + a[0] + " is " + state + ", expected " + a[1], false;
        if (a.size() == 3 && video->openedPath() != a[2])
            return err = "the video player at " + a[0] + " opened '" + video->openedPath() + "', expected " +
                         a[2],
                   false;
        return true;
    });
    // The subtitle file the video player at PATH shows and, optionally, the
    // cue shown now ("" between cues).
    Tour::addCommand("expect-subtitle", [](const std::vector<std::string>& a, std::string& err) {
        if (a.size() != 2 && a.size() != 3) return err = "expect-subtitle PATH FILE [\"text\"]", false;
        engine::SceneObject* o = engine::testing::findPath(a[0]);
        auto* video = o ? o->getComponent<engine::VideoPlayer>() : nullptr;
        if (!video) return err = "no video player at " + a[0], false;
        if (video->subtitlePath() != a[1])
            return err = "the video player at " + a[0] + " shows the subtitles '" + video->subtitlePath() +
                         "', expected " + a[1],
                   false;
        if (a.size() == 3 && video->subtitleText() != a[2])
            return err = "the video player at " + a[0] + " shows \"" + video->subtitleText() +
                         "\", expected \"" + a[2] + "\"",
                   false;
        return true;
    });
    // The device's media volume index and screen brightness (the window's,
    // and the system's in its 0..255 steps).
    Tour::addCommand("expect-volume", [](const std::vector<std::string>& a, std::string& err) {
        const std::optional<int> want = a.size() == 1 ? engine::parseInt(a[0]) : std::nullopt;
        if (!want) return err = "expect-volume INDEX", false;
        const int is = engine::device::Device::volume().index();
        if (is == *want) return true;
        err = "the media volume is " + std::to_string(is) + ", expected " + a[0];
        return false;
    });
    Tour::addCommand("expect-brightness", [](const std::vector<std::string>& a, std::string& err) {
        const std::optional<float> window = !a.empty() ? engine::parseFloat(a[0]) : std::nullopt;
        const std::optional<int> system = a.size() == 2 ? engine::parseInt(a[1]) : std::nullopt;
        if (!window || a.size() > 2 || (a.size() == 2 && !system))
            return err = "expect-brightness WINDOW [SYSTEM]", false;
        const float is = engine::window::brightness();
        if (std::fabs(is - *window) > 0.01f)
            return err = "the window's brightness is " + std::to_string(is) + ", expected " + a[0], false;
        if (!system) return true;
        const std::optional<float> level = engine::device::Device::brightness().level();
        const int steps =
            level ? static_cast<int>(std::lround(*level * engine::device::Brightness::kSystemMax)) : -1;
        // GCC 12: system was checked above, yet inlining std::optional reports its
        // value as maybe unset (GCC bug 80635).
        VESTIGE_GCC_IGNORE("-Wmaybe-uninitialized");
        if (steps == *system) return true;
        VESTIGE_GCC_IGNORE_END;
        err = "the system brightness is " + std::to_string(steps) + ", expected " + a[1];
        return false;
    });
    Tour::addCommand("expect-trigger", [](const std::vector<std::string>& a, std::string& err) {
        if (a.size() != 2) return err = "expect-trigger PATH TRIGGER", false;
        engine::SceneObject* o = engine::testing::findPath(a[0]);
        auto* anim = o ? o->getComponent<engine::Animator>() : nullptr;
        if (!anim) return err = "no animator at " + a[0], false;
        const auto& fired = anim->firedTriggers();
        if (std::find(fired.begin(), fired.end(), a[1]) != fired.end()) return true;
        err = "the animator at " + a[0] + " has not fired " + a[1];
        return false;
    });
}

}  // namespace vestige
