/*
 * Draws textures lent by the owner as 2D sprites and feeds mouse input either to the window as
 * notifications or to a hosted scene. Both views follow the same frame: Update lets cDialogBase
 * refresh the flags, then acts on them; Draw paints the texture before the base draws; Draw3D runs
 * the base first and then the view's own 3D part. A suspended view skips all three. Controls store
 * positions relative to their window, so both Draw methods go through AbsolutePos, while the
 * cursor is reported in the mouse's own coordinates.
 */
#include "Dlg/cDlgScene.h"

#include "Scene/SceneBase.h"

namespace {

const cArgbColor kDlgSceneWhite(255, 255, 255, 255);
// A quarter turn about X lays the 3D sprite's quad flat.
constexpr s32 kQuarterTurn = 16384;

void SetViewColors(cArgbColor* colors) {
    MakeDlgColor(colors[kDlgColorNormal], 255, 255, 255, 255);
    MakeDlgColor(colors[kDlgColorHover], 248, 255, 248, 255);
    MakeDlgColor(colors[kDlgColorPressed], 248, 248, 255, 255);
    MakeDlgColor(colors[kDlgColorSelected], 128, 255, 248, 255);
}

// A window's own position is already a screen position, so it is returned unchanged, as is that of
// a widget without a window. Otherwise the two are added: a view at (20, 30) in a window at (100,
// 50) lands at (120, 80).
cPointF AbsolutePos(cDialogBase* widget) {
    cDialogBase* window = widget->GetWindow();
    const cPointF pos = widget->GetPos();
    if (widget->GetType() == kDlgTypeWindow || !window) return pos;
    return cPointF(pos.x + window->GetPos().x, pos.y + window->GetPos().y);
}

}  // namespace

// ---- the scene view ----

cDlgScene::cDlgScene(CSceneBase* owner, s32 id)
    : cDialogBase(id, owner), m_pTexture(nullptr), m_bDragging(0), m_pSprite3D(nullptr), m_pActor(nullptr) {
    m_Type = kDlgTypeScene;
    SetViewColors(m_Color);
}

cDlgScene::~cDlgScene() {
    if (m_pActor) {
        m_pActor->Release();
        m_pActor = nullptr;
    }
    if (m_pSprite3D) {
        m_pSprite3D->Release();
        m_pSprite3D = nullptr;
    }
}

// The pointer is swapped without touching reference counts, so the owner must keep the texture
// alive until it sets another one or null. With null, Draw leaves the sprite out.
void cDlgScene::SetImage(s32, Engine::ITexture* texture, f32, f32) { m_pTexture = texture; }

// The press checks come after the drag checks, so the frame of a press reports the press only;
// with both buttons held both drags are reported, the right one first.
s32 cDlgScene::Update() {
    if (m_bSuspend) return m_bOpen;
    cDialogBase::Update();
    Engine::IMouseInput* mouse = GetMouse();
    if (!mouse) return m_bOpen;
    // The drag mark falls only when both buttons are free, so letting go of one while the other is
    // held keeps the drag going. Doing this before the drag checks means the frame of the final
    // release reports no movement.
    if (mouse->GetRightButton() == Engine::kMouseFree && mouse->GetLeftButton() == Engine::kMouseFree) {
        m_bDragging = 0;
    }
    cDialogBase* window = GetWindow();
    const bool over = (m_Flags & kDlgHover) != 0;
    if (over && mouse->GetWheel() != 0) NotifyMouseEvent(window, kDlgCodeWheel, mouse->GetWheel(), 0);
    // The drag checks leave out the hover flag on purpose: the mark set by a press over the view
    // is what allows them, so a button pressed elsewhere and moved onto the view reports no drag.
    if (m_bDragging && (m_Flags & kDlgRightHeld)) {
        NotifyMouseEvent(window, kDlgCodeRightDrag, mouse->GetMoveX(), mouse->GetMoveY());
    }
    if (m_bDragging && (m_Flags & kDlgLeftHeld)) {
        NotifyMouseEvent(window, kDlgCodeLeftDrag, mouse->GetMoveX(), mouse->GetMoveY());
    }
    if (over && (m_Flags & kDlgRightPressed)) {
        m_bDragging = 1;
        NotifyMouseEvent(window, kDlgCodeRightPress, mouse->GetX(), mouse->GetY());
    }
    if (over && (m_Flags & kDlgLeftPressed)) {
        m_bDragging = 1;
        NotifyMouseEvent(window, kDlgCodeLeftPress, mouse->GetX(), mouse->GetY());
    }
    UpdateHeldContent();
    return m_bOpen;
}

// Nothing of the toolkit hands the view a 3D sprite or an actor; one that is held is kept posed.
void cDlgScene::UpdateHeldContent() {
    if (m_pSprite3D) {
        static const Engine::Math::Vector2D kCorners[4] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
        Engine::Math::Matrix world;
        world.RotationX(kQuarterTurn);
        m_pSprite3D->Begin();
        m_pSprite3D->AddQuad(world, kCorners, Rect2D<f32>(0.0f, 0.0f, 256.0f, 256.0f), kDlgSceneWhite);
        m_pSprite3D->End();
    }
    if (m_pActor) {
        m_pActor->ResetTransform();
        m_pActor->UpdateStateA();
    }
}

void cDlgScene::Draw() {
    if (m_bSuspend) return;
    Engine::IRenderer* renderer = GetOwnerRenderer();
    if (m_pTexture && renderer) {
        // Source and destination share m_Size, so nothing is stretched: a 200 × 100 view shows the
        // top left 200 × 100 texels of a larger texture.
        const cPointF at = AbsolutePos(this);
        renderer->DrawSprite(Rect2D<f32>(at.x, at.y, m_Size.x, m_Size.y), kDlgSceneWhite,
                             Rect2D<f32>(0.0f, 0.0f, m_Size.x, m_Size.y), m_pTexture, 0, cPointF(0.0f, 0.0f));
    }
    cDialogBase::Draw();
}

// The states stay switched on afterwards.
void cDlgScene::Draw3D(s32 value) {
    if (m_bSuspend) return;
    cDialogBase::Draw3D(value);
    Engine::IRenderer* renderer = GetOwnerRenderer();
    if (!renderer) return;
    // These states must be set before the actor renders, and they are set even when no actor is
    // held.
    renderer->SetBlendMode(0);
    renderer->SetRenderStateD(1);
    renderer->SetRenderStateB(1);
    renderer->SetRenderStateC(1);
    if (m_pActor) m_pActor->Render();
}

// ---- the game scene view ----

cDlgGameScene::cDlgGameScene(CSceneBase* owner, s32 id)
    : cDialogBase(id, owner), m_pScene(nullptr), m_pTexture(nullptr), m_TextureSize(0.0f, 0.0f) {
    m_Type = kDlgTypeGameScene;
    SetViewColors(m_Color);
}

cDlgGameScene::~cDlgGameScene() = default;

void cDlgGameScene::SetImage(s32, Engine::ITexture* texture, f32 width, f32 height) {
    m_pTexture = texture;
    m_TextureSize = cPointF(width, height);
}

void cDlgGameScene::SetScene(s32, CSceneBase* scene) { m_pScene = scene; }

// The hosted scene runs every frame; what its update answers is not asked, so a scene that
// reports itself done runs on until its owner detaches it.
s32 cDlgGameScene::Update() {
    if (m_bSuspend) return m_bOpen;
    cDialogBase::Update();
    Engine::IMouseInput* mouse = GetMouse();
    // Without a mouse the hosted scene is not updated either.
    if (!mouse || !m_pScene) return m_bOpen;
    // Unlike the scene view there is no drag mark here: the scene stops getting the mouse as soon
    // as the cursor leaves the view, even with the button still down. OnMouse runs before the
    // scene's Update, so the input counts in the same frame.
    if ((m_Flags & kDlgHover) && (m_Flags & (kDlgRightPressed | kDlgRightHeld))) {
        m_pScene->OnMouse(mouse);
        // The window clears this flag before its controls update and tests it afterwards in
        // FollowDrag, where it keeps a background drag from starting.
        if (cDialogBase* window = GetWindow()) window->SetFlags(kDlgMouseTaken, true);
    }
    m_pScene->Update();
    return m_bOpen;
}

void cDlgGameScene::Draw() {
    if (m_bSuspend) return;
    Engine::IRenderer* renderer = GetOwnerRenderer();
    if (m_pTexture && renderer) {
        const cPointF at = AbsolutePos(this);
        // The size given to SetImage rules here, not m_Size, so the picture may be larger or
        // smaller than the widget's rectangle.
        renderer->DrawSprite(Rect2D<f32>(at.x, at.y, m_TextureSize.x, m_TextureSize.y), kDlgSceneWhite,
                             Rect2D<f32>(0.0f, 0.0f, m_TextureSize.x, m_TextureSize.y), m_pTexture, 0,
                             cPointF(0.0f, 0.0f));
    }
    cDialogBase::Draw();
}

void cDlgGameScene::Draw3D(s32 value) {
    if (m_bSuspend) return;
    cDialogBase::Draw3D(value);
    if (m_pScene) m_pScene->Notify(value);
}
