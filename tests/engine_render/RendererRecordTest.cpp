// The headless renderer's records: a frame printed as text (golden), which frame a call belongs
// to, the state it keeps (blend mode, clip, target, render states), render targets as targets
// and sprite sources, and where a sprite's corners land.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"
#include "render/SpriteGeometry.h"

namespace {

using namespace RenderTest;
using Engine::DrawOp;
using Engine::Headless::GetLastFrame;
using Engine::Headless::GetPendingCalls;
using Engine::Headless::GetRendererState;

// Each test drives a headless renderer through its ordinary calls and then reads back what it
// kept. Calls gather in a pending list, which EndFrame closes into the last frame, so a test reads
// GetPendingCalls or PendingText before EndFrame and GetLastFrame or LastFrameText after it. State
// that outlives a frame is read with GetRendererState. The fixture's TearDown releases only the
// renderer, the file access and the core, so a test gives back the textures, batches and buffers
// it makes. The corner test at the end is plain arithmetic and needs no renderer.
class RendererRecordTest : public HeadlessRendererTest {};

TEST_F(RendererRecordTest, FramePrintsAsGoldenText) {
    // 2×2 pixels of 4 bytes take the 16 bytes given here.
    WriteData("Texture/CD.tga", Tga(2, 2, 2, 32, 0x28, Bytes(16, 255)));
    m_pFiles->SetCurrentFolder("Texture");
    Engine::ITexture* disc = m_pRenderer->LoadTexture("CD.tga");
    ASSERT_NE(disc, nullptr);
    // The target is labelled rt1 although the disc was created before it: loaded pictures do not
    // use up target numbers.
    Engine::ITexture* caption = m_pRenderer->CreateRenderTarget(512, 48, 4);
    ASSERT_NE(caption, nullptr);

    // Drawn into a target during the update, before the frame opens.
    const Rect2D<s32> whole(0, 0, 512, 48);
    // The target is chosen before the clip because changing the target drops the clip; in the
    // other order the Clear would be recorded without one.
    m_pRenderer->SetRenderTarget(caption);
    m_pRenderer->SetClipRect(&whole);
    m_pRenderer->Clear(cArgbColor(0u));
    m_pRenderer->ResetRenderTarget();

    // BeginFrame is itself a record and does not start the list: the four target calls above print
    // ahead of it in the same frame.
    m_pRenderer->BeginFrame();
    m_pRenderer->SetBlendMode(1);
    m_pRenderer->Clear(cArgbColor(0xFF000000u));
    // The colour is given as red, green, blue, alpha but printed alpha first, so alpha 77 (0x4d)
    // on white reads 4dffffff.
    m_pRenderer->DrawSprite({1116, 580, 128, 128}, cArgbColor(255, 255, 255, 77), {0, 0, 128, 128}, disc, 16384,
                            {0, 0});
    // The negative width, negative angle and half-pixel centre must print just as given, neither
    // normalised nor rounded.
    m_pRenderer->DrawSpriteEx({672, 344, -64, 32}, kWhite, {0, 0, 512, 48}, caption, -22937, {0, 35.5f});
    // An empty rectangle with no texture still leaves a record, printed as tex=null, so a draw
    // that shows nothing can be seen in the text.
    m_pRenderer->DrawSprite({0, 0, 0, 0}, kWhite, {0, 0, 1, 1}, nullptr, 0, {0, 0});
    m_pRenderer->FillRect({190, 360, 590, 115}, cArgbColor(0, 192, 255, 128));
    // Four different colours, so that two swapped corners would change the printed line.
    m_pRenderer->FillGradientRect({0, 0, 100, 8}, cArgbColor(0xFF000000u), cArgbColor(0xFFFF0000u),
                                  cArgbColor(0x80000000u), cArgbColor(0x80FF0000u));
    m_pRenderer->SetStageState(0, 2);
    m_pRenderer->SetRenderStateD(1);
    m_pRenderer->SetRenderStateB(1);
    m_pRenderer->SetRenderStateC(1);
    m_pRenderer->SetRenderStateA(0);
    m_pRenderer->SetTexture(0, disc);
    // PrintText takes its text literally: %d stays as it is, while the newline and quotes are
    // escaped so that one record stays on one line.
    m_pRenderer->PrintText({9, 9}, kWhite, "100%d\n\"ok\"");
    // PrintDebugText does expand its format, so the record holds the finished text: 1.5 through
    // %3.2f gives 1.50.
    m_pRenderer->PrintDebugText(10, 10, cArgbColor(255, 0, 0, 255), "frame:%3.2f %d", 1.5, 7);
    m_pRenderer->EndFrame();

    EXPECT_EQ(LastFrameText(),
              "SetRenderTarget rt1 512x48\n"
              "SetClipRect (0,0,512,48)\n"
              "Clear 00000000\n"
              "ResetRenderTarget\n"
              "BeginFrame\n"
              "SetBlendMode 1\n"
              "Clear ff000000\n"
              "DrawSprite dst=(1116,580,128,128) color=4dffffff src=(0,0,128,128) tex=Texture/CD.tga angle=16384 "
              "centre=(0,0)\n"
              "DrawSpriteEx dst=(672,344,-64,32) color=ffffffff src=(0,0,512,48) tex=rt1 512x48 angle=-22937 "
              "centre=(0,35.5)\n"
              "DrawSprite dst=(0,0,0,0) color=ffffffff src=(0,0,1,1) tex=null angle=0 centre=(0,0)\n"
              "FillRect dst=(190,360,590,115) color=8000c0ff\n"
              "FillGradientRect dst=(0,0,100,8) colors=ff000000,ffff0000,80000000,80ff0000\n"
              "SetStageState 0 2\n"
              "SetRenderStateD 1\n"
              "SetRenderStateB 1\n"
              "SetRenderStateC 1\n"
              "SetRenderStateA 0\n"
              "SetTexture 0 Texture/CD.tga\n"
              "PrintText at=(9,9) color=ffffffff glyphs=0 \"100%d\\n\\\"ok\\\"\"\n"
              "PrintDebugText at=(10,10) color=ffff0000 glyphs=0 \"frame:1.50 7\"\n"
              "EndFrame\n");
    // Each record carries the state it was made in.
    const auto& frame = GetLastFrame(m_pRenderer);
    // Indexes count every record from 0: 2 is the Clear inside the target, 6 the Clear after
    // BeginFrame, 7 and 8 the two sprites. Adding a call above shifts them.
    EXPECT_EQ(frame[2].target.label, "rt1 512x48");
    EXPECT_TRUE(frame[2].hasClip);
    EXPECT_EQ(frame[6].target.label, "screen");
    EXPECT_FALSE(frame[6].hasClip);
    // Records are matched by texture address here, so both textures are released only after these
    // checks.
    EXPECT_EQ(frame[7].texture.pointer, disc);
    EXPECT_EQ(frame[8].texture.pointer, caption);
    disc->Release();
    caption->Release();
}

TEST_F(RendererRecordTest, EachFrameHoldsTheCallsSinceThePreviousEnd) {
    m_pRenderer->BeginFrame();
    m_pRenderer->Clear(cArgbColor(0u));
    m_pRenderer->EndFrame();
    EXPECT_TRUE(GetPendingCalls(m_pRenderer).empty());
    // Made between frames, this call waits in the pending list: it leaves the finished frame
    // untouched and becomes the first record of the next one, ahead of its BeginFrame.
    m_pRenderer->FillRect({1, 2, 3, 4}, kWhite);
    EXPECT_EQ(PendingText(), "FillRect dst=(1,2,3,4) color=ffffffff\n");
    EXPECT_EQ(LastFrameText(), "BeginFrame\nClear 00000000\nEndFrame\n");
    m_pRenderer->BeginFrame();
    m_pRenderer->EndFrame();
    EXPECT_EQ(LastFrameText(), "FillRect dst=(1,2,3,4) color=ffffffff\nBeginFrame\nEndFrame\n");
    EXPECT_EQ(Engine::Headless::GetEndedFrames(m_pRenderer), 2u);
}

TEST_F(RendererRecordTest, BlendModePersistsAndAppliesToEveryLaterDraw) {
    // Set once, before any frame opens. The second frame does not repeat it, so its first draw can
    // have mode 2 only if the mode survived EndFrame.
    m_pRenderer->SetBlendMode(2);
    m_pRenderer->BeginFrame();
    m_pRenderer->FillRect({0, 0, 1, 1}, kWhite);
    m_pRenderer->EndFrame();
    m_pRenderer->BeginFrame();
    m_pRenderer->DrawSprite({0, 0, 1, 1}, kWhite, {0, 0, 1, 1}, nullptr, 0, {0, 0});
    m_pRenderer->SetBlendMode(0);
    m_pRenderer->FillRect({0, 0, 1, 1}, kWhite);
    m_pRenderer->EndFrame();
    const auto& frame = GetLastFrame(m_pRenderer);
    // BeginFrame, DrawSprite, SetBlendMode, FillRect, EndFrame: the sprite at 1 comes before the
    // change to mode 0 and the fill at 3 after it. The size is asserted first so that the indexes
    // below stay in range.
    ASSERT_EQ(frame.size(), 5u);
    EXPECT_EQ(frame[1].blendMode, 2);
    EXPECT_EQ(frame[3].blendMode, 0);
    EXPECT_EQ(GetRendererState(m_pRenderer).blendMode, 0);
}

TEST_F(RendererRecordTest, ClipRectIsKeptUntilRemovedOrTheTargetChanges) {
    Engine::ITexture* rt = m_pRenderer->CreateRenderTarget(64, 64, 4);
    const Rect2D<s32> box(4, 4, 20, 10);
    m_pRenderer->SetClipRect(&box);
    m_pRenderer->Clear(cArgbColor(0u));
    EXPECT_TRUE(GetRendererState(m_pRenderer).hasClip);
    EXPECT_EQ(GetRendererState(m_pRenderer).clip, box);
    // A null rectangle removes the clip; it does not stand for an empty one.
    m_pRenderer->SetClipRect(nullptr);
    EXPECT_FALSE(GetRendererState(m_pRenderer).hasClip);

    // A clip set for the screen means nothing on another target, and the reverse.
    m_pRenderer->SetClipRect(&box);
    m_pRenderer->SetRenderTarget(rt);
    EXPECT_FALSE(GetRendererState(m_pRenderer).hasClip);
    m_pRenderer->SetClipRect(&box);
    m_pRenderer->ResetRenderTarget();
    EXPECT_FALSE(GetRendererState(m_pRenderer).hasClip);

    // The Clear at index 1 was made under the first clip. It must still show that box although the
    // clip has since been removed and replaced, so a record holds the state of its own moment, not
    // the current one.
    const auto& calls = GetPendingCalls(m_pRenderer);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[1].op, DrawOp::Clear);
    EXPECT_TRUE(calls[1].hasClip);
    EXPECT_EQ(calls[1].clip, box);
    rt->Release();
}

TEST_F(RendererRecordTest, TargetsAreRenderTargetsOrTheScreen) {
    WriteData("p.tga", Tga(2, 1, 1, 24, 0, {0, 0, 0}));
    Engine::ITexture* picture = m_pRenderer->LoadTexture("p.tga");
    ASSERT_NE(picture, nullptr);
    Engine::ITexture* rt = m_pRenderer->CreateRenderTarget(400, 376, 4);
    m_pRenderer->SetRenderTarget(rt);
    EXPECT_EQ(GetRendererState(m_pRenderer).target.pointer, rt);
    // A loaded picture cannot be drawn into: the target stays.
    m_pRenderer->SetRenderTarget(picture);
    EXPECT_EQ(GetRendererState(m_pRenderer).target.pointer, rt);
    m_pRenderer->FillRect({0, 0, 4, 4}, kWhite);
    // The draw made after the refused switch must carry the old target too, not just the state
    // query.
    EXPECT_EQ(GetPendingCalls(m_pRenderer).back().target.label, "rt1 400x376");
    // A null target selects the screen, as ResetRenderTarget does.
    m_pRenderer->SetRenderTarget(nullptr);
    EXPECT_EQ(GetRendererState(m_pRenderer).target.label, "screen");
    picture->Release();
    rt->Release();
}

TEST_F(RendererRecordTest, RenderTargetsHaveTheirSizeAndMayBeDeletedDirectly) {
    // The width limit is tried on both sides: 8192 is accepted and 8193 refused. A zero or
    // negative side gives null.
    const struct {
        s32 w, h;
        bool made;
    } sizes[] = {{1280, 720, true}, {1, 1, true}, {8192, 2, true}, {0, 10, false}, {10, -1, false}, {8193, 4, false}};
    for (const auto& s : sizes) {
        Engine::ITexture* rt = m_pRenderer->CreateRenderTarget(s.w, s.h, 4);
        EXPECT_EQ(rt != nullptr, s.made) << s.w << "x" << s.h;
        if (!rt) {
            continue;
        }
        EXPECT_EQ(rt->GetImageSize(), cPointI(s.w, s.h));
        EXPECT_EQ(rt->GetSize(), cPointI(s.w, s.h));
        Engine::Headless::TextureInfo info;
        ASSERT_TRUE(Engine::Headless::GetTextureInfo(rt, info));
        EXPECT_TRUE(info.isRenderTarget);
        // Four bytes a pixel: 8192×2 needs 65536. The cast comes first so that the whole product
        // is worked out as size_t.
        ASSERT_EQ(info.pixels->size(), size_t(s.w) * s.h * 4);
        EXPECT_EQ((*info.pixels)[0], 0);  // starts transparent
        // Some owners free their targets with delete rather than Release.
        delete rt;
    }
}

TEST_F(RendererRecordTest, SpriteBatchAndPrimitivesAreRecorded) {
    Engine::ITexture* rt = m_pRenderer->CreateRenderTarget(32, 32, 4);
    // With the rt label, size and quad count in its record, the batch needs a live texture until
    // Render, hence the early Release below as a trial of ownership.
    Engine::ISpriteBatch* batch = m_pRenderer->CreateSpriteBatch(12, rt, 0, 0, 0, 0);
    rt->Release();  // the batch keeps its texture
    batch->Begin();
    batch->AddQuad({0, 0, 32, 32}, {0, 0, 32, 32}, kWhite);
    batch->AddQuad({40, 0, 8, 8}, {8, 8, 8, 8}, kWhite);
    batch->End();
    batch->Render();
    Engine::IPrimitiveBuffer* prim = m_pRenderer->CreatePrimitiveBuffer(3, 3, 12, 0, 0);
    prim->Commit();
    // The whole batch is one record with its quads indented beneath it, and they print only
    // because true is passed. Begin, AddQuad and End add no lines of their own.
    EXPECT_EQ(PendingText(true),
              "SpriteBatch tex=rt1 32x32 quads=2\n"
              "  quad dst=(0,0,32,32) src=(0,0,32,32) color=ffffffff\n"
              "  quad dst=(40,0,8,8) src=(8,8,8,8) color=ffffffff\n"
              "CommitPrimitives 3\n");
    batch->Release();
    prim->Release();
}

TEST(SpriteGeometry, CornersTurnAboutTheMiddleMovedByTheCentre) {
    using Engine::ComputeSpriteCorners;
    // Turned corners come from floating-point arithmetic and need not be exact, so a thousandth of
    // a pixel is allowed on each axis.
    auto near = [](cPointF a, cPointF b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; };
    // Angles count 65536 to a full turn, so 16384 is a quarter. In the quarter turn the top left
    // lies (-20, -5) from the middle (30, 25); turning gives (5, -20), hence (35, 5). The needle's
    // pivot is its middle (5, 40) plus the centre (0, 35), that is (5, 75), and half a turn sends
    // (0, 0) to (10, 150).
    const struct {
        const char* name;
        Rect2D<f32> dst;
        s32 angle;
        cPointF centre;
        cPointF expected[4];  // top left, top right, bottom left, bottom right
    } cases[] = {
        {"unturned", {10, 20, 40, 10}, 0, {0, 0}, {{10, 20}, {50, 20}, {10, 30}, {50, 30}}},
        // A quarter turn clockwise about the middle (30, 25): the top edge becomes the right edge.
        {"quarter turn", {10, 20, 40, 10}, 16384, {0, 0}, {{35, 5}, {35, 45}, {25, 5}, {25, 45}}},
        // A needle pivots 35 px below its middle: half a turn moves its top 70 px down.
        {"needle pivot", {0, 0, 10, 80}, 32768, {0, 35}, {{10, 150}, {0, 150}, {10, 70}, {0, 70}}},
        // A negative width mirrors: the same pixels, left and right of the picture swapped.
        {"mirrored", {672, 344, -64, 32}, 0, {0, 0}, {{672, 344}, {608, 344}, {672, 376}, {608, 376}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Engine::SpriteCorners corners = ComputeSpriteCorners(c.dst, c.angle, c.centre);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(near(corners.points[i], c.expected[i]))
                << i << ": " << corners.points[i].x << "," << corners.points[i].y;
        }
    }
}

}  // namespace
