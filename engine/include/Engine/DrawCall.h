#pragma once
// The 2D drawing a renderer was asked for, one record per operation, in call order.
// The headless renderer keeps them for tests; a drawing backend turns the same records into pixels.
#include <string>
#include <vector>

#include "Engine/IRenderer.h"
#include "Engine/ValueTypes.h"

namespace Engine {

enum class DrawOp : u8 {
    BeginFrame,
    EndFrame,
    Clear,             // colors[0]; honours the clip rectangle
    SetBlendMode,      // value
    DrawSprite,        // dst, colors[0], src, texture, angle, centre
    DrawSpriteEx,      // as DrawSprite
    FillRect,          // dst, colors[0]
    FillGradientRect,  // dst, colors: top left, top right, bottom left, bottom right
    SetClipRect,       // hasClip, clip
    SetRenderTarget,   // texture (the new target)
    ResetRenderTarget,
    SetStageState,     // value = stage, value2 = state
    SetRenderStateA,   // value
    SetRenderStateB,
    SetRenderStateC,
    SetRenderStateD,
    SetTexture,        // value = stage, texture
    Text,              // a bitmap-font text: font, position, colors[0] (start colour), text, quads
    PrintText,         // system font: position, colors[0], text, quads
    PrintDebugText,    // system font, text already formatted
    SpriteBatch,       // texture, quads
    CommitPrimitives,  // value = vertex count
};

// A texture named in a record: its address (for identity only; it may be gone by the time
// the record is read) and a label: the file path it was loaded from, "rt<n> WxH" for a
// render target, "screen" for the screen as a target, "null" for none.
struct TextureRef {
    const ITexture* pointer = nullptr;
    std::string label = "null";
};

// One textured quad of a text or a sprite batch: destination in target pixels, source in texels
// of `page` (a font page or the batch's texture), and its colour.
struct DrawQuad {
    Rect2D<f32> dst{0, 0, 0, 0};
    Rect2D<f32> src{0, 0, 0, 0};
    const ITexture* page = nullptr;
    cArgbColor color{0u};
};

struct DrawCall {
    DrawOp op = DrawOp::BeginFrame;

    // The renderer's state when the operation was made.
    s32 blendMode = 0;
    bool hasClip = false;
    Rect2D<s32> clip{0, 0, 0, 0};
    TextureRef target;  // "screen" when drawing to the screen

    // The arguments; which ones an operation fills is listed with DrawOp.
    Rect2D<f32> dst{0, 0, 0, 0};
    Rect2D<f32> src{0, 0, 0, 0};
    cArgbColor colors[4] = {cArgbColor(0u), cArgbColor(0u), cArgbColor(0u), cArgbColor(0u)};
    TextureRef texture;
    s32 angle = 0;
    cPointF centre{0, 0};
    s32 value = 0;
    s32 value2 = 0;
    cPointF position{0, 0};
    std::string font;  // label of the font of a text
    std::string text;  // cp932 bytes as given (formatted for PrintDebugText)
    std::vector<DrawQuad> quads;
};

// What a renderer keeps between operations.
struct RendererState {
    static constexpr int kStages = 8;

    s32 blendMode = 1;  // 0 opaque, 1 alpha, 2 additive, 3 subtractive, 4 multiply, 5 screen, 6 alpha-additive
    bool hasClip = false;
    Rect2D<s32> clip{0, 0, 0, 0};
    TextureRef target{nullptr, "screen"};
    s32 stageStates[kStages] = {};
    s32 renderStates[4] = {};  // SetRenderStateA .. SetRenderStateD
    TextureRef stageTextures[kStages];
};

}  // namespace Engine
