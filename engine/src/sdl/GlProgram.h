#pragma once
// A linked GLSL program from its two stages, with its uniform locations looked up once each.
#include <string>
#include <unordered_map>

#include "sdl/Gl.h"

namespace Engine::Sdl {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with the compiler's log in `error`.
    bool Build(const std::string& vertex, const std::string& fragment, std::string& error);
    GLuint GetName() const { return m_nProgram; }
    // -1 when the program has no such uniform.
    GLint Uniform(const char* name);

private:
    GLuint m_nProgram = 0;
    std::unordered_map<std::string, GLint> m_Uniforms;
};

}  // namespace Engine::Sdl
