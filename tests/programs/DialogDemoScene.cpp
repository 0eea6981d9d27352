/*
 * Drives one dialog window from the scene's Update and its draw passes, and hands it pictures that
 * become ready at different times. The constructor prepares plain data only; the first Update
 * opens the window, builds the field's world scene and queues the file loads, and later updates
 * attach what has arrived once the loader is idle. User actions come back through OnDialogNotify,
 * which changes the camera values, flags and texts that Update and the draw passes then use. Draw2
 * renders the field into its target before Draw3 paints the window that shows it.
 */
#include "DialogDemoScene.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Application.h"
#include "Core/CResourceManager.h"
#include "Core/cResRequest.h"
#include "DialogDemoMarker.h"
#include "Dlg/ImeProc.h"
#include "Dlg/cDlgList.h"
#include "Platform/Ime.h"

namespace {

using Engine::Math::Vector3D;

const char kLayoutName[] = "Sample.txt";
const cPointF kWindowStart(20.0f, 20.0f);

// What the scene paints under the window (the toolkit paints no face of its own): a light panel
// with a dark title band for the caption, and white fields under the edit boxes and the list.
const cArgbColor kBackground(40, 60, 90, 255);
// The alpha of these four colours is not used as written: DrawPanel replaces it with the window's
// current fade.
const cArgbColor kPanel(224, 224, 232, 255);
const cArgbColor kTitleBand(40, 60, 140, 255);
const cArgbColor kFieldFrame(120, 128, 150, 255);
const cArgbColor kFieldFace(255, 255, 255, 255);
constexpr f32 kTitleBandHeight = 36.0f;

// The battle field in the scene view: a camera circling a point of the field.
const Vector3D kFieldCentre(-10.0f, 0.0f, 10.0f);
// The target, the projection and the picture handed to the window all take their size from this
// pair, so they stay in step.
constexpr s32 kFieldWidth = 320;
constexpr s32 kFieldHeight = 200;
constexpr s32 kFieldOfView = 8192;
constexpr s32 kAutoTurnStep = 96;
constexpr s32 kTurnPerPixel = 96;
constexpr s32 kMaxPitch = 14000;

// The input method the demo plays when the text box first takes the focus (frames after it).
constexpr s32 kImeComposeAt = 10;
// The steps are matched by equality in one else-if chain, so each needs a frame number of its own.
// With these values the candidates stay up for 40 frames, 20 to 60, the last 30 of them with the
// fourth selected.
constexpr s32 kImeCandidatesAt = 20;
constexpr s32 kImeSelectAt = 30;
constexpr s32 kImeCommitAt = 60;
// PlayInputMethod selects index 3 and commits index 0, so the list needs at least four entries.
const char* const kImeCandidates[] = {"漢字", "感じ", "幹事", "監事", "換字", "莞爾", "寛治", "完治", "閑事", "漢辞", "緩時", "官寺"};

}  // namespace

CSceneBase* CSceneDialogDemo::CreateScene(CApplication* app) { return new CSceneDialogDemo(app); }

CSceneDialogDemo::CSceneDialogDemo(CApplication* app)
    : CSceneBase(app),
      m_pWindow(nullptr),
      m_Region{0, 0, 0, 0},
      m_pSheet(nullptr),
      m_bSheetShown(false),
      m_pFieldModel(nullptr),
      m_pFieldScene(nullptr),
      m_pCamera(nullptr),
      m_pField(nullptr),
      m_pFieldTarget(nullptr),
      m_nYaw(0),
      m_nPitch(3000),
      m_fDistance(70.0f),
      m_bAutoTurn(false),
      m_pMarker(nullptr),
      m_nImeFrame(-1),
      m_bImePlayed(false),
      m_bOpened(false),
      m_bQuit(false) {
    // The table has to be complete before OpenWindow hands out its raw data pointer, because a
    // vector that grows later may move its bytes.
    BuildItemTable();
    // This state belongs to the platform and not to the scene, so anything left in it is cleared
    // before the demo plays its own input.
    Platform::GetImeState().Reset();
}

// The window goes first, as it was given the marker scene, the sheet and the field target to show.
// The actor and the camera are released before the world scene they came from, and the model and
// textures they drew with come last.
CSceneDialogDemo::~CSceneDialogDemo() {
    if (m_pWindow) {
        m_pWindow->Terminate();
        m_pWindow->Release();
        m_pWindow = nullptr;
    }
    if (m_pMarker) m_pMarker->Release();
    if (m_pField) m_pField->Release();
    if (m_pCamera) m_pCamera->Release();
    if (m_pFieldScene) {
        m_pFieldScene->Reset();
        m_pFieldScene->Release();
    }
    // The casts give the list one element type; three different pointer types in braces would not
    // compile in a range-for.
    for (Engine::IEngineObject* object : {static_cast<Engine::IEngineObject*>(m_pFieldModel),
                                          static_cast<Engine::IEngineObject*>(m_pFieldTarget),
                                          static_cast<Engine::IEngineObject*>(m_pSheet)}) {
        if (object) object->Release();
    }
}

// Built at the first update: the root makes this scene during start-up, before the renderer has
// the system font the window prints its caption with.
void CSceneDialogDemo::OpenWindow() {
    // The member must be set before the rest runs: CreateFieldScene puts its picture into
    // m_pWindow itself.
    m_pWindow = new cDlgWnd(this, kWindowId, cDlgWnd::kStyleCloseButton | cDlgWnd::kStyleCaption, 0.0f, 0.0f,
                            kLayoutName);
    m_pWindow->GetPos() = kWindowStart;
    m_pWindow->SetText(kCloseIndex, "X");
    m_pWindow->SetItemTable(kListIndex, m_ItemTable.data());
    // The window receives the addresses of the four members, not their values, so m_Region has to
    // stay in place while the window is in use.
    m_pWindow->BindRegion(kImageIndex, &m_Region[0], &m_Region[1], &m_Region[2], &m_Region[3]);
    m_pWindow->SetBarMax(kBarIndex, 100);
    m_pWindow->SetBarValue(kBarIndex, 25);
    m_pWindow->SetValueF(kFloatBoxIndex, 2.5f);
    // Created before the two calls below because the view needs both the scene and the render
    // target that scene owns.
    m_pMarker = new CSceneMarkerDemo(GetApp());
    m_pWindow->SetScene(kGameSceneIndex, m_pMarker);
    m_pWindow->SetImage(kGameSceneIndex, m_pMarker->GetTarget(), f32(CSceneMarkerDemo::kWidth),
                        f32(CSceneMarkerDemo::kHeight));
    CreateFieldScene();
    RequestResources();
}

// The chip sheet and the field model come through the loader, as the game's pictures and models do.
void CSceneDialogDemo::RequestResources() {
    CResourceManager* loader = GetResourceManager();
    // The request gets the address of the member, which stays null until the picture has been
    // loaded; AttachResources tests for that.
    loader->Push(new cResRequest("Dlg", "ChipSheet.tga", &m_pSheet));
    loader->Push(new cResRequest("Vant/Model", "Rpg_FIELD00.smf", cRenderParam(), &m_pFieldModel));
}

void CSceneDialogDemo::AttachResources() {
    // Called every frame, this does nothing while the loader still has work. Afterwards
    // m_bSheetShown and a non-null m_pField keep each attachment from being repeated.
    if (GetResourceManager()->IsBusy()) return;
    if (m_pSheet && !m_bSheetShown) {
        m_bSheetShown = true;
        m_pWindow->SetImage(kImageIndex, m_pSheet, 512.0f, 512.0f);
        m_pWindow->SetImage(kChipIndex, m_pSheet, 512.0f, 512.0f);
    }
    // Without a world scene, because CreateFieldScene gave up early, no actor is made and the
    // model is merely held until the destructor.
    if (m_pFieldModel && !m_pField && m_pFieldScene) m_pField = m_pFieldScene->CreateActor(m_pFieldModel);
}

void CSceneDialogDemo::CreateFieldScene() {
    Engine::IRenderer* renderer = GetRenderer();
    m_pFieldTarget = renderer->CreateRenderTarget(kFieldWidth, kFieldHeight, 4);
    m_pFieldScene = renderer->CreateWorldScene(16, 1);
    // Leaving here keeps m_pCamera null, which makes RenderField return at once, and the scene
    // view simply gets no picture.
    if (!m_pFieldTarget || !m_pFieldScene) return;
    m_pFieldScene->Init(m_pFieldTarget, kFieldWidth, kFieldHeight, 0);
    m_pFieldScene->SetDefaultState1(0);
    m_pFieldScene->SetDefaultState6(1, 0);
    m_pFieldScene->SetDefaultState7(1, 0);
    m_pFieldScene->SetDefaultState2(0, 0.0f);
    m_pFieldScene->SetDefaultState5(0);
    m_pFieldScene->SetDefaultState4(0);
    m_pFieldScene->SetDefaultState3(1, 3, 0, 1);
    m_pFieldScene->ApplyDefaults();
    m_pCamera = m_pFieldScene->GetCamera();
    if (m_pCamera) m_pCamera->SetProjection(1.0f, 400.0f, kFieldOfView, f32(kFieldWidth), f32(kFieldHeight));
    m_pWindow->SetImage(kSceneIndex, m_pFieldTarget, f32(kFieldWidth), f32(kFieldHeight));
}

// A table as the list reads it: the offset of string i at byte 2048 + 4 × i.
void CSceneDialogDemo::BuildItemTable() {
    // Reserves the area up to the end of the offset entries, 2048 + 4 × 20 = 2128 bytes, so the
    // first string starts at byte 2128.
    m_ItemTable.assign(cDlgList::kTableOffsets + 4 * size_t(kItemCount), 0);
    for (s32 i = 0; i < kItemCount; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "項目 %02d", i);
        // Taken before the text is appended, the current size is exactly where string i will
        // begin, counted from the start of the table.
        const u32 offset = u32(m_ItemTable.size());
        std::memcpy(&m_ItemTable[cDlgList::kTableOffsets + 4 * size_t(i)], &offset, sizeof offset);
        // The extra byte copies the terminating zero, which is what separates one string from the
        // next.
        m_ItemTable.insert(m_ItemTable.end(), text, text + std::strlen(text) + 1);
    }
}

void CSceneDialogDemo::Exit() {
    // The pointer is kept after closing; the window is released only in the destructor.
    if (m_pWindow) m_pWindow->Close();
    CSceneBase::Exit();
}

s32 CSceneDialogDemo::Update() {
    // m_bOpened limits this to a single opening in the life of the scene.
    if (!m_pWindow && !m_bOpened) {
        m_bOpened = true;
        OpenWindow();
    }
    if (m_pWindow) {
        AttachResources();
        // The played input is written first, so that the feeder and then the window run after it
        // within the same frame.
        PlayInputMethod();
        m_Feeder.Feed(GetCore(), m_pWindow->GetImeProc());
        m_pWindow->Update();
    }
    if (m_bAutoTurn) m_nYaw += kAutoTurnStep;
    // A click on the close button only raises the flag. Quitting waits until here, when the
    // window's own update has returned.
    if (m_bQuit) {
        m_bQuit = false;
        GetApp()->Quit();
    }
    return CSceneBase::Update();
}

// A composition of three kana, its page of candidates (the fourth then selected), and the
// conversion's result, through the platform's input-method state that a real one would fill.
void CSceneDialogDemo::PlayInputMethod() {
    if (m_nImeFrame < 0) return;
    Platform::ImeState& ime = Platform::GetImeState();
    // The focus notification sets the counter to 0 and the old value is tested, so the composition
    // appears in the eleventh call, when frame is 10.
    const s32 frame = m_nImeFrame++;
    if (frame == kImeComposeAt) {
        ime.open = true;
        ime.composition = "かんじ";
        ime.clauses = {0, 6};
        ime.attributes = std::vector<BYTE>(6, ATTR_TARGET_CONVERTED);
    } else if (frame == kImeCandidatesAt) {
        ime.candidates.assign(std::begin(kImeCandidates), std::end(kImeCandidates));
        ime.candidateSelection = 0;
    } else if (frame == kImeSelectAt) {
        ime.candidateSelection = 3;
    } else if (frame == kImeCommitAt) {
        ime.result = kImeCandidates[0];
        ime.composition.clear();
        ime.clauses.clear();
        ime.attributes.clear();
        ime.candidates.clear();
        ime.open = false;
        // Back to −1 the playback is idle, and m_bImePlayed stops a later focus from starting it
        // again.
        m_nImeFrame = -1;
    }
}

void CSceneDialogDemo::OnDialogNotify(s32 window, s32 control, s32 code, s32 p1, s32 p2, f32 f1, f32 f2) {
    std::printf("DLG %d %d %d %d %d %g %g\n", window, control, code, p1, p2, f1, f2);
    // Control ids start at 1, so id 0 becomes −1 and matches none of the indexes below.
    const s32 index = control - 1;
    if (code == kDlgCodeEnter && index >= 0) {
        const char* text = m_pWindow->GetText(index);
        std::printf("TEXT %d %s\n", control, text ? text : "");
        m_pWindow->SetText(kInputIndex, (std::string("入力：") + (text ? text : "")).c_str());
    }
    // Output to a pipe or file is buffered in blocks; flushing lets a reading program see each
    // notification as it happens.
    std::fflush(stdout);
    if (index == kCloseIndex && code == kDlgCodeClick) m_bQuit = true;
    if (index == kTextBoxIndex && code == kDlgCodeFocus && !m_bImePlayed) {
        m_bImePlayed = true;
        m_nImeFrame = 0;
    }
    if (index == kRotateIndex && code == kDlgCodeCheck) m_bAutoTurn = p1 != 0;
    if (index == kSceneIndex && (code == kDlgCodeLeftDrag || code == kDlgCodeRightDrag)) {
        // A drag turns by 96 per pixel and the pitch is held within ±14000. From the initial 3000,
        // 114 pixels give 13944, while 115 would give 14040 and are cut to 14000.
        m_nYaw += p1 * kTurnPerPixel;
        m_nPitch += p2 * kTurnPerPixel;
        m_nPitch = m_nPitch < -kMaxPitch ? -kMaxPitch : m_nPitch > kMaxPitch ? kMaxPitch : m_nPitch;
    }
    if (index == kSceneIndex && code == kDlgCodeWheel) {
        // A positive p1 moves the camera closer: 120 takes the distance from 70 to 60. The limits
        // of 20 and 160 are applied after each step.
        m_fDistance -= f32(p1) / 12.0f;
        m_fDistance = m_fDistance < 20.0f ? 20.0f : m_fDistance > 160.0f ? 160.0f : m_fDistance;
    }
    if (index == kListIndex && code == kDlgCodeSelection) {
        char text[64];
        std::snprintf(text, sizeof text, "選択：%s", cDlgList::GetTableString(m_ItemTable.data(), p1));
        m_pWindow->SetText(kSelectionIndex, text);
    }
}

// Pass 1: the background.
void CSceneDialogDemo::Draw() {
    GetRenderer()->Clear(kBackground);
    CSceneBase::Draw();
}

// Pass 2: the field into the scene view's target, then the window's 3D pass (the hosted scene
// paints its marker there).
void CSceneDialogDemo::Draw2() {
    RenderField();
    if (m_pWindow) m_pWindow->Draw3D(0);
    CSceneBase::Draw2();
}

// Pass 3: the panel and the window over it.
void CSceneDialogDemo::Draw3() {
    Engine::IRenderer* renderer = GetRenderer();
    DrawPanel(renderer);
    if (m_pWindow) m_pWindow->Draw();
    CSceneBase::Draw3();
}

void CSceneDialogDemo::RenderField() {
    if (!m_pFieldScene || !m_pCamera) return;
    m_pFieldScene->Prepare();
    m_pFieldScene->SetClearColor(cArgbColor(120, 160, 200, 255), 1);
    // The eye lies on a sphere around the centre, with flat as its horizontal radius. At yaw 0,
    // pitch 0 and distance 70 it is (−10, 8, −60); the fixed 8 raises the eye but not the point
    // looked at.
    const f32 flat = m_fDistance * Engine::Math::Cos(m_nPitch);
    const Vector3D eye(kFieldCentre.x + flat * Engine::Math::Sin(m_nYaw), kFieldCentre.y + m_fDistance * Engine::Math::Sin(m_nPitch) + 8.0f,
                       kFieldCentre.z - flat * Engine::Math::Cos(m_nYaw));
    m_pCamera->LookAt(eye, kFieldCentre, 0);
    m_pCamera->Update();
    m_pFieldScene->SetDirectionalLight(Vector3D(0.3f, -1.0f, 0.4f), Vector3D(0.35f, 0.35f, 0.4f));
    m_pFieldScene->SetLightColors(Vector3D(0.9f, 0.9f, 0.85f), Vector3D(0.9f, 0.9f, 0.85f));
    // The fog is nearly the clear colour (0.47 × 255 is about 120), so far ground fades into the
    // background; 400 is also the far distance given to SetProjection.
    m_pFieldScene->SetFog(Vector3D(0.47f, 0.63f, 0.78f), 150.0f, 400.0f);
    m_pFieldScene->BeginRegister(1);
    // Until the model has loaded there is no actor, and the view shows just the clear colour.
    if (m_pField) {
        m_pField->ResetTransform();
        m_pField->SetTranslationXYZ(0.0f, 0.0f, 0.0f);
        m_pField->UpdateTransform();
        m_pField->Render();
    }
    m_pFieldScene->EndRegister();
    m_pFieldScene->Draw(0);
}

// The panel follows the window and its transparency; white fields lie under the edit boxes, the
// bar's numbers and the list.
void CSceneDialogDemo::DrawPanel(Engine::IRenderer* renderer) {
    if (!m_pWindow) return;
    const cPointF at = m_pWindow->GetPos();
    const cPointF size = m_pWindow->GetSize();
    const u8 alpha = m_pWindow->GetFade().Pack().a;
    auto tinted = [alpha](cArgbColor c) { return cArgbColor(c.r, c.g, c.b, alpha); };
    renderer->SetBlendMode(1);
    renderer->FillRect(Rect2D<f32>(at.x, at.y, size.x, size.y), tinted(kPanel));
    renderer->FillRect(Rect2D<f32>(at.x, at.y, size.x, kTitleBandHeight), tinted(kTitleBand));
    auto field = [&](const cPointF& pos, const cPointF& extent) {
        // The frame is painted first and reaches one pixel beyond the face on each side. With the
        // window at (20, 20), a 100 × 20 control at (10, 10) gets a 102 × 22 frame at (29, 29) and
        // its face at (30, 30).
        renderer->FillRect(Rect2D<f32>(at.x + pos.x - 1, at.y + pos.y - 1, extent.x + 2, extent.y + 2), tinted(kFieldFrame));
        renderer->FillRect(Rect2D<f32>(at.x + pos.x, at.y + pos.y, extent.x, extent.y), tinted(kFieldFace));
    };
    for (s32 index : {s32(kTextBoxIndex), s32(kIntBoxIndex), s32(kFloatBoxIndex), s32(kListIndex)}) {
        if (cDialogBase* control = m_pWindow->GetControl(index)) field(control->GetPos(), control->GetSize());
    }
    if (cDialogBase* bar = m_pWindow->GetControl(kBarIndex)) {
        for (cDialogBase* part = bar->GetChild(); part; part = part->GetNext()) {
            // Parts of other types get no white field. Like a control's position, a part's
            // position is added to the window's, not to the bar's.
            if (part->GetType() == kDlgTypeBarField) field(part->GetPos(), part->GetSize());
        }
    }
}
