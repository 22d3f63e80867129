#pragma once
// A linked GLSL program with a cache of uniform locations.

#include "platform/render/gl.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::render {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles both stages (kGlslHeader is prepended) and links them. On failure
    // logs the driver's message with `name` and returns false; the program then
    // stays unusable and use() does nothing.
    bool build(std::string_view name, std::string_view vertexSource,
               std::string_view fragmentSource);
    bool valid() const { return program_ != 0; }
    void use() const;
    GLint uniform(const char* name);
    GLuint id() const { return program_; }

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine::render
