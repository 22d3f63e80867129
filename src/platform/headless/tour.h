#pragma once
// Tour scripts: a scripted visit, for QA and end-to-end tests.
//
//   scene SCENE_ACCUEIL
//   wait 1
//   tap Canvas/Flags/FR              # centre of the UI object at this path
//   tap 960,540                      # or a screen point
//   tap Canvas/List/Entry[2]         # the second of the siblings named Entry
//   tap-text "THE KEEP"              # the one label on screen that shows this
//   drag 960,540 -> 700,540 0.5      # screen pixels, seconds
//   pinch 960,540 200 -> 400 0.4     # centre, finger distance from -> to, seconds
//   scroll Canvas/Text/View 0,-3     # the wheel three steps down over an object (or X,Y),
//                                    # optionally spread over SECONDS as a touchpad does
//   gyro 0 30 0                      # attitude as Euler degrees
//   accel 0 0 -1                     # acceleration in g (lying flat, face up)
//   gps 45.0021 3.1234               # latitude longitude; `gps off` stops the service
//   battery 0.57 charging
//   network wifi                     # wifi | mobile | none
//   screenshot out/plan.png          # only where the backend draws
//   expect-log "Upload successful."             # also: error lines with this text are expected
//   expect-active Canvas/TextPanel true
//   expect-visible Canvas/Panel false           # inactive, or faded out by its canvas groups
//   expect-shown "Site map"                     # some label on screen shows it (expect-not-shown)
//   expect-on-top Canvas/Panel/Close            # a tap at its centre reaches it first
//   log-texts                                   # every text on screen, with its path (log-hits X,Y)
//   expect-scene SCENE_PLAN
//   quit
//
// Each line names a command of the one table (platform/engine/tour_commands.h):
// the tour's own lines above are added by Tour::addCommands, the engine's
// libraries and the app add theirs (tags, audio, video, ...) next to the code
// they read.
//
// A tour also fails when the visit logged an error line (broken content, a
// missing file) that no `expect-log` line of the script names: QA tours catch
// content that only says it is broken in the log.

#include "platform/headless/scripted_input.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Plays a tour one frame at a time, so that any backend's frame loop can
// drive it: call advance() before every frame until it says Done or Failed.
class TourPlayer {
public:
    enum class State { Running, Done, Failed };

    TourPlayer(const std::string& text, std::string source, ScriptedInput& input);
    // Runs the script's lines up to the next one that needs frames to pass.
    State advance();
    // A line wants a screenshot of the frame about to be drawn: the backend
    // takes it after drawing and clears it. Empty when none.
    std::string pendingScreenshot;

private:
    bool runLine(const std::string& line, std::string& error);
    State finish();  // the end: Done, or Failed on an error line nobody expected
    std::vector<std::string> lines_;
    std::string source_;
    ScriptedInput& input_;
    std::vector<std::string> expected_;  // the texts of the script's expect-log lines
    std::size_t next_ = 0;
    int waitFrames_ = 0;
    bool waitIdle_ = false;
    std::function<bool(std::string&)> check_;  // runs once the frames have passed
    State state_ = State::Running;
};

class Tour {
public:
    // Adds the tour's own lines to the table: the scene, waits, gestures and
    // sensors (tour_input_commands.cpp), what the visitor sees
    // (tour_screen_commands.cpp), objects, the log and the scene
    // (tour_scene_commands.cpp). A tour player adds them when it starts.
    static void addCommands();

    // Plays a whole script on the running engine, headless: one engine frame
    // of 1/60 s per step. False on the first failed expectation or bad line
    // (logged with the file and line).
    static bool runFile(const std::string& path, ScriptedInput& input);
    static bool runText(const std::string& text, const std::string& source, ScriptedInput& input);
    static bool readFile(const std::string& path, std::string& text);

    // The texts of a script's `expect-log` lines.
    static std::vector<std::string> expectedLogs(const std::string& text);
    // The first captured error line that none of `expected` is part of (the
    // tour's own failure lines aside); empty when there is none.
    static std::string unexpectedError(const std::vector<std::string>& expected);
    // False, with one error line naming the script, when the captured log
    // holds an error that the script does not expect.
    static bool checkErrors(const std::string& text, const std::string& source);

    // Splits a line into words; "quoted text" is one word.
    static std::vector<std::string> split(const std::string& line);

    // Installs a location provider that the gps lines feed.
    static void installHeadlessSensors();

    static constexpr float kFrameRate = 60;
    // What starts the tour's own lines in the log: the echo of each line of the
    // script, and what log-texts and log-hits write.
    static constexpr std::string_view kEcho = "tour> ";
};

}  // namespace engine
