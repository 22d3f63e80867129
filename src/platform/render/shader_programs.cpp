/*
 * Holds the descriptors of the built-in programs, pairing GLSL sources with uniform names. Each
 * accessor builds its descriptor in a function-local static on first call, so the references,
 * spans and pointers handed out stay valid between calls. builtinPrograms() gathers the others'
 * results by address instead of copying them.
 */
#include "platform/render/shader_programs.h"

#include "platform/render/glsl_sources.h"

#include <array>

namespace engine::render {

namespace {

// Ties a name list to its slot enum: Count equals the number of slots before it, so a missing or
// extra name stops the build. Order is not checked; swapping two names would compile and set the
// wrong uniforms.
template <class Slot, std::size_t N>
constexpr std::span<const char* const> slots(const std::array<const char*, N>& names) {
    static_assert(N == static_cast<std::size_t>(Slot::Count), "one name per slot");
    return names;
}

constexpr std::array<const char*, 5> kSkyUniforms = {"uView", "uProj", "uBlend", "uFace1", "uFace2"};
constexpr std::array<const char*, 8> kMeshUniforms = {"uMvp",   "uModel", "uTex1", "uTex2",
                                                      "uBlend", "uColor", "uLit",  "uLightDir"};
// One list serves the five UI programs, so a slot means the same uniform in each of them.
constexpr std::array<const char*, 4> kUiUniforms = {"uMvp", "uTex", "uTex2", "uBlend2"};

}  // namespace

const ShaderDescriptor& skyProgram() {
    static const ShaderDescriptor d{"sky", glsl::sky_vertex, glsl::sky_fragment,
                                    slots<SkyUniform>(kSkyUniforms)};
    return d;
}

const ShaderDescriptor& meshProgram() {
    static const ShaderDescriptor d{"mesh", glsl::mesh_vertex, glsl::mesh_fragment,
                                    slots<MeshUniform>(kMeshUniforms)};
    return d;
}

// Position selects the program: BatchKind::Glyph is 2 and so is the glyph entry. A new kind needs
// its entry at the matching place.
std::span<const ShaderDescriptor> uiPrograms() {
    static const std::array<ShaderDescriptor, 5> d = {{
        {"ui solid", glsl::ui_vertex, glsl::ui_solid_fragment, slots<UiUniform>(kUiUniforms)},
        {"ui textured", glsl::ui_vertex, glsl::ui_textured_fragment, slots<UiUniform>(kUiUniforms)},
        {"ui glyph", glsl::ui_vertex, glsl::ui_glyph_fragment, slots<UiUniform>(kUiUniforms)},
        {"ui cross-fade", glsl::ui_vertex, glsl::ui_cross_fade_fragment, slots<UiUniform>(kUiUniforms)},
        {"ui mask", glsl::ui_vertex, glsl::ui_mask_fragment, slots<UiUniform>(kUiUniforms)},
    }};
    return d;
}

std::span<const ShaderDescriptor* const> builtinPrograms() {
    static const std::array<const ShaderDescriptor*, 7> all = {
        &skyProgram(),    &meshProgram(),   &uiPrograms()[0], &uiPrograms()[1],
        &uiPrograms()[2], &uiPrograms()[3], &uiPrograms()[4]};
    return all;
}

}  // namespace engine::render
