/*
 * Keeps a label's text and repaints it into the window's text layer on request. SetText records
 * the area to erase and raises m_bRedraw; the next Draw that is not suspended uses both.
 */
#include "Dlg/cDlgText.h"

#include <cstring>

#include "Application.h"
#include "Scene/SceneBase.h"

cDlgText::cDlgText(CSceneBase* owner, s32 id) : cDialogBase(id, owner), m_szText{}, m_EraseArea(0, 0) {
    m_Type = kDlgTypeText;
}

cDlgText::~cDlgText() = default;

void cDlgText::SetText(s32, const char* text) {
    // Must run before the copy, while m_szText still holds the old text: 5 bytes give an area of
    // 70 × 14.
    m_EraseArea = cPointI(s32(std::strlen(m_szText)) * kEraseUnit, kEraseUnit);
    CopyDlgText(m_szText, kTextSize, text);
    m_bRedraw = 1;
}

const char* cDlgText::GetText(s32) { return m_szText; }

s32 cDlgText::Update() {
    if (!m_bSuspend) cDialogBase::Update();
    return m_bOpen;
}

void cDlgText::Draw() {
    if (m_bSuspend) return;
    cDialogBase::Draw();
    if (!m_bRedraw) return;
    m_bRedraw = 0;
    Engine::IRenderer* renderer = BeginLayerPaint();
    if (!renderer) return;
    // The layer has the window's size, so the position within the window is used as it is.
    const cPointI at(s32(m_Pos.x), s32(m_Pos.y));
    const Rect2D<s32> erase(at.x, at.y, m_EraseArea.x, m_EraseArea.y);
    // The clip confines Clear to this label; without it the other texts in the shared layer would
    // vanish.
    renderer->SetClipRect(&erase);
    renderer->Clear(cArgbColor(0u));
    renderer->SetClipRect(nullptr);
    if (!m_bUseFont) {
        renderer->PrintText(at, cArgbColor(0, 0, 0, 255), m_szText);
    } else if (Engine::IBitmapFont* font = m_pOwner->GetApp() ? m_pOwner->GetApp()->GetFont() : nullptr) {
        font->Begin(0);
        font->DrawText(m_szText, m_Pos.x, m_Pos.y, cArgbColor(255, 255, 255, 255), -1);
        font->End();
        font->Render();
    }
    // Later drawing would otherwise still go into the text layer.
    renderer->ResetRenderTarget();
}
