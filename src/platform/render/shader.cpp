/*
 * Turns a ShaderDescriptor into a linked GL program. build() compiles both stages through
 * compile(), links them, and then looks up each uniform name once, storing its location under the
 * same index. Any failure is logged and leaves the program at 0 with the locations at -1, which
 * use() and valid() rely on.
 */
#include "platform/render/shader.h"

#include "platform/engine/log.h"

#include <string>

namespace engine::render {

namespace {

GLuint compile(GLenum stage, std::string_view name, std::string_view body) {
    std::string source = kGlslHeader;
    source.append(body);
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one character, so the buffer is never empty when the driver reports no log.
        std::string msg(static_cast<size_t>(len > 0 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, msg.data());
        log::error("render: shader " + std::string(name) +
                   (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + " does not compile: " + msg);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::build(const ShaderDescriptor& d) {
    if (program_) glDeleteProgram(program_);
    program_ = 0;
    // Reset together with the program, so a failed rebuild cannot leave locations from the old
    // one.
    locations_ = filled();
    // Checked before any GL object exists; the lookup loop below writes one entry of the fixed
    // array per name.
    if (d.uniforms.size() > kMaxUniforms) {
        log::error("render: shader " + std::string(d.name) + " names more uniforms than a program holds");
        return false;
    }
    GLuint vs = compile(GL_VERTEX_SHADER, d.name, d.vertex);
    GLuint fs = compile(GL_FRAGMENT_SHADER, d.name, d.fragment);
    // Tested after both compiles, so one build logs the errors of both stages; the stage that did
    // compile is freed here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion and go away with the program, which covers the
    // failed link below too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string msg(static_cast<size_t>(len > 0 ? len : 1), '\0');
        glGetProgramInfoLog(p, len, nullptr, msg.data());
        log::error("render: shader " + std::string(d.name) + " does not link: " + msg);
        glDeleteProgram(p);
        return false;
    }
    program_ = p;
    for (std::size_t i = 0; i < d.uniforms.size(); ++i)
        locations_[i] = glGetUniformLocation(p, d.uniforms[i]);
    return true;
}

void ShaderProgram::use() const {
    if (program_) glUseProgram(program_);
}

}  // namespace engine::render
