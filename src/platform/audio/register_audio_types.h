#pragma once

namespace engine {
// Registers the audio component types (AudioSource) with the registry. Safe to
// call more than once.
void registerAudioTypes();
}  // namespace engine
