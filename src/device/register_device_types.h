#pragma once

// Registers the device controls' component types (and the types they build
// on); safe to call more than once.
void registerDeviceTypes();
