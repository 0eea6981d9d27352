#pragma once
// The renderer's behaviour shared by every backend: texture, render-target and font creation,
// the per-thread load setting, the state it keeps (blend mode, clip, target, render states),
// the system font, and one DrawCall record per 2D operation, handed to the backend in order.
// A backend only turns the records into pixels (or, headless, keeps them).
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "RefCounted.h"
#include "file/FileAccessSlot.h"
#include "font/TextLayout.h"
#include "render/TextureOptions.h"
#include "Engine/DrawCall.h"
#include "Engine/IRenderer.h"

namespace Engine {

class RendererBase : public RefCounted<IRenderer> {
public:
    explicit RendererBase(std::shared_ptr<FileAccessSlot> files);
    ~RendererBase() override;

    void SetTextureLoadOptions(const cRenderParam* param) override;
    ITexture* LoadTexture(const char* file) override;
    // Models and world scenes come from the 3D part of the engine.
    IModelData* LoadModel(const char* file) override;
    IEngineObject* LoadResourceFile(const char* file) override;
    IBitmapFont* CreateFont(const char* file, const char* pageExt, s32 a, s32 b, s32 c) override;
    void SetSystemFont(const char* face, s32 size, s32 flags) override;

    void BeginFrame() override;
    void EndFrame() override;
    void Clear(cArgbColor color) override;
    void SetBlendMode(s32 mode) override;
    void DrawSprite(const Rect2D<f32>& dst, cArgbColor color, const Rect2D<f32>& src, ITexture* texture, s32 angle,
                    cPointF centre) override;
    void DrawSpriteEx(const Rect2D<f32>& dst, cArgbColor color, const Rect2D<f32>& src, ITexture* texture,
                      s32 angle, cPointF centre) override;
    void FillRect(const Rect2D<f32>& rect, cArgbColor color) override;
    void FillGradientRect(const Rect2D<f32>& rect, cArgbColor topLeft, cArgbColor topRight, cArgbColor bottomLeft,
                          cArgbColor bottomRight) override;
    void SetClipRect(const Rect2D<s32>* rect) override;
    void SetRenderTarget(ITexture* target) override;
    void ResetRenderTarget() override;
    ITexture* CreateRenderTarget(s32 width, s32 height, s32 format) override;
    IWorldScene* CreateWorldScene(u32 capacity, u8 flag) override;

    void SetStageState(s32 stage, s32 value) override;
    void SetRenderStateA(s32 value) override;
    void SetRenderStateB(s32 value) override;
    void SetRenderStateC(s32 value) override;
    void SetRenderStateD(s32 value) override;
    void SetTexture(s32 stage, ITexture* texture) override;
    IPrimitiveBuffer* CreatePrimitiveBuffer(s32 a, s32 b, s32 c, s32 d, s32 e) override;
    ISpriteBatch* CreateSpriteBatch(s32 capacity, ITexture* texture, s32 a, s32 b, s32 c, s32 d) override;

    void PrintText(cPointI position, cArgbColor color, const char* text) override;
    void PrintDebugText(s32 x, s32 y, cArgbColor color, const char* format, ...) override;

    // Stamps the current state on the record and hands it to the backend (main thread).
    void Record(DrawCall call);
    const RendererState& GetState() const { return m_State; }
    cRenderParam GetTextureLoadParam() const { return m_LoadOptions.GetParam(); }
    // The calling thread's file access with a reference for the caller (null when none).
    IFileAccess* AcquireFileAccess() const { return m_pFiles->Acquire(); }
    // Lays out text in the system font (fixed 7 / 13 px advances at size 12).
    LayoutResult LayoutSystemText(const LayoutRequest& request, std::vector<DrawQuad>* quads) const;
    bool HasSystemFontGlyphs() const { return m_pSystemFace != nullptr; }

protected:
    // The backend's part: each record in call order.
    virtual void Submit(DrawCall&& call) = 0;
    // Called after EndFrame's record was submitted.
    virtual void OnFrameEnd() {}

private:
    void RecordSprite(DrawOp op, const Rect2D<f32>& dst, cArgbColor color, const Rect2D<f32>& src,
                      ITexture* texture, s32 angle, cPointF centre);
    void RecordValue(DrawOp op, s32 value, s32 value2 = 0);
    void SetTarget(TextureRef target);
    void RecordSystemText(DrawOp op, cPointF position, cArgbColor color, std::string text);

    std::shared_ptr<FileAccessSlot> m_pFiles;
    TextureOptionsByThread m_LoadOptions;
    RendererState m_State;
    std::atomic<u32> m_nRenderTargets{0};
    std::unique_ptr<FontFace> m_pSystemFace;
    LayoutStyle m_SystemStyle;
};

// How a texture is named in the records ("null" for none).
TextureRef MakeTextureRef(const ITexture* texture);

}  // namespace Engine
