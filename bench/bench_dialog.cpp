// The dialog toolkit per frame, headless: a window of 100 controls from a layout (36 push buttons,
// 18 check buttons, 18 edit boxes, 18 texts, 10 lists of 20 items in 8 rows) updated and drawn. At
// rest nothing repaints; with a focused edit box that box reloads the processor and repaints every
// frame; while dragged every control repaints its caption into the text layer (as it does while
// the fades of a drag move). Reading an 8 KiB layout. Against the 16.7 ms of a frame. The last
// benchmark runs the dialog demo program in a window under a virtual X display (Mesa's software
// renderer) and reports its frames, as the window benchmarks of the game do; it needs xvfb-run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Dlg/DlgLayoutFile.h"
#include "Dlg/ImeProc.h"
#include "Dlg/cDlgWnd.h"
#include "Engine/Engine.h"
#include "Engine/Headless.h"
#include "Scene/SceneBase.h"
#include "WindowFrames.h"
#include "file/MemoryReader.h"

namespace {

// Layout files served from memory, looked up as "<current folder>/<name>".
class MemoryFiles : public Engine::IFileAccess {
public:
    s32 Release() override { return 1; }
    s32 AddRef() override { return 1; }
    bool MountPack(s32, const char*, const char*) override { return true; }
    void SetCurrentFolder(const char* folder) override { m_Folder = folder; }
    Engine::IFileReader* OpenFile(const char* name) override {
        const auto it = m_Files.find(m_Folder + "/" + name);
        return it == m_Files.end() ? nullptr : new Engine::MemoryReader(it->second);
    }
    void Put(const std::string& path, const std::string& text) { m_Files[path] = std::vector<u8>(text.begin(), text.end()); }

private:
    std::map<std::string, std::vector<u8>> m_Files;
    std::string m_Folder;
};

class BenchApp : public CApplication {
public:
    BenchApp() {
        m_pCore = Engine::Headless::CreateCore({});
        m_pDevice = m_pCore->CreateGraphicsDevice(0);
        m_pRenderer = m_pDevice->CreateRenderer(0, 1);
        m_pFont = Engine::Headless::CreateFixedFont(m_pRenderer, 16, 8, 16, 20, 16);
        m_pFileAccess = &m_Files;
    }
    ~BenchApp() override { m_pFileAccess = nullptr; }
    Engine::ICore* Core() { return m_pCore; }
    MemoryFiles& Files() { return m_Files; }

private:
    MemoryFiles m_Files;
};

class BenchOwner : public CSceneBase {
public:
    using CSceneBase::CSceneBase;
    s32 GetSceneId() override { return 100; }
};

char g_Items[20][48];

// 100 controls on a 10 × 10 grid of 76 × 56 cells: a column of lists, then push buttons, check
// buttons, edit boxes (text, int and float boxes in turn) and texts.
std::string HundredLayout() {
    std::string text = "Hundred,780,590\r\n255,255,255,255\r\nclient,0,30\r\n";
    for (s32 cell = 0; cell < 100; ++cell) {
        const s32 x = 4 + (cell % 10) * 76, y = 30 + (cell / 10) * 56;
        char line[128];
        const s32 index = cell + 1;
        if (cell % 10 == 9) {
            std::snprintf(line, sizeof line, "LIST,0,20,8,%d,%d,72,52\r\n", x, y);
        } else if (index <= 40) {
            std::snprintf(line, sizeof line, "PUSHBTN,0,Caption,%d,%d,72,24\r\n", x, y);
        } else if (index <= 60) {
            std::snprintf(line, sizeof line, "CHKBTN,0,Caption,%d,%d,72,24\r\n", x, y);
        } else if (index <= 80) {
            const char* style = index % 3 == 0 ? "" : index % 3 == 1 ? "PS_VAL|PS_MAX" : "PS_VAL|PS_FLOAT|PS_MAX";
            std::snprintf(line, sizeof line, "EDITBOX,0,%s,%d,%d,72,22,8,0,99\r\n", style, x, y);
        } else {
            std::snprintf(line, sizeof line, "TEXT,0,%d,%d,Caption\r\n", x, y);
        }
        text += line;
    }
    return text;
}

struct HundredWindow {
    BenchApp app;
    BenchOwner* owner = new BenchOwner(&app);
    cDlgWnd* window = nullptr;

    HundredWindow() {
        app.Files().Put("Dlg/Hundred.txt", HundredLayout());
        for (int i = 0; i < 20; ++i) std::snprintf(g_Items[i], sizeof g_Items[i], "Item %02d", i);
        window = new cDlgWnd(owner, 1, cDlgWnd::kStyleCloseButton | cDlgWnd::kStyleCaption, 0, 0, "Hundred.txt");
        for (s32 i = 1; i < cDlgWnd::kControlSlots; ++i) {
            if (cDialogBase* c = window->GetControl(i); c && c->GetType() == kDlgTypeList) window->SetItemArray(i, g_Items);
        }
    }
    ~HundredWindow() {
        window->Terminate();
        window->Release();
        owner->Release();
    }
    void Mouse(s32 x, s32 y, bool left) {
        Engine::Headless::SetMouse(app.Core(), x, y, left, false, 0);
        app.Core()->RunFrame(1);
    }
    void Frame() {
        window->Update();
        app.GetRenderer()->BeginFrame();
        window->Draw();
        app.GetRenderer()->EndFrame();
    }
    s32 CountControls() {
        s32 n = 0;
        for (s32 i = 1; i < cDlgWnd::kControlSlots; ++i) n += window->GetControl(i) ? 1 : 0;
        return n;
    }
};

void BM_DialogHundredControlsAtRest(benchmark::State& state) {
    HundredWindow w;
    w.Mouse(790, 595, false);
    for (int i = 0; i < 30; ++i) w.Frame();
    for (auto _ : state) w.Frame();
    state.counters["controls"] = w.CountControls();
}
BENCHMARK(BM_DialogHundredControlsAtRest)->Unit(benchmark::kMicrosecond);

// An int box of the grid (cell 62, index 63) has the focus: it reloads the processor, reformats
// and repaints every frame, with its caret.
void BM_DialogHundredControlsWithAFocusedEditBox(benchmark::State& state) {
    HundredWindow w;
    const s32 cell = 62;
    const s32 x = 4 + (cell % 10) * 76 + 10, y = 30 + (cell / 10) * 56 + 10;
    w.Mouse(x, y, false);
    w.Frame();
    w.Mouse(x, y, true);
    w.Frame();
    w.Mouse(x, y, false);
    w.Frame();
    cDialogBase* box = w.window->GetControl(cell + 1);
    if (!box || box->GetType() != kDlgTypeEdit || !(box->GetFlags() & kDlgFocused)) {
        state.SkipWithError("the edit box did not take the focus");
        return;
    }
    g_ImeProc.InsertText("42", 2);
    for (auto _ : state) w.Frame();
}
BENCHMARK(BM_DialogHundredControlsWithAFocusedEditBox)->Unit(benchmark::kMicrosecond);

void BM_DialogHundredControlsRepaintingWhileDragged(benchmark::State& state) {
    HundredWindow w;
    w.Mouse(600, 12, false);
    w.Frame();
    w.Mouse(600, 12, true);
    w.Frame();
    w.Mouse(601, 12, true);
    w.Frame();
    if (!(w.window->GetFlags() & kDlgDragging)) {
        state.SkipWithError("the window is not being dragged");
        return;
    }
    for (auto _ : state) {
        for (s32 i = 0; i < cDlgWnd::kControlSlots; ++i) {
            if (cDialogBase* c = w.window->GetControl(i)) c->RequestRedraw();
        }
        w.Frame();
    }
}
BENCHMARK(BM_DialogHundredControlsRepaintingWhileDragged)->Unit(benchmark::kMicrosecond);

// Reading a layout of 8 KiB: 128 control lines and a comment filling the rest.
void BM_DialogLayoutRead8KiB(benchmark::State& state) {
    std::string text = "Layout,780,590\r\n255,255,255,255\r\nclient,0,30\r\n";
    for (s32 i = 0; i < 128; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, i % 2 ? "PUSHBTN,%d,Caption %d,10,20,72,24\r\n" : "EDITBOX,%d,PS_VAL|PS_MAX,10,%d,72,22,8,0,99\r\n",
                      i, i);
        text += line;
    }
    const size_t middle = text.find("\r\n", text.size() / 2) + 2;
    text.insert(middle, std::string(size_t(kDlgLayoutMaxBytes) - text.size() - 2, '#') + "\r\n");
    auto layout = std::make_unique<cDlgLayoutDesc>();
    cDlgLayoutError error{};
    if (!ParseDlgLayout(reinterpret_cast<const u8*>(text.data()), text.size(), layout.get(), &error)) {
        state.SkipWithError("the layout does not read");
        return;
    }
    for (auto _ : state) {
        const bool ok = ParseDlgLayout(reinterpret_cast<const u8*>(text.data()), text.size(), layout.get(), &error);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["bytes"] = double(text.size());
    state.counters["controls"] = layout->controlCount;
}
BENCHMARK(BM_DialogLayoutRead8KiB)->Unit(benchmark::kMicrosecond);

// ---- the demo program in a window ----

// The mouse rests over the list, whose parts then repaint every frame.
std::string MouseOverTheList(unsigned) { return "10 mouse 130 260\n"; }

void BM_WindowDialogDemoFrames(benchmark::State& state) {
    MeasureOnBuiltPacks(state, 120, 1320, WindowProgram{"vant_dialog_demo", {}, &MouseOverTheList});
}
BENCHMARK(BM_WindowDialogDemoFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
