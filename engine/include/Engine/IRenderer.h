#pragma once
// 2D drawing, render targets, render states and the factories of textures, models, fonts and scenes.
#include "Engine/IEngineObject.h"
#include "Engine/Math.h"
#include "Engine/ValueTypes.h"

namespace Engine {

class IBitmapFont;
class IModelData;
class IWorldScene;

// A texture loaded from an image, or a render target (usable as target and as sprite source).
class ITexture : public IEngineObject {
public:
    virtual cPointI GetSize() = 0;
    // The picture's width and height.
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
    // Applies to the textures and models created after it.
    virtual void SetTextureLoadOptions(const cRenderParam* param) = 0;
    virtual ITexture* LoadTexture(const char* file) = 0;
    virtual IModelData* LoadModel(const char* file) = 0;
    virtual IEngineObject* LoadResourceFile(const char* file) = 0;
    virtual IBitmapFont* CreateFont(const char* file, const char* pageExt, s32 a, s32 b, s32 c) = 0;
    virtual void SetSystemFont(const char* face, s32 size, s32 flags) = 0;

    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    // Clears the current target (only the clip rectangle when one is set).
    virtual void Clear(cArgbColor color) = 0;
    virtual void SetBlendMode(s32 mode) = 0;
    // src in texels scaled onto dst; colour modulates; rotation about centre; a negative dst width mirrors.
    virtual void DrawSprite(const Rect2D<f32>& dst, cArgbColor color, const Rect2D<f32>& src, ITexture* texture,
                            s32 angle, cPointF centre) = 0;
    virtual void DrawSpriteEx(const Rect2D<f32>& dst, cArgbColor color, const Rect2D<f32>& src, ITexture* texture,
                              s32 angle, cPointF centre) = 0;
    virtual void FillRect(const Rect2D<f32>& rect, cArgbColor color) = 0;
    // Corner colours: top left, top right, bottom left, bottom right.
    virtual void FillGradientRect(const Rect2D<f32>& rect, cArgbColor topLeft, cArgbColor topRight,
                                  cArgbColor bottomLeft, cArgbColor bottomRight) = 0;
    // Scissor in the current target's pixels; null removes it.
    virtual void SetClipRect(const Rect2D<s32>* rect) = 0;
    virtual void SetRenderTarget(ITexture* target) = 0;
    virtual void ResetRenderTarget() = 0;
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
