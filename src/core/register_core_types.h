#pragma once

// Registers the component types of the application core (tag store, tag-reactive
// components, shared globals, scene flow, UI fades) with the engine's registry,
// after the engine's and the UI's own types. Safe to call more than once.
void registerCoreTypes();
