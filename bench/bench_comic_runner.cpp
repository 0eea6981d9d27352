// One frame of a story script runner on the headless engine: 100 commands that all go on,
// then its fourteen actors moved, faded and turned by their tweens and drawn as sprites.
// And the story scene's share of a race frame: the comic script manager's update and drawing
// with a running script (a panel showing race view 0 with the speed blur, thirteen more actors,
// a cut-in speaking in the message window) against the same manager with no script running.
#include <benchmark/benchmark.h>

#include "Application.h"
#include "Core/ComicCodes.h"
#include "Core/cComicRaceQuery.h"
#include "Core/cComicScriptMgr.h"
#include "Core/cFVT.h"
#include "Core/cScene3D.h"
#include "Engine/Headless.h"
#include "GlobalAccess.h"
#include "vant/cVant_Mgr.h"

namespace {

class RunnerApp : public CApplication {
public:
    RunnerApp() {
        m_pCore = Engine::Headless::CreateCore({});
        m_pDevice = m_pCore->CreateGraphicsDevice(0);
        m_pRenderer = m_pDevice->CreateRenderer(0, 1);
        m_pFont = Engine::Headless::CreateFixedFont(m_pRenderer, 16, 8, 16, 20, 14);
        m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
        m_pGameManager = new cVant_Mgr(m_pGlobalAccess);
        cGlobalAccess::SetGameManager(m_pGameManager);
        m_fFrameTime = 1.0f / 60.0f;
    }
    ~RunnerApp() override { cGlobalAccess::SetGameManager(nullptr); }
};

// 100 commands of the flow group that go on, then a long wait and the end.
void FillScript(COMIC_DATA* data) {
    const s16 advancing[] = {ComicCode::AddCounter, ComicCode::Label, ComicCode::Notify, ComicCode::EndIfCounter,
                             ComicCode::SkipTarget};
    const f32 operands[] = {0.0f, 0.0f};
    data->SetNumber(1);
    data->CreateCommands(102);
    for (s32 i = 0; i < 100; ++i) {
        const s16 code = advancing[i % 5];
        data->SetCommand(i, code, u8(GetComicOperandCount(code)), operands);
    }
    const f32 frames = 1.0e9f;
    data->SetCommand(100, ComicCode::WaitFrames, 1, &frames);
    data->SetCommand(101, ComicCode::End, 0, nullptr);
}

void BM_ComicRunnerFrame(benchmark::State& state) {
    RunnerApp app;
    cVant_Mgr* mgr = app.GetGameManager();
    mgr->CreateComicMgr();
    cComicScriptMgr* comics = mgr->GetComicScriptMgr();
    comics->CreateScripts(1);
    FillScript(comics->GetScriptData(0));
    cComicScript* script = comics->GetScript(0);
    Engine::IRenderer* renderer = app.GetRenderer();
    Engine::ITexture* picture = renderer->CreateRenderTarget(128, 64, 4);
    const SPRITE_INFO sprite{0, 0.0f, 0.0f, -1.0f, -1.0f};
    for (s32 i = 0; i < cComicScript::kActorCount; ++i) {
        cComicActor* actor = script->GetActor(i);
        actor->SetSprite(picture, &sprite);
        actor->MoveTo(kEaseQuadOut, f32(i * 40 - 300), f32(i * 10), 1.0e9f);
        actor->FadeTo(kEaseLinear, 0.0f, 255.0f, 1.0e9f);
        actor->RotateTo(kEaseLinear, 360.0f, 1.0e9f);
    }
    for (auto _ : state) {
        script->Restart(0);
        script->Update(1.0f);
        renderer->BeginFrame();
        script->Draw();
        renderer->EndFrame();
        benchmark::DoNotOptimize(script->GetCmdNo());
    }
    if (script->GetCmdNo() != 100) state.SkipWithError("the frame did not run 100 commands");
    for (s32 i = 0; i < cComicScript::kActorCount; ++i) script->GetActor(i)->SetSprite(nullptr, &sprite);
    picture->Release();
}
BENCHMARK(BM_ComicRunnerFrame)->Unit(benchmark::kMicrosecond);

// The race session's composition of its view into a panel: one sprite from the view's target.
class ComposingRace final : public cComicRaceQuery {
public:
    void ComposeView(cVant_Mgr*, const Rect2D<f32>& destination, const Rect2D<f32>& source, Engine::ITexture* view,
                     f32, u8, u8) override {
        cGlobalAccess::GetApp()->GetRenderer()->DrawSprite(destination, cArgbColor(255, 255, 255, 255), source, view, 0,
                                                           cPointF{0.0f, 0.0f});
    }
};

// A cut-in, then a long wait and the end.
void FillSceneScript(COMIC_DATA* data) {
    const f32 id = 1.0f;
    const f32 frames = 1.0e9f;
    data->SetNumber(1);
    data->CreateCommands(3);
    data->SetCommand(0, ComicCode::CutIn, 1, &id);
    data->SetCommand(1, ComicCode::WaitFrames, 1, &frames);
    data->SetCommand(2, ComicCode::End, 0, nullptr);
}

void BM_ComicSceneFrame(benchmark::State& state) {
    const bool running = state.range(0) != 0;
    RunnerApp app;
    ComposingRace race;
    cComicRaceQuery* previous = cComicRaceQuery::Use(&race);
    cVant_Mgr* mgr = app.GetGameManager();
    Engine::IRenderer* renderer = app.GetRenderer();
    cSceneView view{};
    view.Clear();
    view.m_pRenderTarget = renderer->CreateRenderTarget(1280, 720, 4);
    mgr->SetSceneView(0, &view);
    mgr->CreateComicMgr();
    cComicScriptMgr* comics = mgr->GetComicScriptMgr();
    comics->CreateScripts(1);
    FillSceneScript(comics->GetScriptData(0));
    comics->CountCutIn();
    comics->BuildCutIns();
    Engine::ITexture* face = renderer->CreateRenderTarget(128, 128, 4);
    cFVTItem* item = comics->GetCutIn(0);
    const char text[] = "Cut-in text revealed letter by letter in the message window.";
    item->Setup(-1, 0, -1, s16(sizeof text - 1), text);
    *item->GetFaceSlot() = face;
    cComicScript* script = comics->GetScript(0);
    Engine::ITexture* picture = renderer->CreateRenderTarget(128, 64, 4);
    const SPRITE_INFO sprite{0, 0.0f, 0.0f, -1.0f, -1.0f};
    for (s32 i = 1; i < cComicScript::kActorCount; ++i) {
        cComicActor* actor = script->GetActor(i);
        actor->SetSprite(picture, &sprite);
        actor->MoveTo(kEaseQuadOut, f32(i * 40 - 300), f32(i * 10), 1.0e9f);
        actor->FadeTo(kEaseLinear, 0.0f, 255.0f, 1.0e9f);
    }
    script->ActorShowRaceView(0, 400, 225);
    script->GetActor(0)->SetBlur(1);
    if (running) script->Restart(0);
    for (auto _ : state) {
        comics->Update(1.0f);
        renderer->BeginFrame();
        comics->Draw();
        renderer->EndFrame();
    }
    if (running && !item->TestFlag(cFVTItem::kFlagStarted)) state.SkipWithError("the cut-in did not start");
    *item->GetFaceSlot() = nullptr;
    for (s32 i = 1; i < cComicScript::kActorCount; ++i) script->GetActor(i)->SetSprite(nullptr, &sprite);
    comics->ReleaseScripts();
    mgr->SetSceneView(0, nullptr);
    cComicRaceQuery::Use(previous);
    face->Release();
    picture->Release();
    view.m_pRenderTarget->Release();
}
BENCHMARK(BM_ComicSceneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
