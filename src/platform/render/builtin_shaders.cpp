/*
 * Keeps the drawing traits of the built-in shaders in one table, which serves both to register
 * their names and queues and to tell the renderer how a material draws. A material's shader is
 * looked up by name the first time it is seen, and the result is kept per shader object for later
 * draws.
 */
#include "platform/render/builtin_shaders.h"

#include "platform/assets/material.h"
#include "platform/assets/shader.h"

#include <array>
#include <string>
#include <unordered_map>

namespace engine::render {

namespace {

constexpr std::array<ShaderTraits, 8> kBuiltins = {{
    {kSkyBlendShader, 1000, true, false, true},
    {kSkyShader, 1000, false, false, true},
    {kMapSwitcherShader, 2000, false, true, false},
    {kUnlitTextureShader, 2000, false, false, false},
    {kUnlitColorShader, 2000, false, false, false},
    {kStandardShader, 2000, false, false, true},
    {kUnlitTransparentShader, 3000, false, false, false},
    {kUiDefaultShader, 3000, false, false, false},
}};

// The index is positional: row 5 must stay the kStandardShader row, so adding or moving rows above
// it means changing this number.
const ShaderTraits& standard() { return kBuiltins[5]; }

ShaderTraits traitsByName(const std::string& name) {
    for (const ShaderTraits& t : kBuiltins)
        if (t.name == name) return t;
    // The name stays empty because it is a view and must not point into the caller's string. The
    // queue stays at its default of 2000.
    ShaderTraits other;
    other.lit = name.rfind("Unlit/", 0) != 0 && name.rfind("UI/", 0) != 0;
    return other;
}

}  // namespace

std::span<const ShaderTraits> builtinShaders() { return kBuiltins; }

const ShaderTraits& materialShader(const Material* material) {
    if (!material || !material->shader()) return standard();
    const std::shared_ptr<const Shader>& shader = material->shader();
    // By shader object; the owner check tells a shader apart from a later one
    // at the same address (after Shaders::clear()).
    struct Entry {
        std::weak_ptr<const Shader> shader;
        ShaderTraits traits;
    };
    static std::unordered_map<const Shader*, Entry> known;
    auto it = known.find(shader.get());
    // Neither owner ordering before the other means both share one control block, a test that also
    // works once the stored shader has expired.
    if (it != known.end() && !it->second.shader.owner_before(shader) &&
        !shader.owner_before(it->second.shader))
        return it->second.traits;
    Entry e{shader, traitsByName(shader->name())};
    return (known[shader.get()] = std::move(e)).traits;
}

void registerBuiltinShaders() {
    for (const ShaderTraits& t : kBuiltins) Shaders::registerShader(std::string(t.name), t.queue);
}

}  // namespace engine::render
