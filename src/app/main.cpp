// The vestige command line:
//   vestige run  [--content DIR] [--scene NAME] [--data-dir DIR] [--settings FILE] [--fullscreen] [--headset]
//                [--gps-track FILE]
//   vestige tour [--content DIR] [--data-dir DIR] [--settings FILE] [--window] [--headset] SCRIPT
//   vestige tour --list-commands              the lines a tour script may hold
//   (run and tour: --camera-file FILE, a picture or video in place of the AR scene's camera)
//   vestige demo [--headless] [--headset]   the demo site shipped with the sources
//   vestige types [--markdown]              the component types, fields, operations and tour
//                                           commands scenes and tours may use
//   vestige new DIR                         a small working site to start from
//   vestige check [--werror] DIR           a content folder checked without running it
// --headset is the headset build: gaze instead of touch, one image per eye,
// starting on the headset menu.
// A tour or the demo keeps its statistics and log in a temporary folder, removed
// at exit, unless a data folder is given.
#include "app/app.h"
#include "app/backends.h"

#include "platform/desktop/run.h"
#include "tools/check.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/engine/tour_commands.h"
#include "tools/new_site.h"
#include "tools/types_reference.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

void addCommon(CLI::App& cmd, vestige::StartOptions& o) {
    cmd.add_option("--content", o.contentDir, "Content folder (read-only)");
    cmd.add_option("--data-dir", o.dataDir, "Folder for statistics and the log file");
    cmd.add_option("--settings", o.settingsFile, "Deployment settings file (key = value lines)");
    cmd.add_option("--camera-file", o.cameraFile, "Picture or video shown as the camera of the AR scene");
}

// The demo site next to the executable's build tree or the sources.
std::string demoContent() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
        if (fs::is_directory(p / "site/demo-content/scenes", ec)) return (p / "site/demo-content").string();
        if (fs::is_directory(p / "site/demo/scenes", ec)) return (p / "site/demo").string();
    }
    return {};
}

// Every command of the tour table with its forms and its line of help.
void printTourCommands() {
    vestige::addTourCommands();
    vestige::tools::writeTourCommands(std::cout, vestige::tools::Format::Text);
}

}  // namespace

int main(int argc, char** argv) {
    // Every return below leaves through here: a tour's temporary data folder goes.
    struct RemoveThrowawayData {
        ~RemoveThrowawayData() { vestige::removeThrowawayData(); }
    } removeAtEnd;
    CLI::App app{"vestige: a visitor guide for a heritage site"};
    app.require_subcommand(1);

    vestige::StartOptions runOpts;
    bool fullscreen = false;
    auto* run = app.add_subcommand("run", "Open the guide on a content folder");
    addCommon(*run, runOpts);
    run->add_option("--scene", runOpts.scene, "Scene to open first");
    run->add_flag("--fullscreen", fullscreen, "Full screen window");
    bool runHeadset = false;
    run->add_flag("--headset", runHeadset, "Headset build: gaze pointer, stereo, the headset menu first");
    run->add_option("--gps-track", runOpts.gpsTrack,
                    "Replay this recorded walk (GPX, or CSV lines time,latitude,longitude) as the visitor's "
                    "position instead of reading gpsd");

    vestige::StartOptions tourOpts;
    std::string script;
    bool window = false;
    auto* tour = app.add_subcommand("tour", "Play a tour script and print its log");
    addCommon(*tour, tourOpts);
    tour->add_option("--scene", tourOpts.scene, "Scene to open before the script runs");
    tour->add_flag("--window", window, "Play it in a real window (screenshots work)");
    tour->add_option("script", script, "Tour script")->required();
    bool tourHeadset = false;
    tour->add_flag("--headset", tourHeadset,
                   "Headset build (the script's scene lines still choose the scenes)");
    tour->add_flag_callback(
        "--list-commands",
        [] {
            printTourCommands();
            throw CLI::Success();
        },
        "Print the commands a tour script may use (docs/tours.md tells more), and stop");

    bool headless = false;
    vestige::StartOptions demoOpts;
    auto* demo = app.add_subcommand("demo", "Open the demo site (a headless tour when there is no display)");
    demo->add_option("--data-dir", demoOpts.dataDir, "Folder for statistics and the log file");
    demo->add_flag("--headless", headless, "Play the demo tour headless");
    bool demoHeadset = false;
    demo->add_flag("--headset", demoHeadset,
                   "The headset build of the demo (its headset tour when headless)");

    bool markdown = false;
    auto* types = app.add_subcommand(
        "types", "Print every component type with its fields and operations, and the tour commands");
    types->add_flag("--markdown", markdown, "As Markdown (docs/components.md)");

    std::string newDir;
    auto* newCmd = app.add_subcommand("new", "Write a small working site to start a content folder from");
    newCmd->add_option("dir", newDir, "Folder to write it in (new or empty)")->required();

    std::string checkDir;
    bool werror = false;
    auto* check = app.add_subcommand(
        "check", "Check a content folder without running it; findings print as file:line: error: ...");
    check->add_option("dir", checkDir, "Content folder")->required();
    check->add_flag("--werror", werror, "Warnings count as errors (non-zero exit)");

    CLI11_PARSE(app, argc, argv);

    if (*check) return vestige::tools::runCheck(checkDir, werror, std::cout);

    if (*newCmd) return vestige::tools::newSite(newDir, std::cout, std::cerr);

    if (*types) {
        vestige::registerAllTypes();
        vestige::addTourCommands();
        vestige::tools::writeTypes(
            std::cout, markdown ? vestige::tools::Format::Markdown : vestige::tools::Format::Text);
        return std::cout.good() ? 0 : 1;
    }

    if (*run) {
        if (runHeadset) vestige::startHeadset(runOpts);
        if (!vestige::configure(runOpts)) return 2;
        return vestige::runWindowed(runOpts, fullscreen);
    }
    if (*tour) {
        tourOpts.throwawayData = true;
        // A tour opens its own scenes: the flag only makes it the headset build.
        if (tourHeadset) {
            const std::string scene = tourOpts.scene;
            vestige::startHeadset(tourOpts);
            tourOpts.scene = scene;
        }
        if (!vestige::configure(tourOpts)) return 2;
        return window ? vestige::runTourWindowed(tourOpts, script)
                      : vestige::runTourHeadless(tourOpts, script);
    }
    demoOpts.contentDir = demoContent();
    if (demoOpts.contentDir.empty()) {
        engine::log::error("The demo site was not found next to this program");
        return 2;
    }
    demoOpts.throwawayData = true;
    if (demoHeadset) vestige::startHeadset(demoOpts);
    if (!vestige::configure(demoOpts)) return 2;
    const std::string demoTour =
        demoOpts.contentDir + (demoHeadset ? "/tours/headset.tour" : "/tours/first-visit.tour");
    if (!headless && vestige::displayAvailable()) {
        // The demo walks its own track: no GPS receiver needed.
        demoOpts.gpsTrack = demoOpts.contentDir + "/gps/demo-walk.gpx";
        const int code = vestige::runWindowed(demoOpts, false);
        if (code != engine::desktop::kExitNoDisplay) return code;
    }
    if (!headless) std::cerr << "No display: playing the demo tour headless instead.\n";
    return vestige::runTourHeadless(demoOpts, demoTour);
}
