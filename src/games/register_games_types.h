#pragma once

// Registers the games' component types (and the media, content and core types
// they build on); safe to call more than once.
void registerGamesTypes();
