#pragma once

// Registers the site map's component types (and the panorama types they build
// on); safe to call more than once.
void registerMapTypes();
