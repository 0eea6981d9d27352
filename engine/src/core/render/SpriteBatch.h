#pragma once
// A batch of textured quads over one texture: filled between Begin and End, drawn by Render
// as one record on the renderer's current target. The capacity is a hint; it never limits.
#include <vector>

#include "RefCounted.h"
#include "Engine/DrawCall.h"
#include "Engine/IRenderer.h"

namespace Engine {

class RendererBase;

class SpriteBatch final : public RefCounted<ISpriteBatch> {
public:
    SpriteBatch(RendererBase* renderer, ITexture* texture, s32 capacity);
    ~SpriteBatch() override;

    void Begin() override { m_Quads.clear(); }
    void AddQuad(const Rect2D<f32>& dst, const Rect2D<f32>& src, cArgbColor color) override;
    void End() override {}
    void Render() override;

private:
    RendererBase* m_pRenderer;
    ITexture* m_pTexture;
    std::vector<DrawQuad> m_Quads;
};

// A three-vertex triangle buffer: Fill copies the vertices, Commit records them.
class PrimitiveBuffer final : public RefCounted<IPrimitiveBuffer> {
public:
    explicit PrimitiveBuffer(RendererBase* renderer);
    ~PrimitiveBuffer() override;

    void Fill(const u16* indices, const Math::Vector3D* positions, const Math::Vector2D* texcoords) override;
    void Commit() override;

    const Math::Vector3D* GetPositions() const { return m_Positions; }
    const Math::Vector2D* GetTexcoords() const { return m_Texcoords; }
    const u16* GetIndices() const { return m_Indices; }

private:
    RendererBase* m_pRenderer;
    u16 m_Indices[3] = {0, 1, 2};
    Math::Vector3D m_Positions[3];
    Math::Vector2D m_Texcoords[3];
};

}  // namespace Engine
