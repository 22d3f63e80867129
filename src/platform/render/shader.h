#pragma once
// A linked GLSL program built from a descriptor: the program's name (for log
// lines), its two stages, and the names of its uniforms in the order of the
// program's slot enum. The locations are resolved once, at link; drawing reads
// them by slot, never by name:
//
//   enum class SkyUniform { View, Proj, Blend, Set1, Set2, Count };
//   glUniform1f(program.location(SkyUniform::Blend), blend);
//
// A uniform the linked program does not have (a typo, or one the compiler
// dropped as unused) reads as -1, which OpenGL ignores.

#include "platform/render/gl.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace engine::render {

struct ShaderDescriptor {
    std::string_view name;
    std::string_view vertex;  // without the version line (kGlslHeader is prepended)
    std::string_view fragment;
    std::span<const char* const> uniforms;  // indexed by the program's slot enum
};

class ShaderProgram {
public:
    static constexpr std::size_t kMaxUniforms = 16;

    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles both stages and links them, then resolves every uniform slot.
    // On failure logs the driver's message with the program's name and returns
    // false; the program then stays unusable and use() does nothing.
    bool build(const ShaderDescriptor& descriptor);
    bool valid() const { return program_ != 0; }
    void use() const;
    GLuint id() const { return program_; }

    template <class Slot>
    GLint location(Slot slot) const {
        return locationAt(static_cast<std::size_t>(slot));
    }
    GLint locationAt(std::size_t slot) const { return slot < kMaxUniforms ? locations_[slot] : -1; }

private:
    GLuint program_ = 0;
    std::array<GLint, kMaxUniforms> locations_ = filled();
    static constexpr std::array<GLint, kMaxUniforms> filled() {
        std::array<GLint, kMaxUniforms> a{};
        a.fill(-1);
        return a;
    }
};

}  // namespace engine::render
