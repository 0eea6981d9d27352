#pragma once
// 2D drawing, render targets, render states and the factories of textures, models, fonts and scenes.
#include "Engine/IEngineObject.h"
#include "Engine/Math.h"
#include "Engine/ValueTypes.h"

namespace Engine {

class IBitmapFont;
class IModelData;
class IWorldScene;

// A texture loaded from an image (TGA or BMP), or a render target (usable as target and as
// sprite source; its contents persist between frames).
class ITexture : public IEngineObject {
public:
    // Textures are not padded: both sizes are the picture's (or the target's) width and height.
    virtual cPointI GetSize() = 0;
    virtual cPointI GetImageSize() = 0;
};

// A small triangle buffer (three vertices).
class IPrimitiveBuffer : public IEngineObject {
public:
    virtual void Fill(const u16* indices, const Math::Vector3D* positions, const Math::Vector2D* texcoords) = 0;
    virtual void Commit() = 0;
};

// A batch of textured quads given by destination, source in texels and colour.
class ISpriteBatch : public IEngineObject {
public:
    virtual void Begin() = 0;
    virtual void AddQuad(const Rect2D<f32>& dst, const Rect2D<f32>& src, cArgbColor color) = 0;
    virtual void End() = 0;
    virtual void Render() = 0;
};

struct cLineVertex {
    Math::Vector4D m_Pos;
    cArgbColor m_Color;
};
struct cLineSegment {
    cLineVertex m_V[2];
};

// Screen-space lines (no factory hands one out in this build).
class ILineDrawer : public IEngineObject {
public:
    virtual void Begin() = 0;
    virtual void AddLines(const cLineSegment* lines, s32 count) = 0;
    virtual void End() = 0;
    virtual void Render() = 0;
};

// Textured quads placed in 3D (no factory hands one out in this build).
class ISprite3D : public IEngineObject {
public:
    virtual void Begin() = 0;
    virtual void AddQuad(const Math::Matrix& world, const Math::Vector2D* corners, const Rect2D<f32>& src,
                         cArgbColor color) = 0;
    virtual void End() = 0;
};

class IRenderer : public IEngineObject {
public:
    // Applies to the textures and models the calling thread creates after it (each thread
    // keeps its own). Mode 1 and 2: 2D pictures; mode 3: model textures with mip maps; a
    // non-zero colour is a transparent colour key (pixels of its red, green, blue get alpha 0).
    virtual void SetTextureLoadOptions(const cRenderParam* param) = 0;
    // From the calling thread's current folder; null (with a message) when missing or malformed.
    // Safe on the loader thread while the main thread draws.
    virtual ITexture* LoadTexture(const char* file) = 0;
    virtual IModelData* LoadModel(const char* file) = 0;
    virtual IEngineObject* LoadResourceFile(const char* file) = 0;
    // A ".sff" font and its pages "<name>_<n>.<pageExt>" from the current folder; a, b, c are unused.
    virtual IBitmapFont* CreateFont(const char* file, const char* pageExt, s32 a, s32 b, s32 c) = 0;
    // The font of PrintText and PrintDebugText: the project's "Font/System<size>.sff" with fixed
    // advances (at size 12: 7 px per single-byte, 13 px per double-byte character, 14 px lines).
    virtual void SetSystemFont(const char* face, s32 size, s32 flags) = 0;

    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    // Clears the current target (only the clip rectangle when one is set).
    virtual void Clear(cArgbColor color) = 0;
    // 0 opaque, 1 alpha, 2 additive, 3 subtractive, 4 multiply, 5 screen, 6 additive weighted by
    // alpha; other values draw as 1. Applies to every later draw, FillRect included.
    virtual void SetBlendMode(s32 mode) = 0;
    // src in texels scaled onto dst; the colour multiplies the texel, alpha included; a null
    // texture draws nothing. The sprite turns by `angle` (65536 a turn, clockwise on screen)
    // about the middle of dst moved by `centre`. A negative width (or height) mirrors: the
    // corners are x and x + width as given.
    virtual void DrawSprite(const Rect2D<f32>& dst, cArgbColor color, const Rect2D<f32>& src, ITexture* texture,
                            s32 angle, cPointF centre) = 0;
    // The second sprite mode: as DrawSprite, sampled point-wise (nearest texel, no smoothing).
    virtual void DrawSpriteEx(const Rect2D<f32>& dst, cArgbColor color, const Rect2D<f32>& src, ITexture* texture,
                              s32 angle, cPointF centre) = 0;
    virtual void FillRect(const Rect2D<f32>& rect, cArgbColor color) = 0;
    // Corner colours: top left, top right, bottom left, bottom right.
    virtual void FillGradientRect(const Rect2D<f32>& rect, cArgbColor topLeft, cArgbColor topRight,
                                  cArgbColor bottomLeft, cArgbColor bottomRight) = 0;
    // Scissor in the current target's pixels; null removes it. Changing the target removes it too.
    virtual void SetClipRect(const Rect2D<s32>* rect) = 0;
    // Later draws go to this render target, in its pixels (null: the screen). A texture that is
    // not a render target is refused and the target stays.
    virtual void SetRenderTarget(ITexture* target) = 0;
    virtual void ResetRenderTarget() = 0;
    // An RGBA target of 1..8192 pixels a side (format is always RGBA); null for other sizes.
    virtual ITexture* CreateRenderTarget(s32 width, s32 height, s32 format) = 0;
    virtual IWorldScene* CreateWorldScene(u32 capacity, u8 flag) = 0;

    virtual void SetStageState(s32 stage, s32 value) = 0;
    virtual void SetRenderStateA(s32 value) = 0;
    virtual void SetRenderStateB(s32 value) = 0;
    virtual void SetRenderStateC(s32 value) = 0;
    virtual void SetRenderStateD(s32 value) = 0;
    virtual void SetTexture(s32 stage, ITexture* texture) = 0;
    virtual IPrimitiveBuffer* CreatePrimitiveBuffer(s32 a, s32 b, s32 c, s32 d, s32 e) = 0;
    virtual ISpriteBatch* CreateSpriteBatch(s32 capacity, ITexture* texture, s32 a, s32 b, s32 c, s32 d) = 0;

    // Text in the system font, printed literally; '\n' starts a new line.
    virtual void PrintText(cPointI position, cArgbColor color, const char* text) = 0;
    virtual void PrintDebugText(s32 x, s32 y, cArgbColor color, const char* format, ...) = 0;
};

class IGraphicsDevice : public IEngineObject {
public:
    virtual IRenderer* CreateRenderer(s32 a, s32 b) = 0;
    // Tears the device down (the owner then releases the core).
    virtual void Dispose() = 0;
};

}  // namespace Engine
