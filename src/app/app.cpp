#include "app/app.h"

#include "content/register_content_types.h"
#include "core/register_core_types.h"
#include "games/register_games_types.h"
#include "map/register_map_types.h"
#include "media/register_media_types.h"
#include "panorama/register_panorama_types.h"
#include "core/tag_manager.h"
#include "platform/assets/assets.h"
#include "platform/assets/material.h"
#include "platform/assets/register_assets_types.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/register_audio_types.h"
#include "platform/video/register_video_types.h"
#include "platform/video/video_player.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/settings.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/headless/tour.h"
#include "platform/location/location.h"
#include "platform/location/track_replay.h"
#include "platform/ui/animator.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/text.h"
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
    if (!o.contentDir.empty()) Settings::set("content_dir", o.contentDir);
    if (!o.dataDir.empty()) Settings::set("data_dir", o.dataDir);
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
    registerMapTypes();
    engine::registerAudioTypes();
    engine::registerVideoTypes();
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
