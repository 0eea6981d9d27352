#pragma once
// The scene views of the dialogs. Neither renders a world itself: each shows a texture its owner
// hands over (typically a render target the owner draws its 3D scene into).
//
// The scene view shows its texture over its rectangle, texel for pixel, and reports what the
// mouse does over it: a left or right press (with the cursor), a left or right drag (with the
// movement, also beyond the view while the button stays down) and the wheel. In the window's 3D
// pass it switches the renderer's states for 3D drawing on.
//
// The game scene view hosts a scene its owner lends it: it updates the scene every frame, hands
// it the mouse while the right button is down over the view, passes the window's 3D pass to it,
// and shows its texture at the size given with it.
#include "Dlg/cDialogBase.h"

class cDlgScene : public cDialogBase {
public:
    cDlgScene(CSceneBase* owner, s32 id);
    // Releases a held actor and 3D sprite; the texture is the owner's.
    ~cDlgScene() override;

    s32 Update() override;
    void Draw() override;
    void Draw3D(s32 value) override;
    // The size is not used: the texture maps texel for pixel onto the widget.
    void SetImage(s32 id, Engine::ITexture* texture, f32 width, f32 height) override;

    Engine::ITexture* GetTexture() const { return m_pTexture; }
    bool IsDragging() const { return m_bDragging != 0; }

private:
    void UpdateHeldContent();

    Engine::ITexture* m_pTexture;
    u32 m_bDragging;
    Engine::ISprite3D* m_pSprite3D;
    Engine::ISceneActor* m_pActor;
};

class cDlgGameScene : public cDialogBase {
public:
    cDlgGameScene(CSceneBase* owner, s32 id);
    // The scene and the texture stay with their owners.
    ~cDlgGameScene() override;

    s32 Update() override;
    void Draw() override;
    void Draw3D(s32 value) override;
    void SetImage(s32 id, Engine::ITexture* texture, f32 width, f32 height) override;
    // Null detaches the scene. Borrowed: no reference is taken or given back.
    void SetScene(s32 id, CSceneBase* scene) override;

    CSceneBase* GetScene() const { return m_pScene; }
    Engine::ITexture* GetTexture() const { return m_pTexture; }

private:
    CSceneBase* m_pScene;
    Engine::ITexture* m_pTexture;
    cPointF m_TextureSize;
};
