#pragma once

namespace engine {
// Adds the fields that hold assets to the engine's own types (a camera's sky
// material). Call after registerEngineTypes(); safe to call more than once.
void registerAssetTypes();
}  // namespace engine
