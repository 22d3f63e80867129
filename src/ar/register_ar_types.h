#pragma once
// Registers the AR scene's component types (and everything they build on) and
// hands the panorama's AR picto the way into the recognition scene.
void registerArTypes();
