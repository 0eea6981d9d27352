#include "DialogDemoScene.h"

#include <cstdio>
#include <cstring>

#include "Application.h"
#include "Dlg/cDlgBtn.h"
#include "Dlg/cDlgList.h"
#include "Dlg/cDlgText.h"

namespace {

const char kLayoutName[] = "Demo.dlg";
const char kCaption[] = "ダイアログの見本";
constexpr f32 kWindowWidth = 480.0f;
constexpr f32 kWindowHeight = 360.0f;
const cPointF kWindowStart(200.0f, 100.0f);

// What the scene paints under the window (the toolkit paints no face of its own): a light panel
// with a dark title band for the caption, and a dark plate under the text in the main font,
// whose letters are white.
const cArgbColor kBackground(40, 60, 90, 255);
const cArgbColor kPanel(224, 224, 232, 255);
const cArgbColor kTitleBand(40, 60, 140, 255);
const cArgbColor kPlate(30, 30, 40, 255);
constexpr f32 kTitleBandHeight = 36.0f;
const Rect2D<f32> kPlateRect(296.0f, 152.0f, 176.0f, 40.0f);

}  // namespace

CSceneBase* CSceneDialogDemo::CreateScene(CApplication* app) { return new CSceneDialogDemo(app); }

CSceneDialogDemo::CSceneDialogDemo(CApplication* app) : CSceneBase(app), m_pWindow(nullptr), m_bOpened(false), m_bQuit(false) {
    BuildItemTable();
}

// Built at the first update: the root makes this scene during start-up, before the renderer has
// the system font the window prints its caption with.
void CSceneDialogDemo::OpenWindow() {
    cDlgWnd::SetLayoutFiller(&CSceneDialogDemo::FillLayout);
    m_pWindow = new cDlgWnd(this, kWindowId, cDlgWnd::kStyleCloseButton | cDlgWnd::kStyleCaption, 0.0f, 0.0f,
                            kLayoutName);
    m_pWindow->GetPos() = kWindowStart;
    m_pWindow->SetText(kCloseIndex, "X");
    m_pWindow->SetItemTable(kListIndex, m_ItemTable.data());
}

CSceneDialogDemo::~CSceneDialogDemo() {
    if (m_pWindow) {
        m_pWindow->Terminate();
        m_pWindow->Release();
        m_pWindow = nullptr;
    }
}

// Does for the demo what a layout file does: caption, size, client offset, and the controls of
// table entries 1 and up with ids of index + 1, in order.
void CSceneDialogDemo::FillLayout(cDlgWnd* window, const char*) {
    CSceneBase* owner = window->GetOwner();
    window->SetCaption(kCaption);
    window->SetRect(0.0f, 0.0f, kWindowWidth, kWindowHeight);
    *window->GetClientOffset() = cPointF(0.0f, kTitleBandHeight);

    auto* decide = new cDlgBtn(owner, kDecideIndex + 1);
    decide->SetRect(20, 44, 100, 28);
    decide->SetText(0, "決定");
    window->AddControl(kDecideIndex, decide);
    auto* format = new cDlgBtn(owner, kFormatIndex + 1);
    format->SetRect(130, 44, 100, 28);
    format->SetText(0, "100%s");
    window->AddControl(kFormatIndex, format);
    auto* check = new cDlgChkBtn(owner, kCheckIndex + 1);
    check->SetRect(240, 44, 120, 28);
    check->SetText(0, "チェック項目");
    window->AddControl(kCheckIndex, check);
    auto* list = new cDlgList(owner, kListIndex + 1, kItemCount, kVisibleRows);
    list->SetRect(20, 88, 260, 48 + kVisibleRows * 26);
    window->AddControl(kListIndex, list);

    const struct {
        s32 index;
        f32 x, y;
        const char* text;
    } texts[] = {{kHeadingIndex, 300, 96, "見出しの文字"},
                 {kSelectionIndex, 300, 124, "選択：なし"},
                 {kFontTextIndex, 304, 158, "フォント表示"}};
    for (const auto& t : texts) {
        auto* text = new cDlgText(owner, t.index + 1);
        text->SetRect(t.x, t.y, 10, 10);
        text->SetText(0, t.text);
        window->AddControl(t.index, text);
    }
    window->SetUseFont(kFontTextIndex, true);
}

// A string table as the list reads it: the offset of string i at byte 2048 + 4 × i.
void CSceneDialogDemo::BuildItemTable() {
    std::vector<std::string> items;
    for (s32 i = 0; i < kItemCount; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "項目 %02d", i);
        items.push_back(text);
    }
    m_ItemTable.assign(cDlgList::kTableOffsets + 4 * size_t(kItemCount), 0);
    for (s32 i = 0; i < kItemCount; ++i) {
        const u32 offset = u32(m_ItemTable.size());
        std::memcpy(&m_ItemTable[cDlgList::kTableOffsets + 4 * size_t(i)], &offset, sizeof offset);
        m_ItemTable.insert(m_ItemTable.end(), items[size_t(i)].begin(), items[size_t(i)].end());
        m_ItemTable.push_back(0);
    }
}

void CSceneDialogDemo::Exit() {
    if (m_pWindow) m_pWindow->Close();
    CSceneBase::Exit();
}

s32 CSceneDialogDemo::Update() {
    if (!m_pWindow && !m_bOpened) {
        m_bOpened = true;
        OpenWindow();
    }
    if (m_pWindow) m_pWindow->Update();
    if (m_bQuit) {
        m_bQuit = false;
        GetApp()->Quit();
    }
    return CSceneBase::Update();
}

void CSceneDialogDemo::OnDialogNotify(s32 window, s32 control, s32 code, s32 p1, s32 p2, f32 f1, f32 f2) {
    std::printf("DLG %d %d %d %d %d %g %g\n", window, control, code, p1, p2, f1, f2);
    std::fflush(stdout);
    if (control == kCloseIndex + 1 && code == kDlgCodeClick) m_bQuit = true;
    if (control == kListIndex + 1 && code == kDlgCodeSelection) {
        char text[64];
        std::snprintf(text, sizeof text, "選択：%s", cDlgList::GetTableString(m_ItemTable.data(), p1));
        m_pWindow->SetText(kSelectionIndex, text);
    }
}

void CSceneDialogDemo::Draw() {
    Engine::IRenderer* renderer = GetRenderer();
    renderer->Clear(kBackground);
    DrawPanel(renderer);
    if (m_pWindow) m_pWindow->Draw();
    CSceneBase::Draw();
}

// The panel follows the window and its transparency.
void CSceneDialogDemo::DrawPanel(Engine::IRenderer* renderer) {
    if (!m_pWindow) return;
    const cPointF at = m_pWindow->GetPos();
    const u8 alpha = m_pWindow->GetFade().Pack().a;
    auto tinted = [alpha](cArgbColor c) { return cArgbColor(c.r, c.g, c.b, alpha); };
    renderer->SetBlendMode(1);
    renderer->FillRect(Rect2D<f32>(at.x, at.y, kWindowWidth, kWindowHeight), tinted(kPanel));
    renderer->FillRect(Rect2D<f32>(at.x, at.y, kWindowWidth, kTitleBandHeight), tinted(kTitleBand));
    renderer->FillRect(Rect2D<f32>(at.x + kPlateRect.x, at.y + kPlateRect.y, kPlateRect.w, kPlateRect.h),
                       tinted(kPlate));
}
