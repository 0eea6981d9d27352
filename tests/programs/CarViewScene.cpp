/*
 * Plays a fixed script of a train on a course, driven by a frame counter that starts once the
 * course is built. Update creates the run, waits for the course, builds the train, then each frame
 * steps the cars and registers the view. The step comes first because the camera is placed from
 * the watched car's new pose. Draw2 then draws the engine scene and Draw3 copies the render target
 * to the screen. The train belongs to the run's game, so nothing here may touch it after the run
 * is deleted.
 */
#include "CarViewScene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Application.h"
#include "Core/CResourceManager.h"
#include "Core/cScene3D.h"
#include "Core/cGameObjMgr.h"
#include "Platform/Time.h"
#include "vant/TrainState.h"
#include "vant/Vant_Struct.h"
#include "vant/cBoneObjMgr.h"
#include "vant/cVant_Mgr.h"

namespace {

using Engine::Math::Vector3D;

constexpr s32 kWidth = 1280;
constexpr s32 kHeight = 720;
constexpr s32 kCurveFrame = 150;
constexpr s32 kCurveLap = 30;  // the train is put back on the curve this often
constexpr s32 kDerailFrame = 300;
// The roll lasts twelve frames, 300 to 311, before the speed goes back to zero.
constexpr s32 kStopFrame = 312;
constexpr s32 kLastFrame = 450;
// Speed as the cars take it, in internal units a frame: 150 / 60 = 2.5, times 1.11 gives 2.775.
constexpr f32 kCurveSpeed = 150.0f / 60.0f * 1.11f;
constexpr f32 kRollSpeed = 0.3f;
// Counted from zero. StepTrain also uses the car after it, so the train needs at least four cars.
constexpr s32 kWatchedCar = 2;

// Text that is not a number reads as 0, which races no trains, so it falls back to 11 just as an
// unset variable does. A setting of 20 is kept, 9 becomes 11.
s32 MapFromSettings() {
    const char* text = std::getenv("VANT_COURSE_MAP");
    const s32 map = text ? std::atoi(text) : 11;
    return TrainsOfMap(map) > 0 ? map : 11;
}

// The end of the course's sharpest curve: the first rail of those that turn most whose two
// rails before turn as much, so that the cars behind the head stand in the curve too.
s32 SharpestCurve(cMapData* map) {
    // Rail 2 is also the answer when the course has fewer than three rails or none qualifies.
    s32 best = 2;
    f32 turn = -1.0f;
    for (s32 i = 2; i < map->m_nRailCount; ++i) {
        const f32 t = std::fabs(map->GetRail(i)->m_vBend.y);
        // The strict comparison keeps the first of equal curves. With bends 0, 0.2, 0.2, 0.2, 0.3,
        // 0.1 the answer is rail 3: rail 4 turns more, but the rail before it turns less than it
        // does.
        if (t > turn && std::fabs(map->GetRail(i - 1)->m_vBend.y) >= t && std::fabs(map->GetRail(i - 2)->m_vBend.y) >= t) {
            turn = t;
            best = i;
        }
    }
    return best;
}

}  // namespace

CSceneBase* CSceneCarView::CreateScene(CApplication* app) { return new CSceneCarView(app); }

CSceneCarView::CSceneCarView(CApplication* app)
    : CSceneBase(app), m_pRun(nullptr), m_pTrain(nullptr), m_pTarget(nullptr), m_nMap(MapFromSettings()),
      m_nFrame(0), m_bBuilt(false) {}

// The order matters: the cars were built on the run's scene and game, so they go first. The
// manager outlives this scene and must lose its pointer to m_Sounds, and it is reached through the
// run, so that happens before the delete. The target goes last, after the run that was set up on
// it.
CSceneCarView::~CSceneCarView() {
    if (m_pTrain) ReleaseCars(m_pTrain);
    if (m_pRun) m_pRun->Manager()->SetTrainSoundTap(nullptr);
    delete m_pRun;
    if (m_pTarget) m_pTarget->Release();
}

void CSceneCarView::Start() {
    m_pTarget = GetRenderer()->CreateRenderTarget(kWidth, kHeight, 4);
    m_pRun = new cCourseRun(GetApp(), m_nMap, TrainsOfMap(m_nMap), m_pTarget);
}

// Needs a built course, so Update calls it once, right after UpdateSession first answers true. The
// models are loaded before the cars that are built from the manager's slots.
void CSceneCarView::BuildTrain() {
    cVant_Mgr* mgr = m_pRun->Manager();
    mgr->SetTrainSoundTap(&m_Sounds);
    LoadTrainModels(mgr, 0, GetRenderer(), GetApp()->GetFileAccess());
    m_pTrain = m_pRun->Game()->GetTrain(0);
    BuildCars(m_pTrain, mgr, 0, m_pRun->Scene3D(), 0, m_pRun->Game());
    PlaceCars(m_pTrain, m_pTrain->GetPosition(), m_pTrain->GetRailPos());
    m_pTrain->GetState()->m_Speed = 0.0f;
    std::printf("CARS PLACED : %d\n", m_pTrain->GetCarCount());
    // Flushed so that a reader on a pipe sees the line at once, not when the buffer fills.
    std::fflush(stdout);
}

// A car counts once, however many of the given flags it carries.
s32 CSceneCarView::CountCars(u32 flags) {
    s32 n = 0;
    for (s32 car = 0; car < m_pTrain->GetCarCount(); ++car) n += m_pTrain->GetCar(car)->TestFlag(flags) ? 1 : 0;
    return n;
}

// Flags, place and speed are set before StepCars so that the same frame's step uses them; the
// counts are printed after it.
void CSceneCarView::StepTrain() {
    cTrainState* state = m_pTrain->GetState();
    cMapData* map = m_pRun->Manager()->GetMapData();
    // True on frames 150, 180, 210, 240 and 270; frame 300 is left to the derailing.
    if (m_nFrame >= kCurveFrame && m_nFrame < kDerailFrame && (m_nFrame - kCurveFrame) % kCurveLap == 0) {
        const s32 curve = SharpestCurve(map);
        PlaceCars(m_pTrain, map->GetRail(curve)->GetPoint(0, 0), cRailPos(curve, 0));
        if (m_nFrame == kCurveFrame) std::printf("CURVE : rail %d\n", curve);
    }
    if (m_nFrame == kDerailFrame) {
        m_pTrain->GetCar(kWatchedCar)->SetFlag(kCarFlagTouchedA, true);
        m_pTrain->GetCar(kWatchedCar + 1)->SetFlag(kCarFlagTouchedB, true);
    }
    // Written anew every frame, so a change StepCars makes to the speed, such as from braking,
    // does not carry over. Frame 149 gives 0, 150 gives 2.775, 300 gives 0.3 and 312 gives 0.
    state->m_Speed = m_nFrame < kCurveFrame ? 0.0f
                     : m_nFrame < kDerailFrame ? kCurveSpeed
                     : m_nFrame < kStopFrame   ? kRollSpeed
                                               : 0.0f;
    // Braking through the curve: the sparks fly on both sides with their braking frames.
    if (m_nFrame >= kCurveFrame && m_nFrame < kDerailFrame) state->SetFlag(kTrainFlagBrake, true);
    StepCars(m_pTrain, 1.0f);
    // Frames 170, 200, 230, 260 and 290, when the cars have had time to run on from where they
    // were put.
    if (m_nFrame > kCurveFrame && m_nFrame < kDerailFrame && (m_nFrame - kCurveFrame) % kCurveLap == 20) {
        std::printf("SPARKS : %d\n", CountCars(kCarFlagSparkOneSide | kCarFlagSparkOtherSide | kCarFlagSparkBothSides));
    }
    if (m_nFrame == kDerailFrame + 20) std::printf("DERAILED : %d\n", CountCars(kCarFlagDerailed));
    std::fflush(stdout);
}

// The race frame's drawing of one view: the camera beside the watched car, the sections
// streamed and posed, the objects, the sections and the cars registered.
void CSceneCarView::Frame() {
    Engine::IRenderer* renderer = GetRenderer();
    cScene3D* scene3D = m_pRun->Scene3D();
    Engine::IWorldScene* scene = scene3D->GetScene();
    cVant_Mgr* mgr = m_pRun->Manager();
    const cMapData* map = mgr->GetMapData();
    const cCarTrack& track = m_pTrain->GetCar(kWatchedCar)->GetState()->m_Track[0];
    const f32 yaw = track.m_Angles.y;
    // Low beside the car, a little ahead, looking at its wheels.
    const Vector3D side(std::cos(yaw), 0.0f, -std::sin(yaw));
    const Vector3D ahead(std::sin(yaw), 0.0f, std::cos(yaw));
    // At yaw 0 side is +x and ahead is +z, so the eye stands at (-11, 2.5, 8) from the car's
    // track.
    const Vector3D eye = track.m_Position + side * -11.0f + ahead * 8.0f + Vector3D(0.0f, 2.5f, 0.0f);
    const Vector3D target = track.m_Position + Vector3D(0.0f, 0.8f, 0.0f);
    for (s32 stage = 0; stage < 5; ++stage) renderer->SetStageState(stage, 2);
    scene3D->Render();
    scene->SetClearColor(map->m_BackColor, 1);
    scene3D->GetCamera()->LookAt(eye, target, 0);
    scene3D->GetCamera()->Update();
    m_pRun->StreamAndPose(eye);
    scene->SetDirectionalLight(map->m_vLightDir, map->m_vAmbient);
    const f32 light = m_pRun->Game()->GetLightTween().GetValue();
    scene->SetLightColors(map->m_vLight1 * light, map->m_vLight2 * light);
    mgr->GetGameObjMgr()->Update(1.0f);
    scene3D->ApplySettings();
    scene3D->Update();
    cGameObjMgr* objects = mgr->GetGameObjMgr();
    // The same order as cCourseRun::Register, written out here because the cars must also be
    // registered before EndRegister.
    scene->BeginRegister(1);
    scene->SetPassToggleA(1);
    objects->Draw3DFront(renderer, 0);
    scene->SetPassToggleA(0);
    renderer->SetBlendMode(1);
    scene->SelectPass(2, 3, 0.0f);
    objects->Draw3DBack(renderer, 0);
    m_pRun->Game()->GetRailPool()->Render();
    scene->SelectPass(2, 0, 0.0f);
    for (s32 car = 0; car < m_pTrain->GetCarCount(); ++car) m_pTrain->GetCar(car)->DrawIfNear(eye);
    scene->EndRegister();
}

s32 CSceneCarView::Update() {
    if (!m_pRun) Start();
    if (!m_bBuilt) {
        // The course is built on the first frame the loader is idle: waiting for it here puts
        // the scene's frames at the same frames of every run, whatever the machine's load.
        for (s32 wait = 0; wait < 30000 && GetApp()->GetResourceManager()->IsBusy(); ++wait) Sleep(1);
        // The wait above gives up after 30000 rounds; if the course is still not built, the next
        // Update tries again.
        m_bBuilt = m_pRun->UpdateSession();
        if (!m_bBuilt) return CSceneBase::Update();
        BuildTrain();
    }
    StepTrain();
    Frame();
    // Counted only after the course is built, so the steps see frames 0 to 449.
    if (++m_nFrame >= kLastFrame) GetApp()->Quit();
    return CSceneBase::Update();
}

void CSceneCarView::Draw() {
    GetRenderer()->Clear(cArgbColor(0, 0, 0, 255));
    CSceneBase::Draw();
}

void CSceneCarView::Draw2() {
    // Before the first Update there is no run yet, so the flag also guards the pointer.
    if (m_bBuilt) m_pRun->Scene3D()->GetScene()->Draw(0);
}

void CSceneCarView::Draw3() {
    if (!m_bBuilt) return;
    const Rect2D<f32> rect(0.0f, 0.0f, f32(kWidth), f32(kHeight));
    GetRenderer()->SetBlendMode(1);
    // Source and destination are the same rectangle, so the picture is copied at its own size.
    GetRenderer()->DrawSprite(rect, cArgbColor(255, 255, 255, 255), rect, m_pTarget, 0, cPointF(0.0f, 0.0f));
}
