/*
 * Runs the button assignment panel for its players, each moving a bar over the action rows and one
 * end row. While the panel is open, Step reads input: a button pushed on an action row is written
 * to the game manager's key config at once, and deciding on the end row saves the config and
 * starts closing. The assignments are drawn into an off-screen table only when they may have
 * changed, and Draw lays picture, bars and table over each other with one shared fade. Init must
 * come before Open or Step, as they use the table and the bars.
 */
#include "vant/cPadConfig.h"

#include <cstdio>
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/cGradationBar.h"
#include "Core/cResRequest.h"
#include "GlobalAccess.h"
#include "vant/cVant_Mgr.h"

namespace {

// The rows skip actions 3 and 4, so row 3 edits action 5. Code that reads or writes the key config
// must go through RowAction rather than use the row number.
constexpr s32 kActionOfRow[cPadConfig::kActionRows] = {0, 1, 2, 5, 6, 7, 8};
constexpr f32 kBarX[cPadConfig::kPlayerCount] = {292.0f, 504.0f};
constexpr f32 kFirstRowY = 270.0f;
constexpr f32 kRowPitch = 29.0f;
constexpr f32 kBarWidth = 204.0f;
constexpr f32 kBarHeight = 23.0f;
constexpr f32 kEndX = 700.0f;
constexpr f32 kEndY = 10.0f;
constexpr f32 kEndWidth = 90.0f;
constexpr f32 kMoveFrames = 10.0f;
constexpr f32 kPadConfigFadeFrames = 30.0f;
constexpr f32 kTextX[cPadConfig::kPlayerCount] = {5.0f, 210.0f};
constexpr s32 kPictureWidth = 800;
constexpr s32 kPictureHeight = 480;

// Row 3 lies at 270 + 29 * 3 = 357.
f32 RowY(s32 row) { return kFirstRowY + kRowPitch * f32(row); }

}  // namespace

// ---- cPadConfigPlayer ----

void cPadConfigPlayer::Init() {
    // Forgets the bar without deleting it: a player that still owns one needs Release first.
    m_nRow = 0;
    m_nPrevRow = -1;
    m_Pos.Reset();
    m_pBar = nullptr;
}

void cPadConfigPlayer::Release() {
    delete m_pBar;
    m_pBar = nullptr;
}

// ---- cPadConfig ----

cPadConfig::cPadConfig() : m_pGameMgr(nullptr), m_nState(kStateNew), m_pPicture(nullptr), m_pTable(nullptr) {
    m_Fade.Jump(0.0f);
}

s32 cPadConfig::RowAction(s32 row) {
    VANT_ASSERT(row >= 0 && row < kActionRows, "パラメーターが異常です");
    return kActionOfRow[row];
}

void cPadConfig::Init(cVant_Mgr* gameMgr, CResourceManager* loader) {
    m_pGameMgr = gameMgr;
    // The loader gets the address of m_pPicture to fill in, so this object must stay where it is
    // while the request is pending.
    loader->Push(new cResRequest("Vant/Img", "PAD.bmp", cRenderParam(), &m_pPicture));
    m_pTable = cGlobalAccess::GetApp()->GetRenderer()->CreateRenderTarget(kTableWidth, kTableHeight, 4);
    VANT_ASSERT(m_pTable != nullptr, "テクスチャー構築失敗");
    // Needs the game manager and the table, both set above.
    Redraw();
    for (s32 p = 0; p < kPlayerCount; ++p) {
        cPadConfigPlayer& player = m_Player[p];
        player.m_pBar = new (std::nothrow)
            cGradationBar(m_pGameMgr->GetGlobalAccess(), 0, 0, s32(kBarWidth), s32(kBarHeight), 1);
        VANT_ASSERT(player.m_pBar != nullptr, "エラー");
        player.m_nRow = 0;
        // No row equals -1, so the first MoveRow counts as a change: it plays the cursor sound and
        // starts a move even without a push.
        player.m_nPrevRow = -1;
    }
    for (s32 p = 0; p < kPlayerCount; ++p) {
        // A duration of 0 places the bar on its row without a slide.
        m_Player[p].m_Pos.Start(kEaseLinear, kBarX[p], RowY(m_Player[p].m_nRow), 0.0f);
    }
}

void cPadConfig::Release() {
    for (cPadConfigPlayer& player : m_Player) player.Release();
    // The pointer is released only if the request reports a loaded texture; otherwise it is left
    // as it is.
    if (Engine::ITexture* picture = cResRequest::Loaded(m_pPicture)) {
        picture->Release();
        m_pPicture = nullptr;
    }
    if (m_pTable) {
        m_pTable->Release();
        m_pTable = nullptr;
    }
}

// May be called while the panel is still closing, which turns the fade back towards 1. The redraw
// picks up the key config as it stands now.
void cPadConfig::Open() {
    VANT_ASSERT(m_nState != kStateOpen, "エラー");
    m_Fade.Start(kEaseLinear, 1.0f, kPadConfigFadeFrames);
    m_nState = kStateOpen;
    Redraw();
}

void cPadConfig::Close() {
    VANT_ASSERT(m_nState != kStateClosing, "エラー");
    m_Fade.Start(kEaseLinear, 0.0f, kPadConfigFadeFrames);
    m_nState = kStateClosing;
}

// Input is read from the first open frame, during the fade-in, but no longer once closing has
// begun. The closing state ends only when the fade has run out.
void cPadConfig::Step(f32 step) {
    switch (m_nState) {
        case kStateOpen:
            m_Fade.Update(step);
            UpdateInput(step);
            break;
        case kStateClosing:
            m_Fade.Update(step);
            if (m_Fade.IsDone()) m_nState = kStateClosed;
            break;
        default:
            break;
    }
}

void cPadConfig::UpdateInput(f32 step) {
    for (s32 p = 0; p < kPlayerCount; ++p) {
        MoveRow(p, cGlobalAccess::GetButtonBits(Engine::kStatePushed, p));
        MoveBar(p, step);
        // The capture comes after the move: a button pushed with up or down goes to the new row.
        if (m_Player[p].m_nRow == kEndRow) {
            ConfirmEndRow(p);
        } else if (CaptureButtons(p)) {
            Redraw();
        }
    }
}

// Up wins when both directions are pushed. Adding kRowCount before the subtraction keeps the value
// from going negative, so up from row 0 wraps to the last row.
void cPadConfig::MoveRow(s32 p, u32 pushed) {
    cPadConfigPlayer& player = m_Player[p];
    if (pushed & kPadUp) {
        player.m_nRow = (player.m_nRow + kRowCount - 1) % kRowCount;
    } else if (pushed & kPadDown) {
        player.m_nRow = (player.m_nRow + 1) % kRowCount;
    }
    // Past this point the row has changed, so the sound and the slide start once per change and
    // not every frame.
    if (player.m_nRow == player.m_nPrevRow) return;
    cGlobalAccess::PlayCursorSound();
    player.m_nPrevRow = player.m_nRow;
    if (player.m_nRow == kEndRow) {
        player.m_Pos.Start(kEaseLinear, kEndX, kEndY, kMoveFrames);
        player.m_pBar->Update(nullptr, nullptr, &kEndWidth, nullptr);
    } else {
        player.m_Pos.Start(kEaseLinear, kBarX[p], kEndY, kMoveFrames);
        // Replaces the vertical target set by the line above; the kEndY given there only fills the
        // argument.
        player.m_Pos.StartY(kEaseLinear, RowY(player.m_nRow), kMoveFrames);
        player.m_pBar->Update(nullptr, nullptr, &kBarWidth, &kBarHeight);
    }
}

// Runs after MoveRow, so a slide begun this frame takes its first step in the same frame. The bar
// is updated even at rest.
void cPadConfig::MoveBar(s32 p, f32 step) {
    cPadConfigPlayer& player = m_Player[p];
    if (player.m_Pos.IsDone()) {
        player.m_pBar->Update();
        return;
    }
    player.m_Pos.Update(step);
    const f32 x = player.m_Pos.GetX();
    const f32 y = player.m_Pos.GetY();
    player.m_pBar->Update(&x, &y);
}

// Returns whether a button was taken, which tells the caller to redraw the table. If several are
// pushed in one frame, Set is called for each in rising order.
bool cPadConfig::CaptureButtons(s32 p) {
    // The engine's buttons as they are, not through the pad map. A player without an input has
    // nothing to capture.
    Engine::IPlayerInput* input = cGlobalAccess::GetApp()->GetInput(p);
    if (!input) return false;
    const s32 action = RowAction(m_Player[p].m_nRow);
    bool taken = false;
    for (s32 b = 0; b < kButtonCount; ++b) {
        // Engine buttons begin at 0x10, while Set is given the number counted from 0.
        if (input->GetButtonState(Engine::kStatePushed, 0x10 + b) == 0) continue;
        m_pGameMgr->GetKeyConfig()->Set(p, action, b);
        taken = true;
    }
    return taken;
}

// The state test also protects Close, whose assertion is fatal when the panel is already closing.
// Captured buttons are in the key config by now; this is where the panel has them saved.
void cPadConfig::ConfirmEndRow(s32 p) {
    // Once one player has closed the panel, a second confirmation in the same frame is not read.
    if (m_nState != kStateOpen) return;
    if (!cGlobalAccess::DecidePressed(p)) return;
    m_pGameMgr->SaveKeyConfig();
    Close();
}

// Redirects the renderer to the table, so it must not be left before ResetRenderTarget, or later
// drawing would land in the table. Without a font the table stays empty and transparent.
void cPadConfig::Redraw() {
    Engine::IRenderer* renderer = cGlobalAccess::GetApp()->GetRenderer();
    renderer->SetRenderTarget(m_pTable);
    renderer->Clear(cArgbColor(0, 0, 0, 0));
    if (Engine::IBitmapFont* font = cGlobalAccess::GetApp()->GetFont()) {
        const cKeyConfig* keys = m_pGameMgr->GetKeyConfig();
        const cArgbColor colour(255, 255, 32, 255);
        font->Begin(0);
        for (s32 p = 0; p < kPlayerCount; ++p) {
            for (s32 r = 0; r < kActionRows; ++r) {
                char text[32];
                std::snprintf(text, sizeof text, "Button%d", keys->Get(p, RowAction(r)) - 0x10);
                // Positions are relative to the table, which Draw places at the first bar's
                // corner: text for row r lands at 270 + 29 * r, level with the bar on that row.
                font->DrawText(text, kTextX[p], kRowPitch * f32(r), colour, -1);
            }
        }
        font->End();
        font->Render();
    }
    renderer->ResetRenderTarget();
}

void cPadConfig::Draw(Engine::IRenderer* renderer) {
    const f32 fade = m_Fade.GetValue();
    // A fade of 0.5 gives alpha 127. The bars receive the fade itself and not this byte.
    const u8 a = u8(s32(fade * 255.0f));
    const cArgbColor colour(255, 255, 255, a);
    renderer->DrawSprite(Rect2D<f32>(0.0f, 0.0f, f32(kPictureWidth), f32(kPictureHeight)), colour,
                         Rect2D<f32>(0.0f, 0.0f, f32(kPictureWidth), f32(kPictureHeight)), m_pPicture, 0,
                         cPointF(0.0f, 0.0f));
    for (cPadConfigPlayer& player : m_Player) {
        if (player.m_pBar) player.m_pBar->Draw(nullptr, &fade);
    }
    // Drawn last so that the button names stay readable on top of the bars.
    renderer->DrawSprite(Rect2D<f32>(kBarX[0], kFirstRowY, f32(kTableWidth), f32(kTableHeight)), colour,
                         Rect2D<f32>(0.0f, 0.0f, f32(kTableWidth), f32(kTableHeight)), m_pTable, 0,
                         cPointF(0.0f, 0.0f));
}
