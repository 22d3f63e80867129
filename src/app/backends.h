#pragma once
// The ways of running the guide: headless (tours) and in a desktop window.

#include "app/app.h"

#include <string>

namespace vestige {

// Plays a tour at a fixed 60 Hz clock; 0 when every expectation held.
int runTourHeadless(const StartOptions& options, const std::string& script);
int runTourWindowed(const StartOptions& options, const std::string& script);
// Opens the first scene in a window and runs until the window closes; when no
// window can be opened it says so and returns engine::desktop::kExitNoDisplay.
int runWindowed(const StartOptions& options, bool fullScreen);
bool displayAvailable();

}  // namespace vestige
