#pragma once
// The 2D pass of the OpenGL renderer: textured, coloured quads collected while the drawing state
// (target, texture, sampling, blend mode, clip) stays the same, drawn in one call when it changes.
#include <array>
#include <vector>

#include "sdl/GlProgram.h"
#include "Engine/ValueTypes.h"

namespace Engine::Sdl {

struct Gl2DState {
    GLuint framebuffer = 0;
    u32 width = 1;  // the target's pixels
    u32 height = 1;
    GLuint texture = 0;  // 0: the white texel (fills)
    bool nearest = false;
    bool exact = false;  // every quad puts texels one to one on whole pixels
    s32 blendMode = 1;
    bool hasClip = false;
    Rect2D<s32> clip{0, 0, 0, 0};

    bool operator==(const Gl2DState& o) const;
};

class Gl2DBatch {
public:
    Gl2DBatch() = default;
    ~Gl2DBatch();
    Gl2DBatch(const Gl2DBatch&) = delete;
    Gl2DBatch& operator=(const Gl2DBatch&) = delete;

    bool Init(std::string& error);
    // Later quads draw with this state (what was collected under another state is drawn first).
    void SetState(const Gl2DState& state);
    // Corners: top left, top right, bottom left, bottom right in target pixels, with their texture
    // coordinates (0..1) and colours.
    void AddQuad(const std::array<cPointF, 4>& corners, const std::array<cPointF, 4>& uv,
                 const std::array<cArgbColor, 4>& colors);
    void Flush();
    // Binds the state's target, viewport, scissor and blending for other drawing (Clear, scenes).
    static void ApplyTarget(const Gl2DState& state);
    static void ApplyBlend(s32 mode);

private:
    struct Vertex {
        f32 x, y, u, v;
        u8 r, g, b, a;
    };

    void Draw(GlProgram& program);

    GlProgram m_Program;
    GlProgram m_CopyProgram;
    bool m_bShaded = false;  // a quad collected since the last draw has corners of different colours
    GLuint m_nVao = 0;
    GLuint m_nVbo = 0;
    GLuint m_nWhite = 0;
    GLuint m_nLinear = 0;
    GLuint m_nNearest = 0;
    Gl2DState m_State;
    std::vector<Vertex> m_Vertices;
};

}  // namespace Engine::Sdl
