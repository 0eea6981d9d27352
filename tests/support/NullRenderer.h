/*
 * Answers each renderer call at once: drawing and state calls do nothing, and calls that load or
 * create something return null. The class keeps no state, so a call never changes what a later one
 * returns.
 */
#pragma once
// A renderer that draws nothing and loads nothing. Stand-ins derive from it and override only
// the few operations they record. It does not count references: its owner keeps it alive.
#include "Engine/IRenderer.h"

class NullRenderer : public Engine::IRenderer {
public:
    // The count is a fixed 1, so Release never deletes the object and its result says nothing
    // about remaining references.
    s32 Release() override { return 1; }
    s32 AddRef() override { return 1; }
    void SetTextureLoadOptions(const cRenderParam*) override {}
    // Null comes back for every path, so a test whose code dereferences the texture must override
    // this.
    Engine::ITexture* LoadTexture(const char*) override { return nullptr; }
    Engine::IModelData* LoadModel(const char*) override { return nullptr; }
    Engine::IEngineObject* LoadResourceFile(const char*) override { return nullptr; }
    Engine::IBitmapFont* CreateFont(const char*, const char*, s32, s32, s32) override { return nullptr; }
    void SetSystemFont(const char*, s32, s32) override {}
    void BeginFrame() override {}
    void EndFrame() override {}
    void Clear(cArgbColor) override {}
    void SetBlendMode(s32) override {}
    // The texture is never touched, so the null from LoadTexture can be passed straight in.
    void DrawSprite(const Rect2D<f32>&, cArgbColor, const Rect2D<f32>&, Engine::ITexture*, s32, cPointF) override {}
    void DrawSpriteEx(const Rect2D<f32>&, cArgbColor, const Rect2D<f32>&, Engine::ITexture*, s32, cPointF) override {}
    void FillRect(const Rect2D<f32>&, cArgbColor) override {}
    void FillGradientRect(const Rect2D<f32>&, cArgbColor, cArgbColor, cArgbColor, cArgbColor) override {}
    void SetClipRect(const Rect2D<s32>*) override {}
    void SetRenderTarget(Engine::ITexture*) override {}
    void ResetRenderTarget() override {}
    Engine::ITexture* CreateRenderTarget(s32, s32, s32) override { return nullptr; }
    Engine::IWorldScene* CreateWorldScene(u32, u8) override { return nullptr; }
    void SetStageState(s32, s32) override {}
    void SetRenderStateA(s32) override {}
    void SetRenderStateB(s32) override {}
    void SetRenderStateC(s32) override {}
    void SetRenderStateD(s32) override {}
    void SetTexture(s32, Engine::ITexture*) override {}
    Engine::IPrimitiveBuffer* CreatePrimitiveBuffer(s32, s32, s32, s32, s32) override { return nullptr; }
    Engine::ISpriteBatch* CreateSpriteBatch(s32, Engine::ITexture*, s32, s32, s32, s32) override { return nullptr; }
    void PrintText(cPointI, cArgbColor, const char*) override {}
    // The variadic arguments are never read, so a format that doesn't match them goes unnoticed
    // here.
    void PrintDebugText(s32, s32, cArgbColor, const char*, ...) override {}
};
