#pragma once

// Registers the panorama viewer's component types with the engine's registry.
// Safe to call more than once.
void registerPanoramaTypes();
