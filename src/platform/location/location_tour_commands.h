#pragma once

namespace engine {
// Adds the tour line that walks a recorded track (gps-track) to the tour's table.
void addLocationTourCommands();
}  // namespace engine
