#pragma once
// The renderer's own GLSL programs as descriptors (sources from shaders/,
// embedded by the build) with one slot enum each. The passes build them once
// and set uniforms by slot.

#include "platform/render/shader.h"

#include <span>

namespace engine::render {

enum class SkyUniform { View, Proj, Blend, Face1, Face2, Count };
enum class MeshUniform { Mvp, Model, Tex1, Tex2, Blend, Color, Lit, LightDir, Count };
// Shared by the UI programs; a program that has no use for a slot reads -1.
enum class UiUniform { Mvp, Tex, Tex2, Blend2, Count };

const ShaderDescriptor& skyProgram();
const ShaderDescriptor& meshProgram();
// One program per kind of UI drawing, in BatchKind order: solid, textured,
// glyph, cross-fade, mask shape.
std::span<const ShaderDescriptor> uiPrograms();

// Every built-in program, for tests that check the descriptors against what
// the driver linked.
std::span<const ShaderDescriptor* const> builtinPrograms();

}  // namespace engine::render
