#pragma once
// Tour scripts: a scripted visit, for QA and end-to-end tests.
//
//   scene SCENE_ACCUEIL
//   wait 1
//   tap Canvas/Flags/FR              # centre of the UI object at this path
//   tap 960,540                      # or a screen point
//   drag 960,540 -> 700,540 0.5      # screen pixels, seconds
//   pinch 960,540 200 -> 400 0.4     # centre, finger distance from -> to, seconds
//   gyro 0 30 0                      # attitude as Euler degrees
//   gps 45.0021 3.1234               # latitude longitude; `gps off` stops the service
//   battery 0.57 charging
//   network wifi                     # wifi | mobile | none
//   screenshot out/plan.png          # only where the backend draws
//   expect-log "Upload successful."
//   expect-active Canvas/TextPanel true
//   expect-scene SCENE_PLAN
//   quit
//
// The app adds its own commands (tags, texts, animator triggers) with addCommand.

#include "platform/headless/scripted_input.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Tour {
public:
    // What the backend running the tour offers.
    struct Host {
        std::function<void(int)> frames;                       // run n frames
        ScriptedInput* input = nullptr;                        // where gestures go
        std::function<bool(const std::string&)> screenshot;    // null: ignored
        float frameRate = 60;
    };

    // A command gets its arguments (quotes removed) and returns false with a
    // message when an expectation fails.
    using Command = std::function<bool(const std::vector<std::string>& args, std::string& error)>;
    static void addCommand(const std::string& name, Command command);

    // Runs a script file; false on the first failed expectation or bad line
    // (which is logged with the file and line).
    static bool runFile(const std::string& path, Host& host);
    static bool runText(const std::string& text, const std::string& source, Host& host);

    // Splits a line into words; "quoted text" is one word.
    static std::vector<std::string> split(const std::string& line);

    // Installs a location provider that the gps lines feed.
    static void installHeadlessSensors();

private:
    static std::map<std::string, Command>& commands();
};

}  // namespace engine
