/*
 * Runs a dialog window on a headless core and records both what it draws and what it reports to
 * its owner. A test makes a window, feeds it mouse steps through Frame or Run, then reads the
 * owner's log or the draw calls that DrawFrame returns. DrawFrame and Settle use the window
 * unchecked, so one must exist by then, while Frame also runs without one.
 */
#include "DialogFixture.h"

#include "Engine/Engine.h"
#include "file/MemoryReader.h"

// GoogleTest prints a Notice through this operator, so a failed comparison of logs shows the
// fields instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Notice& n) {
    return out << "DLG " << n.window << " " << n.control << " " << n.code << " " << n.p1 << " " << n.p2 << " "
               << n.f1 << " " << n.f2;
}

Engine::IFileReader* LayoutFiles::OpenFile(const char* name) {
    // With the current folder "Dlg", the name "test.txt" becomes "Dlg/test.txt", the key
    // MakeWindow stores its text under.
    const auto it = files.find(currentFolder + "/" + name);
    if (it == files.end()) return nullptr;
    return new Engine::MemoryReader(std::vector<u8>(it->second.begin(), it->second.end()));
}

DialogTestApp::DialogTestApp() {
    m_pFileAccess = &m_Files;
    m_pCore = Engine::Headless::CreateCore({});
    m_pDevice = m_pCore->CreateGraphicsDevice(0);
    m_pRenderer = m_pDevice->CreateRenderer(0, 1);
    // 8 pixels a single-byte character, 16 a double-byte one, 20 a line.
    m_pFont = Engine::Headless::CreateFixedFont(m_pRenderer, 16, 8, 16, 20, 16);
}

std::vector<MouseStep> Stay(s32 x, s32 y, bool left, s32 frames) {
    return std::vector<MouseStep>(size_t(frames), MouseStep{x, y, left});
}

std::vector<MouseStep> Click(s32 x, s32 y) { return {MouseStep{x, y, true}, MouseStep{x, y, false}}; }

std::vector<MouseStep> operator+(std::vector<MouseStep> a, const std::vector<MouseStep>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

DialogTest::DialogTest() : m_pOwner(new OwnerScene(&m_App)) {}

DialogTest::~DialogTest() {
    if (m_pWindow) {
        m_pWindow->Terminate();
        m_pWindow->Release();
    }
    m_pOwner->Release();
}

cDlgWnd* DialogTest::MakeWindow(u32 style, f32 w, f32 h, const char* layout, cPointF pos) {
    if (layout) m_App.Files().Put("Dlg/test.txt", layout);
    // A second call replaces the pointer without releasing the earlier window; the caller must do
    // that first.
    m_pWindow = new cDlgWnd(m_pOwner, 77, style, w, h, layout ? "test.txt" : "");
    m_pWindow->GetPos() = pos;
    return m_pWindow;
}

void DialogTest::Frame(const MouseStep& step) {
    Engine::Headless::SetMouse(m_App.Core(), step.x, step.y, step.left, step.right, step.wheel);
    m_App.Core()->RunFrame(1);
    if (m_pWindow) m_pWindow->Update();
}

void DialogTest::Run(const std::vector<MouseStep>& steps) {
    for (const MouseStep& step : steps) Frame(step);
}

const std::vector<Engine::DrawCall>& DialogTest::DrawFrame() {
    Renderer()->BeginFrame();
    m_pWindow->Draw();
    Renderer()->EndFrame();
    return Engine::Headless::GetLastFrame(Renderer());
}

void DialogTest::Settle(s32 frames) {
    for (s32 i = 0; i < frames; ++i) {
        // The mouse rests at (1000, 700), outside a window of up to 900 by 600 at the default
        // (100, 100).
        Engine::Headless::SetMouse(m_App.Core(), 1000, 700, false, false, 0);
        m_App.Core()->RunFrame(1);
        m_pWindow->Update();
        DrawFrame();
    }
}

std::vector<Engine::DrawCall> CallsOf(const std::vector<Engine::DrawCall>& calls, Engine::DrawOp op) {
    std::vector<Engine::DrawCall> out;
    for (const Engine::DrawCall& c : calls) {
        if (c.op == op) out.push_back(c);
    }
    return out;
}
