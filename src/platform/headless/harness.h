#pragma once
// The headless backend, for tests and tours: no window, no device, a fixed
// clock (60 Hz by default), everything the devices would say set by the test
// or the tour script.
//
// What it gives the engine:
//  [~] window      none; the screen is a size (Options::width/height, 1920x1080)
//  [x] touch       scripted taps, drags and pinches (ScriptedInput), with
//                  proper phases, one step per frame
//  [x] mouse wheel scripted scrolls at a screen point (ScriptedInput::scroll)
//  [x] gyroscope   the attitude a test or a `gyro` line sets
//  [x] location    a provider that `gps LAT LON` / `gps off` lines feed
//                  (Tour::installHeadlessSensors)
//  [x] battery     the level and state a `battery` line sets
//  [x] network     the reachability a `network` line sets
//  [ ] audio out   none: nothing is heard
//  [ ] video       none
//  [ ] screenshots none: a `screenshot` line is ignored (a tour --window has them)
//
// A headless engine for tests: build a scene from a string or file, run frames
// or seconds at a fixed 60 Hz clock, tap or drag screen points and UI objects,
// and read the captured log. It puts the run-wide values (engine::RunState)
// back to their start values when it starts and when it ends: a test never
// resets a class's statics by hand.
//
//   engine::testing::Harness h;
//   h.loadSceneText(R"(<scene name="S"><object name="A"><Spinner/></object></scene>)");
//   h.frames(3);
//   EXPECT_TRUE(h.logged("spun"));

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/tour_commands.h"
#include "platform/headless/scripted_input.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {
class SceneObject;
}

namespace engine::testing {

class Harness {
public:
    struct Options {
        int width = 1920;
        int height = 1080;
        float frameRate = 60;
        std::string contentDir;  // empty: leave the setting as it is
        std::string dataDir;     // empty: a fresh temporary folder
        bool captureLog = true;
        // Each frame first waits for the decodes of background asset loads, so
        // that what a load brings is there in the next frame, however fast the
        // machine (Assets::setWaitForDecodes). Off for tests of the timing itself.
        bool waitForDecodes = true;
    };

    Harness();
    explicit Harness(Options options);
    ~Harness();

    Engine& engine() { return *engine_; }
    ScriptedInput& input() { return input_; }
    float frameTime() const { return 1.0f / options_.frameRate; }
    const std::string& dataDir() const { return dataDir_; }

    // Registers the scene under its name and loads it at once; false when the
    // text is not a scene.
    bool loadSceneText(const std::string& xml);
    bool loadSceneFile(const std::string& path);
    bool loadScene(const std::string& name);  // by name, at once

    void frames(int n = 1);
    void seconds(float t);  // as many frames as t takes at the frame rate
    // Runs frames until pred() holds or maxFrames pass; true when it held.
    bool runUntil(const std::function<bool()>& pred, int maxFrames = 600);

    // Gestures; each runs the frames it takes (a tap: two frames).
    void tap(Vec2 screenPoint, int tapCount = 1);
    bool tap(const std::string& objectPath);
    void drag(Vec2 from, Vec2 to, float seconds);
    void pinch(Vec2 center, float fromDistance, float toDistance, float seconds);
    // The mouse wheel at a screen point (steps: y positive away from the
    // visitor), in one frame or spread over `seconds`.
    void scroll(Vec2 at, Vec2 steps, float seconds = 0);

    SceneObject* find(const std::string& path) const;

    const std::vector<log::Line>& log() const { return log::captured(); }
    bool logged(std::string_view fragment) const { return log::capturedContains(fragment); }
    int countLogged(std::string_view fragment) const;
    void clearLog() { log::clearCapture(); }

    void quit() { engine_->quit(); }

    // Where on screen an object's centre is (by default the UI's own answer).
    static std::function<std::optional<Vec2>(SceneObject&)>& screenPointOf();

private:
    void runGestureFrames();
    Options options_;
    std::unique_ptr<Engine> engine_;
    ScriptedInput input_;
    std::string dataDir_;
    bool ownDataDir_ = false;
};

// Finds an object by path "Root/Child/…" among the roots of the running world;
// where siblings share a name, "Name[2]" is the second of them (counted from 1).
// The tour's own lookup (platform/engine/tour_commands.h).
using engine::findPath;

}  // namespace engine::testing
