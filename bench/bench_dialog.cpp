// The dialog toolkit per frame, headless: a window of 100 controls (40 push buttons, 25 check
// buttons, 25 texts, 10 lists of 20 items in 8 rows) updated and drawn. At rest nothing repaints;
// while dragged every control repaints its caption into the text layer (as it does while the
// fades of a drag move). Against the 16.7 ms of a frame. The last benchmark runs the dialog demo
// program in a window under a virtual X display (Mesa's software renderer) and reports its
// frames, as the window benchmarks of the game do; it needs xvfb-run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/time.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Application.h"
#include "Dlg/cDlgBtn.h"
#include "Dlg/cDlgList.h"
#include "Dlg/cDlgText.h"
#include "Dlg/cDlgWnd.h"
#include "Engine/Engine.h"
#include "Engine/Headless.h"
#include "Scene/SceneBase.h"
#include "WindowRun.h"

namespace {

class BenchApp : public CApplication {
public:
    BenchApp() {
        m_pCore = Engine::Headless::CreateCore({});
        m_pDevice = m_pCore->CreateGraphicsDevice(0);
        m_pRenderer = m_pDevice->CreateRenderer(0, 1);
        m_pFont = Engine::Headless::CreateFixedFont(m_pRenderer, 16, 8, 16, 20, 16);
    }
    Engine::ICore* Core() { return m_pCore; }
};

class BenchOwner : public CSceneBase {
public:
    using CSceneBase::CSceneBase;
    s32 GetSceneId() override { return 100; }
};

char g_Items[20][48];

// 100 controls on a 10 × 10 grid of 76 × 56 cells; the lists take a column of their own.
void FillHundred(cDlgWnd* window, const char*) {
    CSceneBase* owner = window->GetOwner();
    window->SetRect(0, 0, 780, 590);
    for (int i = 0; i < 20; ++i) std::snprintf(g_Items[i], sizeof g_Items[i], "Item %02d", i);
    for (s32 index = 1; index <= 100; ++index) {
        const s32 cell = index - 1;
        const f32 x = 4.0f + f32(cell % 10) * 76.0f, y = 30.0f + f32(cell / 10) * 56.0f;
        cDialogBase* control = nullptr;
        if (cell % 10 == 9) {
            auto* list = new cDlgList(owner, index + 1, 20, 8);
            list->SetRect(x, y, 72, 52);
            control = list;
        } else if (index <= 45) {
            control = new cDlgBtn(owner, index + 1);
        } else if (index <= 72) {
            control = new cDlgChkBtn(owner, index + 1);
        } else {
            control = new cDlgText(owner, index + 1);
        }
        if (control->GetType() != kDlgTypeList) {
            control->SetRect(x, y, 72, 24);
            control->SetText(0, "Caption");
        }
        window->AddControl(index, control);
        if (control->GetType() == kDlgTypeList) window->SetItemArray(index, g_Items);
    }
}

struct HundredWindow {
    BenchApp app;
    BenchOwner* owner = new BenchOwner(&app);
    cDlgWnd* window = nullptr;

    HundredWindow() {
        const cDlgWnd::LayoutFiller previous = cDlgWnd::SetLayoutFiller(FillHundred);
        window = new cDlgWnd(owner, 1, cDlgWnd::kStyleCloseButton | cDlgWnd::kStyleCaption, 0, 0, "Hundred");
        cDlgWnd::SetLayoutFiller(previous);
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

// ---- the demo program in a window ----

double Now() {
    timeval t{};
    gettimeofday(&t, nullptr);
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// The mouse rests over the list, whose parts then repaint every frame.
bool TimeDemo(const std::string& root, unsigned frames, double& wall, double& cpu) {
    WindowRunOptions options;
    options.program = "vant_dialog_demo";
    options.startFolder = root;
    options.dataFolder = VANT_BIN_DIR;
    options.frames = frames;
    options.inputScript = root + "/input.txt";
    std::ofstream(options.inputScript) << "10 mouse 300 250\n";
    const double start = Now();
    const WindowRunResult run = RunInWindow(options);
    wall = Now() - start;
    cpu = run.cpuSeconds;
    return run.exited && run.status == 0;
}

void BM_WindowDialogDemoFrames(benchmark::State& state) {
    if (!IsXvfbAvailable()) {
        state.SkipWithError("xvfb-run is not installed");
        return;
    }
    namespace fs = std::filesystem;
    std::string root = (fs::temp_directory_path() / "vant_bench_dialog_XXXXXX").string();
    if (!mkdtemp(root.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    constexpr unsigned kShort = 120, kLong = 1320;
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        double wallA = 0, cpuA = 0, wallB = 0, cpuB = 0;
        if (!TimeDemo(root, kShort, wallA, cpuA) || !TimeDemo(root, kLong, wallB, cpuB)) {
            state.SkipWithError("the demo did not run to its frame limit");
            break;
        }
        state.SetIterationTime((wallB - wallA) / (kLong - kShort));
        wall += wallB - wallA;
        cpu += cpuB - cpuA;
    }
    const double frames = double(kLong - kShort) * double(state.iterations());
    if (wall > 0) {
        state.counters["fps"] = frames / wall;
        state.counters["cpu_ms_per_frame"] = cpu / frames * 1000.0;
    }
    std::error_code error;
    fs::remove_all(root, error);
}
BENCHMARK(BM_WindowDialogDemoFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
