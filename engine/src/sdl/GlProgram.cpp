/*
 * Compiles two shader stages, links them and keeps the program name only when all of it worked;
 * each failure deletes what was made so far and leaves the log in the error string. Uniform asks
 * GL for a location at the first request and answers from its map afterwards, so it is of use only
 * after a successful Build.
 */
#include "sdl/GlProgram.h"

#include <vector>

namespace Engine::Sdl {

namespace {

GLuint CompileStage(GLenum stage, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one byte, so the log is a terminated string even when the driver reports none.
        std::vector<char> log(size_t(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (m_nProgram) {
        glDeleteProgram(m_nProgram);
    }
}

bool GlProgram::Build(const std::string& vertex, const std::string& fragment, std::string& error) {
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, error);
    if (!vs) {
        return false;
    }
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        // No program owns the vertex stage yet, so it has to be deleted here.
        glDeleteShader(vs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion and go when the program does, so this serves a
    // good link and a failed one alike.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(program);
        return false;
    }
    m_nProgram = program;
    return true;
}

GLint GlProgram::Uniform(const char* name) {
    auto it = m_Uniforms.find(name);
    if (it == m_Uniforms.end()) {
        // A location of -1 is stored too, so an absent name isn't looked up again.
        it = m_Uniforms.emplace(name, glGetUniformLocation(m_nProgram, name)).first;
    }
    return it->second;
}

}  // namespace Engine::Sdl
