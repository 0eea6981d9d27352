/*
 * Collects 2D quads as triangles and draws those that share a state with one OpenGL call. Init
 * must succeed first, with a context current. After that, SetState chooses the target, texture and
 * blending for the quads that AddQuad appends. A change of state flushes what has gathered, so
 * drawing order is kept. The last quads wait in memory until another change or an explicit Flush.
 */
#include "sdl/Gl2DBatch.h"

#include <cstddef>

namespace Engine::Sdl {

namespace {

// COLOUR becomes smooth or flat through the text that Init puts in front, which also carries the
// version line because GLSL wants it first.
const char* const kVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec4 aColour;
uniform vec2 uTargetSize;
out vec2 vTexCoord;
COLOUR out vec4 vColour;
void main() {
    // Target pixels (y down) onto the framebuffer with the target's top line at row 0.
    gl_Position = vec4(aPosition / uTargetSize * 2.0 - 1.0, 0.0, 1.0);
    vTexCoord = aTexCoord;
    vColour = aColour;
}
)";

// The general program adds a zero uniform: it keeps the renderer off its fast path for simple 2D
// quads, whose stepping of scaled texture coordinates lands a few levels away from the general
// path's smooth sampling. The copy program is for quads that put texels one to one on pixels,
// where both paths give the same pixels; its colour is flat (each quad has one colour), which that
// fast path needs.
const char* const kFragmentShader = R"(
uniform sampler2D uTexture;
in vec2 vTexCoord;
COLOUR in vec4 vColour;
layout(location = 0) out vec4 oColour;
#ifdef GENERAL
uniform vec4 uZero;
#endif
void main() {
    oColour = texture(uTexture, vTexCoord) * vColour;
#ifdef GENERAL
    oColour += uZero;
#endif
}
)";

// A bound sampler overrides the texture's own filter and wrap settings, so one texture can be
// drawn with either filter. Clamping keeps the opposite edge from bleeding in.
GLuint MakeSampler(GLint filter) {
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return sampler;
}

}  // namespace

// Clip rectangles count only when clipping is on; a leftover rectangle then causes no needless
// flush.
bool Gl2DState::operator==(const Gl2DState& o) const {
    return framebuffer == o.framebuffer && width == o.width && height == o.height && texture == o.texture &&
           nearest == o.nearest && exact == o.exact && blendMode == o.blendMode && hasClip == o.hasClip &&
           (!hasClip || (clip.x == o.clip.x && clip.y == o.clip.y && clip.w == o.clip.w && clip.h == o.clip.h));
}

Gl2DBatch::~Gl2DBatch() {
    glDeleteSamplers(1, &m_nLinear);
    glDeleteSamplers(1, &m_nNearest);
    glDeleteTextures(1, &m_nWhite);
    glDeleteBuffers(1, &m_nVbo);
    glDeleteVertexArrays(1, &m_nVao);
}

bool Gl2DBatch::Init(std::string& error) {
    const std::string general = "#version 330 core\n#define COLOUR smooth\n#define GENERAL\n";
    const std::string copy = "#version 330 core\n#define COLOUR flat\n";
    if (!m_Program.Build(general + kVertexShader, general + kFragmentShader, error) ||
        !m_CopyProgram.Build(copy + kVertexShader, copy + kFragmentShader, error)) {
        return false;
    }
    glGenVertexArrays(1, &m_nVao);
    glGenBuffers(1, &m_nVbo);
    glBindVertexArray(m_nVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_nVbo);
    glEnableVertexAttribArray(0);
    // The vertex array records this layout together with the buffer bound now, so the buffer has
    // to be bound first.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // Normalising turns the bytes 0 to 255 into 0.0 to 1.0 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);

    // Stands in when a state has no texture: sampling it gives 1 in every channel, which leaves
    // the vertex colour as it is.
    const u8 white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_nWhite);
    glBindTexture(GL_TEXTURE_2D, m_nWhite);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    m_nLinear = MakeSampler(GL_LINEAR);
    m_nNearest = MakeSampler(GL_NEAREST);
    return true;
}

void Gl2DBatch::SetState(const Gl2DState& state) {
    if (!(state == m_State)) {
        // Must run before the new state is stored, since the waiting quads belong to the old one.
        Flush();
        m_State = state;
    }
}

void Gl2DBatch::AddQuad(const std::array<cPointF, 4>& corners, const std::array<cPointF, 4>& uv,
                        const std::array<cArgbColor, 4>& colors) {
    // The triangles 0-1-2 and 2-1-3 share the edge from 1 to 2, so corners are expected row by
    // row, not going round the quad.
    static constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
    // Flat colour takes a single vertex's value per triangle, so one quad with differing corners
    // moves its whole batch to the general program.
    if (!(colors[0] == colors[1] && colors[0] == colors[2] && colors[0] == colors[3])) {
        m_bShaded = true;
    }
    for (int i : kOrder) {
        const cArgbColor& c = colors[size_t(i)];
        m_Vertices.push_back({corners[size_t(i)].x, corners[size_t(i)].y, uv[size_t(i)].x, uv[size_t(i)].y, c.r, c.g,
                              c.b, c.a});
    }
}

void Gl2DBatch::ApplyBlend(s32 mode) {
    // Starts from a known setting, because mode 0 turns blending off and mode 3 changes the
    // equation. Modes 2 to 6 keep the target's alpha through the factors zero and one.
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    switch (mode) {
        case 0: glDisable(GL_BLEND); break;
        case 2: glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE); break;
        case 3:
            // Subtracts the source from the target, so 200 with a source of 50 gives 150; ordinary
            // targets stop at 0. Alpha keeps the add equation, or its sign would flip.
            glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
            glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case 4: glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE); break;
        // Source plus target times one minus source: 0.5 over 0.5 gives 0.75, and the sum never
        // exceeds 1.
        case 5: glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ZERO, GL_ONE); break;
        case 6: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE); break;
        default:
            // Alpha blending; the target's own alpha gathers coverage so a target drawn later
            // keeps what was drawn into it.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
}

void Gl2DBatch::ApplyTarget(const Gl2DState& state) {
    glBindFramebuffer(GL_FRAMEBUFFER, state.framebuffer);
    glViewport(0, 0, GLsizei(state.width), GLsizei(state.height));
    if (state.hasClip) {
        // The target's top line is row 0, so the clip needs no turning over.
        glEnable(GL_SCISSOR_TEST);
        // OpenGL rejects a negative size and would keep the previous box; zero instead clips
        // everything away.
        glScissor(state.clip.x, state.clip.y, state.clip.w > 0 ? state.clip.w : 0,
                  state.clip.h > 0 ? state.clip.h : 0);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void Gl2DBatch::Flush() {
    if (m_Vertices.empty()) {
        return;
    }
    Draw(m_State.exact && !m_bShaded ? m_CopyProgram : m_Program);
    glBindVertexArray(0);
    // A sampler left on unit 0 would override the settings of textures that other code draws
    // there.
    glBindSampler(0, 0);
    m_Vertices.clear();
    m_bShaded = false;
}

void Gl2DBatch::Draw(GlProgram& program) {
    ApplyTarget(m_State);
    ApplyBlend(m_State.blendMode);
    // Depth or face culling left on by other drawing could hide quads, mirrored ones included.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(program.GetName());
    // Uniforms go to the program in use, hence after glUseProgram. With a width of 1280, x = 640
    // becomes 640 / 1280 * 2 - 1 = 0, the middle.
    glUniform2f(program.Uniform("uTargetSize"), f32(m_State.width), f32(m_State.height));
    glUniform1i(program.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_State.texture ? m_State.texture : m_nWhite);
    glBindSampler(0, m_State.nearest ? m_nNearest : m_nLinear);
    glBindVertexArray(m_nVao);
    // The vertex array doesn't restore this binding, and the upload below writes to whichever
    // buffer is bound.
    glBindBuffer(GL_ARRAY_BUFFER, m_nVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_Vertices.size() * sizeof(Vertex)), m_Vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_Vertices.size()));
}

}  // namespace Engine::Sdl
