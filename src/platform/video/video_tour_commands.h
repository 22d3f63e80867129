#pragma once

namespace engine {
// Adds the tour lines that read a video player (expect-video, expect-subtitle) to the tour's table.
void addVideoTourCommands();
}  // namespace engine
