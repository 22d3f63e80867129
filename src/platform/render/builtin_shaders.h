#pragma once
// Names of the shaders the renderer draws itself. Materials name them (in .mat
// files or in code) and get this renderer's drawing; registerBuiltinShaders()
// makes them known to engine::Shaders, so content lookups by name succeed.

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

// Safe to call more than once; needs no GL context.
void registerBuiltinShaders();

}  // namespace engine::render
