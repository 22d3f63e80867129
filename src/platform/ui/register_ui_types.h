#pragma once

namespace engine {
// Registers the UI component types (Canvas, Image, Button, Animator, ...) with
// the registry. Safe to call more than once.
void registerUiTypes();
}  // namespace engine
