#include "sdl/SdlRenderer.h"

#include <cmath>

#include "render/SpriteGeometry.h"
#include "render/Texture.h"
#include "world/WorldFactory.h"
#include "world/WorldScene.h"

namespace Engine::Sdl {

namespace {

const Texture* AsTexture(const ITexture* texture) { return dynamic_cast<const Texture*>(texture); }

// Texture coordinates of a source rectangle in texels: top left, top right, bottom left, bottom right.
std::array<cPointF, 4> SourceCorners(const Rect2D<f32>& src, const Texture& texture) {
    const f32 w = f32(texture.GetWidth() ? texture.GetWidth() : 1);
    const f32 h = f32(texture.GetHeight() ? texture.GetHeight() : 1);
    const f32 u0 = src.x / w, v0 = src.y / h, u1 = (src.x + src.w) / w, v1 = (src.y + src.h) / h;
    return {cPointF(u0, v0), cPointF(u1, v0), cPointF(u0, v1), cPointF(u1, v1)};
}

bool DrawsIntoATarget(DrawOp op) {
    switch (op) {
        case DrawOp::Clear:
        case DrawOp::DrawSprite:
        case DrawOp::DrawSpriteEx:
        case DrawOp::FillRect:
        case DrawOp::FillGradientRect:
        case DrawOp::Text:
        case DrawOp::PrintText:
        case DrawOp::PrintDebugText:
        case DrawOp::SpriteBatch: return true;
        default: return false;
    }
}

bool Whole(f32 v) { return std::isfinite(v) && v == std::floor(v); }

// An unturned sprite whose source has its destination's size, both at whole-pixel offsets from
// each other, puts every pixel centre on a texel centre: smooth sampling gives each texel as it
// is there, and nearest sampling gives the same for less.
bool MapsTexelsOneToOne(const DrawCall& call) {
    return call.angle == 0 && call.dst.w > 0 && call.dst.h > 0 && call.dst.w == call.src.w &&
           call.dst.h == call.src.h && Whole(call.dst.x - call.src.x) && Whole(call.dst.y - call.src.y);
}

// A sprite that puts an opaque picture's texels one to one onto whole pixels of its target, in
// white and inside both, writes each texel as it is: a copy of the pixels.
bool IsPlainCopy(const DrawCall& call, const Texture& texture, const GlTexture& target, s32 blendMode) {
    const Rect2D<f32>& s = call.src;
    const Rect2D<f32>& d = call.dst;
    return blendMode == 0 && call.colors[0] == cArgbColor(255, 255, 255, 255) && !call.hasClip &&
           MapsTexelsOneToOne(call) && Whole(d.x) && Whole(d.y) && s.x >= 0 &&
           s.y >= 0 && s.x + s.w <= f32(texture.GetWidth()) && s.y + s.h <= f32(texture.GetHeight()) && d.x >= 0 &&
           d.y >= 0 && d.x + d.w <= f32(target.width) && d.y + d.h <= f32(target.height);
}

std::array<cPointF, 4> RectCorners(const Rect2D<f32>& r) {
    return {cPointF(r.x, r.y), cPointF(r.x + r.w, r.y), cPointF(r.x, r.y + r.h), cPointF(r.x + r.w, r.y + r.h)};
}

}  // namespace

SdlRenderer::SdlRenderer(std::shared_ptr<FileAccessSlot> files, std::shared_ptr<SdlDisplay> display)
    : RendererBase(std::move(files)), m_pDisplay(std::move(display)) {}

IWorldScene* SdlRenderer::CreateWorldScene(u32 capacity, u8 flag) {
    IWorldScene* scene = RendererBase::CreateWorldScene(capacity, flag);
    if (auto* world = dynamic_cast<World::WorldScene*>(scene)) {
        // The scene may outlive the window: it draws only while the window is there.
        std::weak_ptr<SdlDisplay> display = m_pDisplay;
        world->SetDrawHandler([display](const SceneFrame& frame) {
            if (auto d = display.lock()) {
                d->DrawScene(frame);
            }
        });
    }
    return scene;
}

Gl2DState SdlRenderer::StateFor(const DrawCall& call, const ITexture* texture, bool nearest) {
    Gl2DState state = m_pDisplay->TargetState(call.target.pointer);
    state.blendMode = call.blendMode;
    state.hasClip = call.hasClip;
    state.clip = call.clip;
    state.nearest = nearest;
    if (const Texture* t = AsTexture(texture)) {
        state.texture = m_pDisplay->Textures().Get(*t).texture;
    }
    return state;
}

void SdlRenderer::Submit(DrawCall&& call) {
    if (!m_pDisplay->IsOpen()) {
        return;
    }
    if (DrawsIntoATarget(call.op)) {
        m_pDisplay->PresentPending();
        NoteTargetAlpha(call);
    }
    switch (call.op) {
        case DrawOp::EndFrame: m_pDisplay->EndFrame(); break;
        case DrawOp::Clear: ClearTarget(call); break;
        case DrawOp::DrawSprite: Sprite(call, false); break;
        case DrawOp::DrawSpriteEx: Sprite(call, true); break;
        case DrawOp::FillRect: Fill(call, {call.colors[0], call.colors[0], call.colors[0], call.colors[0]}); break;
        case DrawOp::FillGradientRect:
            Fill(call, {call.colors[0], call.colors[1], call.colors[2], call.colors[3]});
            break;
        // Option 1 of a bitmap font samples smoothly, 0 keeps texels sharp.
        case DrawOp::Text: Quads(call, call.quads, call.value2 == 0); break;
        case DrawOp::PrintText:
        case DrawOp::PrintDebugText: Quads(call, call.quads, true); break;
        case DrawOp::SpriteBatch: Quads(call, call.quads, false); break;
        default: break;  // state changes arrive with every record
    }
}

// Keeps track of render targets whose every alpha is 1. A clear of the whole target with an
// opaque colour makes one; every blend mode keeps an alpha of 1 where the target has it (alpha
// blending adds to it, the others leave it), but a clear with a see-through colour, or drawing
// without blending, writes alphas of its own.
void SdlRenderer::NoteTargetAlpha(const DrawCall& call) {
    GlTexture* target = m_pDisplay->TargetOf(call.target.pointer);
    if (call.op == DrawOp::Clear) {
        if (call.colors[0].a != 255) {
            target->opaque = false;
        } else if (!call.hasClip) {
            target->opaque = true;
        }
    } else if (call.blendMode == 0) {
        target->opaque = false;
    }
}

// Alpha blending of an opaque colour over the picture of an opaque target writes the picture
// as it is: drawn without blending, the same pixels come out for less.
s32 SdlRenderer::SpriteBlendMode(const DrawCall& call, const Texture& texture) {
    if (call.blendMode != 1 || call.colors[0].a != 255 || !texture.IsRenderTarget()) {
        return call.blendMode;
    }
    return m_pDisplay->Textures().Get(texture).opaque ? 0 : call.blendMode;
}

void SdlRenderer::ClearTarget(const DrawCall& call) {
    Gl2DBatch& batch = m_pDisplay->Batch();
    batch.Flush();
    Gl2DState state = m_pDisplay->TargetState(call.target.pointer);
    state.hasClip = call.hasClip;
    state.clip = call.clip;
    Gl2DBatch::ApplyTarget(state);
    const cArgbColor c = call.colors[0];
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void SdlRenderer::Sprite(const DrawCall& call, bool nearest) {
    const Texture* texture = AsTexture(call.texture.pointer);
    if (!texture) {
        return;  // a null texture draws nothing
    }
    const s32 blendMode = SpriteBlendMode(call, *texture);
    if (texture->IsRenderTarget()) {
        GlTexture& target = *m_pDisplay->TargetOf(call.target.pointer);
        GlTexture& picture = m_pDisplay->Textures().Get(*texture);
        if (&picture != &target && IsPlainCopy(call, *texture, target, blendMode)) {
            m_pDisplay->CopyPixels(picture, target, call.src, cPointI(s32(call.dst.x), s32(call.dst.y)));
            return;
        }
    }
    Gl2DBatch& batch = m_pDisplay->Batch();
    const bool oneToOne = MapsTexelsOneToOne(call);
    Gl2DState state = StateFor(call, texture, nearest || oneToOne);
    state.blendMode = blendMode;
    state.exact = oneToOne;
    batch.SetState(state);
    const SpriteCorners corners = ComputeSpriteCorners(call.dst, call.angle, call.centre);
    const cArgbColor c = call.colors[0];
    batch.AddQuad(corners.points, SourceCorners(call.src, *texture), {c, c, c, c});
}

void SdlRenderer::Fill(const DrawCall& call, const std::array<cArgbColor, 4>& colors) {
    Gl2DBatch& batch = m_pDisplay->Batch();
    batch.SetState(StateFor(call, nullptr, true));
    const cPointF white(0.5f, 0.5f);
    batch.AddQuad(RectCorners(call.dst), {white, white, white, white}, colors);
}

void SdlRenderer::Quads(const DrawCall& call, const std::vector<DrawQuad>& quads, bool nearest) {
    Gl2DBatch& batch = m_pDisplay->Batch();
    const ITexture* fallback = call.texture.pointer;
    for (const DrawQuad& quad : quads) {
        const Texture* texture = AsTexture(quad.page ? quad.page : fallback);
        if (!texture) {
            continue;
        }
        batch.SetState(StateFor(call, texture, nearest));
        batch.AddQuad(RectCorners(quad.dst), SourceCorners(quad.src, *texture),
                      {quad.color, quad.color, quad.color, quad.color});
    }
}

IRenderer* SdlDevice::CreateRenderer(s32, s32) {
    if (m_bDisposed) {
        return nullptr;
    }
    return new SdlRenderer(m_pFiles, m_pDisplay);
}

}  // namespace Engine::Sdl
