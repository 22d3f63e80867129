#pragma once
// Registers the scale-model viewer's component types and plugs the viewer into
// the panorama's 3D-object picto. Safe to call more than once.
void registerModelTypes();
