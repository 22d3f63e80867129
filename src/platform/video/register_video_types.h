#pragma once

namespace engine {
// Registers the video component types (VideoPlayer, VideoImage) with the registry and the
// video clip asset type with the asset library. Safe to call more than once.
void registerVideoTypes();
}  // namespace engine
