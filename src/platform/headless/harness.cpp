/*
 * Builds the process-wide state a test runs in (run values, log capture, settings, asset
 * decoding), owns one engine on top of it and winds that state back on destruction. Scene text is
 * registered as a scene source and then loaded by name. Gestures are queued in the scripted input,
 * which the engine reads through its pollInput hook, and frames are run until that queue is idle.
 * Settings, scene sources and the captured log belong to the process and not to the object, so two
 * harnesses alive at once would disturb each other.
 */
#include "platform/headless/harness.h"

#include "platform/assets/assets.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/settings.h"
#include "platform/ui/rect_transform_utility.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace engine::testing {

// The function lives in a static local, so harnesses and tour players share one. It starts empty
// and their constructors fill it only while it is empty: a function that a test puts in beforehand
// stays, and it outlives the harness.
std::function<std::optional<Vec2>(SceneObject&)>& Harness::screenPointOf() {
    static std::function<std::optional<Vec2>(SceneObject&)> fn;
    return fn;
}

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) : options_(std::move(options)) {
    // Every test starts from a fresh run's values, whatever ran before it in
    // this process.
    RunState::reset();
    if (options_.captureLog) {
        if (!std::getenv("VESTIGE_LOG_CONSOLE")) log::setConsole(false);
        log::startCapture();
        log::clearCapture();
    }
    registerEngineTypes();
    Assets::setWaitForDecodes(options_.waitForDecodes);
    if (!screenPointOf()) screenPointOf() = [](SceneObject& o) { return ui::screenCenterOf(o); };
    // The settings are written before the Engine is constructed, so that its constructor already
    // finds them.
    if (!options_.contentDir.empty()) Settings::set("content_dir", options_.contentDir);
    if (options_.dataDir.empty()) {
        auto base = std::filesystem::temp_directory_path() / "vestige-test-XXXXXX";
        std::string tmpl = base.string();
        // mkdtemp writes the folder's real name over the X's, hence the writable copy in tmpl. On
        // failure it returns null: dataDir_ stays empty, data_dir is not set and the destructor
        // has nothing to remove.
        if (char* made = mkdtemp(tmpl.data())) {
            dataDir_ = made;
            ownDataDir_ = true;
        }
    } else {
        dataDir_ = options_.dataDir;
    }
    if (!dataDir_.empty()) Settings::set("data_dir", dataDir_);
    engine_ = std::make_unique<Engine>();
    engine_->screen().width = options_.width;
    engine_->screen().height = options_.height;
    engine_->pollInput = [this] { input_.apply(engine_->input()); };
}

Harness::~Harness() {
    // The engine goes first, while the settings, the scene sources and the data folder are still
    // there for whatever its objects do as they are destroyed. Its pollInput hook also points into
    // this harness.
    engine_.reset();
    // What this test left in the run-wide values goes with its objects.
    RunState::reset();
    Assets::setWaitForDecodes(false);
    Scenes::clearSources();
    Scenes::loaded().removeAllListeners();
    Scenes::setFolder("");
    // Only a folder made by the constructor is deleted; one passed in Options::dataDir stays. The
    // error_code overload reports a failed removal without throwing, since an exception leaving a
    // destructor would end the process.
    if (ownDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    Settings::clear();
    if (options_.captureLog) {
        log::stopCapture();
        log::clearCapture();
        log::setConsole(true);
    }
}

bool Harness::loadSceneText(const std::string& xml) {
    // The scene's own name, so that loads by name find it again.
    std::string name = "Test";
    auto pos = xml.find("<scene");
    if (pos != std::string::npos) {
        auto n = xml.find("name=\"", pos);
        auto close = xml.find('>', pos);
        // The attribute must come before the tag's closing bracket, or the name of the first
        // object would be taken for the scene's. In <scene name="S"> n is 7, the value starts at
        // 13 and end is 14, which gives "S". Without a name the scene is registered as "Test".
        if (n != std::string::npos && n < close) {
            auto end = xml.find('"', n + 6);
            name = xml.substr(n + 6, end - n - 6);
        }
    }
    Scenes::addSource(name, xml);
    return engine_->loadSceneNow(name);
}

bool Harness::loadSceneFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::error("Cannot read scene file " + path);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return loadSceneText(ss.str());
}

bool Harness::loadScene(const std::string& name) { return engine_->loadSceneNow(name); }

void Harness::frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame(frameTime());
}

void Harness::seconds(float t) {
    // Part of a frame counts as a whole one: at 60 Hz, 0.51 s is 30.6 and runs 31 frames. The
    // small subtraction keeps a product that rounding left just above a whole number from costing
    // one more.
    const int n = static_cast<int>(std::ceil(t * options_.frameRate - 1e-4f));
    frames(std::max(n, 0));
}

bool Harness::runUntil(const std::function<bool()>& pred, int maxFrames) {
    // The condition is tested before each frame and once more after the last, so one that already
    // holds runs no frame, and a maxFrames of 0 still tests it.
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        frames(1);
    }
    return pred();
}

void Harness::runGestureFrames() {
    // The guard ends the loop even if the input never becomes idle.
    int guard = 100000;
    while (!input_.idle() && guard-- > 0) frames(1);
    frames(1);  // the frame in which the released touches are gone
}

void Harness::tap(Vec2 p, int tapCount) {
    input_.tap(p, tapCount);
    runGestureFrames();
}

bool Harness::tap(const std::string& objectPath) {
    SceneObject* o = find(objectPath);
    if (!o) {
        log::error("tap: no object at " + objectPath);
        return false;
    }
    auto& fn = screenPointOf();
    std::optional<Vec2> p = fn ? fn(*o) : std::nullopt;
    if (!p) {
        log::error("tap: " + objectPath + " is not on screen");
        return false;
    }
    tap(*p);
    return true;
}

void Harness::drag(Vec2 from, Vec2 to, float secs) {
    // The time is rounded to whole frames, at least one: 0.5 s at 60 Hz is 30 steps, 0 s is 1.
    input_.drag(from, to, std::max(1, static_cast<int>(std::lround(secs * options_.frameRate))));
    runGestureFrames();
}

void Harness::pinch(Vec2 center, float d0, float d1, float secs) {
    input_.pinch(center, d0, d1, std::max(1, static_cast<int>(std::lround(secs * options_.frameRate))));
    runGestureFrames();
}

void Harness::scroll(Vec2 at, Vec2 steps, float secs) {
    input_.scroll(at, steps, std::max(1, static_cast<int>(std::lround(secs * options_.frameRate))));
    runGestureFrames();
}

SceneObject* Harness::find(const std::string& path) const { return findPath(path); }

// Counts lines, not occurrences: a line that holds the fragment twice adds one.
int Harness::countLogged(std::string_view fragment) const {
    int n = 0;
    for (auto& l : log::captured())
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine::testing
