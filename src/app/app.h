#pragma once
// Start-up shared by every way of running the guide: settings, folders, the log
// file, the component types, the asset resolver and the first scene.

#include <string>

namespace vestige {

struct StartOptions {
    std::string contentDir;
    std::string dataDir;
    std::string settingsFile;
    std::string scene;       // empty: the content's first scene
    std::string cameraFile;  // a picture or video shown as the camera; empty: the device's
    // A recorded walk (GPX or CSV) to replay as the visitor's position in a
    // window; empty: read gpsd (setting gpsd_server).
    std::string gpsTrack;
    // Demo and tours are no real visits: unless a data folder is given (option,
    // settings file or environment), their statistics and log go to a fresh
    // temporary folder that is removed when the program ends.
    bool throwawayData = false;
    // The headset build (startHeadset).
    bool headset = false;
};

// Applies the options to the settings and prepares the folders; false (with a
// log line) when the content folder is missing.
bool configure(const StartOptions& options);
// Removes the temporary data folder configure() made, if any; main() runs it
// when the program ends, however it ends.
void removeThrowawayData();

// The headset build's first scene: the long-lived objects and the headset
// display; its scene loader opens "VR menu".
inline constexpr const char* kHeadsetStartScene = "SCENE_CASQUE";
// Makes the run the headset build (Data360Manager::gearBuild, set when the
// run starts) and, unless a scene is asked for, starts it on the headset's
// scenes.
void startHeadset(StartOptions& options);

// Registers every component type of the engine and the app.
void registerAllTypes();
// Where every run begins: registers the types, puts every run-wide value at
// its start value (engine::RunState::reset) and makes it the headset build
// when the options say so.
void startRun(const StartOptions& options);

// The scene the content opens with: --scene, else the first name listed in
// scenes/scenes.txt of the content folder, else "SCENE_ACCUEIL".
std::string firstScene(const StartOptions& options);

// Adds every tour command to the table (platform/engine/tour_commands.h): the
// tour's own lines and those of each library and subsystem that has some, each
// added by its own `add…TourCommands()`, next to the code it reads.
void addTourCommands();

}  // namespace vestige
