#pragma once

// Registers the headset mode's component types (and the panorama types they
// build on); safe to call more than once.
void registerHeadsetTypes();
