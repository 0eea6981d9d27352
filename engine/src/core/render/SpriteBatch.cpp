/*
 * Gathers quads, or one triangle, in memory and hands the renderer a single DrawCall for them on
 * Render or Commit. Each object holds a reference on the renderer from constructor to destructor,
 * and a batch also holds one on its texture when it has one.
 */
#include "render/SpriteBatch.h"

#include "render/RendererBase.h"

namespace Engine {

SpriteBatch::SpriteBatch(RendererBase* renderer, ITexture* texture, s32 capacity)
    : m_pRenderer(renderer), m_pTexture(texture) {
    m_pRenderer->AddRef();
    if (m_pTexture) {
        m_pTexture->AddRef();
    }
    // A capacity outside 1 to 4095 reserves nothing; the vector then grows as quads arrive.
    if (capacity > 0 && capacity < 4096) {
        m_Quads.reserve(size_t(capacity));
    }
}

SpriteBatch::~SpriteBatch() {
    if (m_pTexture) {
        m_pTexture->Release();
    }
    m_pRenderer->Release();
}

void SpriteBatch::AddQuad(const Rect2D<f32>& dst, const Rect2D<f32>& src, cArgbColor color) {
    DrawQuad quad;
    quad.dst = dst;
    quad.src = src;
    quad.page = m_pTexture;
    quad.color = color;
    m_Quads.push_back(quad);
}

void SpriteBatch::Render() {
    DrawCall call;
    call.op = DrawOp::SpriteBatch;
    call.texture = MakeTextureRef(m_pTexture);
    // Copied rather than moved, so the batch keeps its quads and can be rendered again until Begin
    // clears them.
    call.quads = m_Quads;
    m_pRenderer->Record(std::move(call));
}

PrimitiveBuffer::PrimitiveBuffer(RendererBase* renderer) : m_pRenderer(renderer) { m_pRenderer->AddRef(); }

PrimitiveBuffer::~PrimitiveBuffer() { m_pRenderer->Release(); }

// A null array leaves the values already held; the indices start as 0, 1, 2.
void PrimitiveBuffer::Fill(const u16* indices, const Math::Vector3D* positions, const Math::Vector2D* texcoords) {
    for (int i = 0; i < 3; ++i) {
        if (indices) {
            m_Indices[i] = indices[i];
        }
        if (positions) {
            m_Positions[i] = positions[i];
        }
        if (texcoords) {
            m_Texcoords[i] = texcoords[i];
        }
    }
}

void PrimitiveBuffer::Commit() {
    DrawCall call;
    call.op = DrawOp::CommitPrimitives;
    call.value = 3;
    m_pRenderer->Record(std::move(call));
}

}  // namespace Engine
