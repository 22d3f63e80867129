#pragma once
// The renderer's only window onto OpenGL. Everything here stays inside what
// OpenGL ES 3.0 also offers (no geometry shaders, no glMapBuffer ranges beyond
// ES, no fixed function), so the desktop build and a tablet build share it; the
// shader sources start with kGlslHeader, the one line a port swaps.

#include <epoxy/gl.h>

namespace engine::render {

// "#version 300 es\nprecision highp float;\n" on OpenGL ES.
inline constexpr const char* kGlslHeader = "#version 330 core\n";

}  // namespace engine::render
