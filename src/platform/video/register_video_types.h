#pragma once

namespace engine {
// Registers the video component types (VideoPlayer) with the registry. Safe to
// call more than once.
void registerVideoTypes();
}  // namespace engine
