#pragma once
// The shaders materials can name, and how this renderer draws each. Materials
// name them (in .mat files or in code); registerBuiltinShaders() makes them
// known to engine::Shaders, so content lookups by name succeed. Drawing reads
// a material's descriptor (materialShader()), found once per shader object,
// never by comparing names on every draw.

#include <memory>
#include <span>
#include <string_view>

namespace engine {
class Material;
class Shader;
}  // namespace engine

namespace engine::render {

// Six-sided sky with two slot sets: "_Blend", "_FrontTex1" … "_DownTex1",
// "_FrontTex2" … "_DownTex2"; faces front, left, back, right, up, down.
inline constexpr const char* kSkyBlendShader = "Skybox/6 Sided Blend";
// One slot set: "_FrontTex" … "_DownTex" (and "_Tint").
inline constexpr const char* kSkyShader = "Skybox/6 Sided";
// Cross-fade of "_MainTex" (at "_Blend" 0) to "_Texture2" (at 1), unlit.
inline constexpr const char* kMapSwitcherShader = "Unlit/MapSwitcher";
// "_MainTex" times "_Color", unlit.
inline constexpr const char* kUnlitTextureShader = "Unlit/Texture";
inline constexpr const char* kUnlitColorShader = "Unlit/Color";
inline constexpr const char* kUnlitTransparentShader = "Unlit/Transparent";
// "_MainTex" times "_Color" with one light from over the viewer's shoulder.
inline constexpr const char* kStandardShader = "Standard";
// The UI's own material: sprite texture times the graphic's colour.
inline constexpr const char* kUiDefaultShader = "UI/Default";

struct ShaderTraits {
    std::string_view name;
    int queue = 2000;        // background 1000, geometry 2000, transparent 3000
    bool blendSky = false;   // a sky with two slot sets mixed by "_Blend"
    bool crossFade = false;  // "_MainTex" cross-faded to "_Texture2" by "_Blend"
    bool lit = true;         // meshes get the light
};

// The built-in shaders, in the order of the table above.
std::span<const ShaderTraits> builtinShaders();

// How a material draws: its shader's traits (a shader the renderer does not
// know draws lit, unless its name starts with "Unlit/" or "UI/"); a material
// without a shader, or none at all, draws as Standard.
const ShaderTraits& materialShader(const Material* material);

// Safe to call more than once; needs no GL context.
void registerBuiltinShaders();

}  // namespace engine::render
