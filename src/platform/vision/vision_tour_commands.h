#pragma once

namespace engine {
// Adds the tour line that sets the AR scene's camera (camera-file) to the tour's table.
void addVisionTourCommands();
}  // namespace engine
