#pragma once
// A full-screen title card: loads its picture, fades in on it, fades out and fades back in on
// the scene. States: 1 load requested, 2 waiting for the loader, 3 fading in, 4 shown,
// 5 fading out, 6 done. The picture is drawn in states 3 to 5.
#include "Engine/Engine.h"

class cScene3D;

class cSeasonCard {
public:
    enum : s32 {
        kStateNone = 0,
        kStateLoad = 1,
        kStateWaitLoad = 2,
        kStateFadeIn = 3,
        kStateShown = 4,
        kStateFadeOut = 5,
        kStateDone = 6,
    };

    cSeasonCard(void* owner, cScene3D* view);
    ~cSeasonCard();
    cSeasonCard(const cSeasonCard&) = delete;
    cSeasonCard& operator=(const cSeasonCard&) = delete;

    void Start() { SetState(kStateLoad); }
    // A new state runs its entry action; the current one changes nothing.
    void SetState(s32 state);
    void Update();
    void Draw();
    // Draws the card's view scene.
    void Draw3D();
    void Release();

    s32 GetState() const { return m_nState; }
    // Fade in from white instead of black.
    void SetWhiteFade(u8 on) { m_nFlag = on; }

private:
    void Enter(s32 state);

    void* m_pOwner;
    cScene3D* m_pScene3D;
    Engine::ITexture* m_pPicture;
    s32 m_nState;
    u8 m_nFlag;
};
