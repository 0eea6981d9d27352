// Face, voice and text cut-ins: where each kind slides in from and to, which kinds keep their
// pace in slow motion and which slide out, when a cut-in is done speaking, what it refuses,
// and the drawing of one cut-in with the message window as the engine records it.
#include <algorithm>

#include "ComicFixture.h"
#include "Core/cMessageWindow.h"
#include "CutInList.h"
#include "Engine/Headless.h"

namespace {

using Engine::DrawCall;
using Engine::DrawOp;

// Faces of 64 x 32; cut-in k has kind k (0..7) and no text, 8 has a text and a voice.
class CutIns : public ComicFixture {
protected:
    // The raw lines stand after End, so the runner does not reach them; they serve to put ids 0 to
    // 8 into the cut-in list. The cut-in files must be on disk before Load, which reads them. Load
    // requests no pictures or sounds, so the faces and the voice are put into their slots by hand.
    CutIns() {
        std::string source = "unchecked\nWaitButton\nEnd\n";
        for (s32 id = 0; id <= 8; ++id) {
            source += "raw 68 " + std::to_string(id) + "\n";
            comic::CutIn cutIn;
            cutIn.id = id;
            cutIn.face = 1;
            cutIn.kind = u8(id == 8 ? 0 : id);
            cutIn.voice = id == 8 ? 3 : -1;
            cutIn.text = id == 8 ? "Hello" : "";
            PutFile(comic::FvtFileName(id).insert(0, "Vant/Comic/"), comic::EncodeFvt(cutIn));
        }
        PutScript(1, source);
        Load(1, {{0, 1}});
        m_pList = m_pComics->GetCutInList();
        for (s32 i = 0; i < m_pList->GetCount(); ++i) {
            *m_pList->GetItem(i)->GetFaceSlot() = m_pApp->GetRenderer()->CreateRenderTarget(64, 32, 4);
        }
        *m_pList->FindById(8)->GetVoiceSlot() = &m_Voice;
    }
    ~CutIns() override { *m_pList->FindById(8)->GetVoiceSlot() = nullptr; }  // the voice goes first
    cFVTItem* Item(s32 id) { return m_pList->FindById(id); }
    cPointF Position(s32 id) { return cPointF(Item(id)->GetPosition().GetX(), Item(id)->GetPosition().GetY()); }

    cFVT* m_pList = nullptr;
    FakeSound m_Voice;
};

// `from` is the place right after Start and `to` the place after the slide in. With slidesOut the
// cut-in returns to `from` after a stop; otherwise it stays at `to` and only fades.
struct KindRow {
    s32 kind;
    cPointF from, to;
    bool slidesOut;
};
// The faces are 64 wide, so x = -64 starts them just off the left edge. Kinds 2 and 6 end at y =
// 688, where a face of height 32 touches the bottom of the 720 high screen. Kinds 3 and 5 move 10
// to the right and 10 up.
const KindRow kKinds[] = {
    {0, {-64, 359}, {10, 359}, true},  {1, {-64, 359}, {10, 359}, true}, {2, {0, 500}, {0, 688}, false},
    {3, {0, 693}, {10, 683}, false},   {4, {-64, 359}, {10, 359}, true}, {5, {0, 693}, {10, 683}, false},
    {6, {0, 500}, {0, 688}, false},
};

TEST_F(CutIns, EachKindSlidesAndFadesInFromItsPlace) {
    ASSERT_EQ(m_pList->GetCount(), 9);
    for (const KindRow& row : kKinds) {
        m_pList->Start(row.kind);
        // Start alone puts the cut-in at its starting place, before any update.
        EXPECT_EQ(Position(row.kind), row.from) << row.kind;
        EXPECT_EQ(Item(row.kind)->GetSize(), cPointF(64, 32));
    }
    // Sliding and fading in both take 30 units of time, here 30 updates of 1.
    for (s32 n = 0; n < 30; ++n) m_pList->Update(1.0f);
    for (const KindRow& row : kKinds) {
        EXPECT_EQ(Position(row.kind), row.to) << row.kind;
        EXPECT_EQ(Item(row.kind)->GetColor().a, 255) << row.kind;
    }
    // Stop only asks for the end. The fade out takes another 30 units, so the finished flag must
    // still be clear after 29 updates and set by the next one.
    for (const KindRow& row : kKinds) m_pList->Stop(row.kind);
    for (s32 n = 0; n < 29; ++n) m_pList->Update(1.0f);
    for (const KindRow& row : kKinds) EXPECT_FALSE(Item(row.kind)->TestFlag(cFVTItem::kFlagFinished)) << row.kind;
    m_pList->Update(1.0f);
    for (const KindRow& row : kKinds) {
        EXPECT_EQ(Position(row.kind), row.slidesOut ? row.from : row.to) << row.kind;
        EXPECT_EQ(Item(row.kind)->GetColor().a, 0) << row.kind;
        EXPECT_TRUE(Item(row.kind)->TestFlag(cFVTItem::kFlagFinished)) << row.kind;
    }
}

TEST_F(CutIns, KindsFourToSixKeepTheirPaceInSlowMotion) {
    for (const KindRow& row : kKinds) m_pList->Start(row.kind);
    // 30 updates of 0.25 add up to 7.5 of the 30 units, so kinds 0 to 3 are still on their way.
    // Kinds 4 to 6 advance by a full unit per update whatever the step, and have arrived.
    for (s32 n = 0; n < 30; ++n) m_pList->Update(0.25f);
    for (const KindRow& row : kKinds) {
        EXPECT_EQ(Position(row.kind) == row.to, row.kind >= 4) << row.kind;
    }
}

// Without a slide or fade this kind stays at (0, 0) with alpha 0. It has neither voice nor text,
// so IsDone holds at once, yet the finished flag still waits for an update after Stop.
TEST_F(CutIns, AKindAboveSixNeitherSlidesNorFadesAndEndsAtTheUpdateAfterItsStop) {
    m_pList->Start(7);
    m_pList->Update(1.0f);
    EXPECT_EQ(Position(7), cPointF(0, 0));
    EXPECT_EQ(Item(7)->GetColor().a, 0);
    EXPECT_TRUE(m_pList->IsDone(7));
    m_pList->Stop(7);
    EXPECT_FALSE(Item(7)->TestFlag(cFVTItem::kFlagFinished));
    m_pList->Update(1.0f);
    EXPECT_TRUE(Item(7)->TestFlag(cFVTItem::kFlagFinished));
}

TEST_F(CutIns, ACutInIsDoneOnceItsVoiceEndedAndItsTextIsShown) {
    // The fake's Play only records the call, so the test sets the playing state itself. Switching
    // it off and on lets each condition be checked alone: first the text holds IsDone back with a
    // silent voice, later the voice does with the text complete.
    m_Voice.m_nPlaying = 1;
    m_pList->Start(8);
    m_Voice.m_nPlaying = 0;
    EXPECT_FALSE(m_pList->IsDone(8));  // the text is still being revealed
    m_Voice.m_nPlaying = 1;
    ASSERT_EQ(m_Voice.m_Plays.size(), 1u);
    // The voice plays once, on channel 0 with flag 0.
    EXPECT_EQ(m_Voice.m_Plays[0], (std::pair<s32, u8>(0, 0)));
    cMessageWindow* window = m_pComics->GetMessageWindow();
    EXPECT_TRUE(window->IsActive());
    for (s32 n = 0; n < 20; ++n) {
        Frame();
        m_pComics->Draw();  // the window reveals what it has drawn
    }
    EXPECT_TRUE(window->IsIdle());
    EXPECT_FALSE(m_pList->IsDone(8));  // still speaking
    m_Voice.m_nPlaying = 0;
    EXPECT_TRUE(m_pList->IsDone(8));
    m_pList->Stop(8);
    // Stop reaches channel 0 although the voice had already ended.
    EXPECT_EQ(m_Voice.m_Stops, std::vector<s32>{0});
    EXPECT_TRUE(window->IsActive());  // the script closes the window itself
}

// The list holds ids 0 to 8, so 20 is unknown. The order of the calls matters: cut-in 1 must be
// asked about before it starts. A refused call leaves the state as it was, because the first Stop
// is still accepted after the refused second Start.
TEST_F(CutIns, RefusesUnknownIdsAndSecondStartsAndStops) {
    EXPECT_EQ(Fatal([&] { m_pList->Start(20); }), "データがみつかりませんでした");
    EXPECT_EQ(Fatal([&] { m_pList->IsDone(20); }), "データがみつかりませんでした");
    EXPECT_EQ(Fatal([&] { m_pList->Stop(20); }), "データがみつかりませんでした");
    EXPECT_EQ(Fatal([&] { m_pList->IsDone(1); }), "開始していません");
    m_pList->Start(1);
    EXPECT_EQ(Fatal([&] { m_pList->Start(1); }), "既に開始しています");
    m_pList->Stop(1);
    EXPECT_EQ(Fatal([&] { m_pList->Stop(1); }), "既に停止依頼しています");
}

TEST_F(CutIns, OneCutInIsDrawnBetweenTheWindowsFrameAndItsText) {
    m_Voice.m_nPlaying = 0;
    m_pList->Start(8);
    // Cut-in 8 has kind 0, so after 30 frames it has finished its slide to (10, 359) and its fade
    // to alpha 255, which the sprite below must show.
    for (s32 n = 0; n < 30; ++n) Frame();
    Engine::IRenderer* renderer = m_pApp->GetRenderer();
    const size_t before = Engine::Headless::GetPendingCalls(renderer).size();
    m_pComics->Draw();
    const std::vector<DrawCall> all = Engine::Headless::GetPendingCalls(renderer);
    const std::vector<DrawCall> calls(all.begin() + std::ptrdiff_t(before), all.end());
    // Only the face is recorded as DrawSprite; the window's frame uses other operations. That
    // makes the first sprite found the cut-in, and the count of 1 below confirms it.
    const auto sprite = std::find_if(calls.begin(), calls.end(), [](const DrawCall& c) { return c.op == DrawOp::DrawSprite; });
    ASSERT_NE(sprite, calls.end());
    EXPECT_EQ(sprite->dst, Rect2D<f32>(10, 359, 64, 32));
    EXPECT_EQ(sprite->src, Rect2D<f32>(0, 0, 64, 32));
    EXPECT_EQ(sprite->colors[0], cArgbColor(255, 255, 255, 255));
    EXPECT_EQ(sprite->texture.pointer, Item(8)->GetFace());
    EXPECT_EQ(sprite->angle, 0);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const DrawCall& c) { return c.op == DrawOp::DrawSprite; }), 1);
    const auto text = std::find_if(calls.begin(), calls.end(), [](const DrawCall& c) { return c.op == DrawOp::Text; });
    ASSERT_NE(text, calls.end());
    // Both iterators point into the same vector, so comparing them compares the drawing order: the
    // face lies under the text.
    EXPECT_LT(sprite, text);
    EXPECT_GT(sprite - calls.begin(), 0);  // the window's frame comes first
    EXPECT_EQ(text->text, "Hello");

    // Finished cut-ins are no longer drawn.
    m_pList->Stop(8);
    // Thirty more frames complete the fade out that Stop asked for.
    for (s32 n = 0; n < 30; ++n) Frame();
    const size_t later = Engine::Headless::GetPendingCalls(renderer).size();
    m_pComics->Draw();
    const std::vector<DrawCall> after = Engine::Headless::GetPendingCalls(renderer);
    // The earlier sprite is still in the pending list, so the search starts at `later`. The window
    // is not closed by Stop and may still record calls, which is why only sprites are ruled out.
    EXPECT_TRUE(std::none_of(after.begin() + std::ptrdiff_t(later), after.end(),
                             [](const DrawCall& c) { return c.op == DrawOp::DrawSprite; }));
}

}  // namespace
