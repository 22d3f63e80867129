#pragma once

namespace engine {
// Adds the tour line that reads an audio source (expect-audio) to the tour's table.
void addAudioTourCommands();
}  // namespace engine
