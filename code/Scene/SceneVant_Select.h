#pragma once
// The selection scene (scene id 4), between the title and a race. It opens with the title
// menu, whose items choose a game kind (story, versus, course mode) or open the pad button
// configuration; for the chosen kind it runs the story, character and course selections in the
// order the kind needs, writes the race set-up into the game manager and leaves through the game
// loading scene with the next-scene id 7 (a race, behind a white fade) or 3 (back to the title,
// behind a black one). One piece of music plays for the whole scene.
#include "Scene/SceneBase.h"

class cAnimeData;
class cBgmPlayer;
class cCauseSel;
class cCharSel;
class cGameObj;
class cPadConfig;
class cStorySel;
class cTitleMenu;

// The trains of one story: how many, and the formation of trains 0 (the player's), 1 and 2.
class cStoryLineup {
public:
    enum : s32 { kSlotCount = 3 };

    void Clear();
    void SetCount(s32 count) { m_nCount = count; }
    // Slot outside 0..2 is fatal.
    void SetFormation(s32 slot, s32 formation);

    s32 m_nCount;
    s32 m_nFormation[kSlotCount];
};

enum : s32 { kStoryLineupCount = 7 };
extern cStoryLineup g_StoryLineup[kStoryLineupCount];

class CSceneVant_Select : public CSceneBase {
public:
    // Outer states (the scene base's state).
    enum : s32 { kStateLoading = 0, kStateFadeIn = 1, kStateRunning = 2, kStateLeaving = 3 };
    // Steps of the selection flow.
    enum : s32 {
        kSubStart = 0,
        kSubTitleMenu = 1,
        kSubPadConfig = 2,
        kSubPrepare = 3,
        kSubBackToMenu = 4,
        kSubStory = 5,
        kSubCharacters = 6,
        kSubCourse = 7,
        kSubLeaving = 8,
    };
    enum : s32 { kBackgroundCount = 4, kStoryCount = 7, kCourseCount = 3, kFadeFrames = 30 };

    explicit CSceneVant_Select(CApplication* app);
    ~CSceneVant_Select() override;

    s32 Update() override;
    void Draw() override;
    void Draw2() override;
    void Draw3() override;
    s32 GetSceneId() override { return kSceneSelect; }

    s32 GetSubState() const { return m_nSubState; }
    void SetSubState(s32 state) { m_nSubState = state; }
    bool IsBackToTitle() const { return m_bBackToTitle != 0; }
    cTitleMenu* GetTitleMenu() { return m_pTitleMenu; }
    cStorySel* GetStorySel() { return m_pStorySel; }
    cCauseSel* GetCauseSel() { return m_pCauseSel; }
    cCharSel* GetCharSel() { return m_pCharSel; }
    cPadConfig* GetPadConfig() { return m_pPadConfig; }
    cBgmPlayer* GetBgmPlayer() { return m_pBgm; }

    static void FillStoryLineup();

private:
    void CreateMusic();
    void CreateBackground();
    void StartScene();
    void UpdateSelect();
    void OnTitleMenuResult();
    void PrepareSelectors();
    void CreateSelectors();
    void StepStory();
    void StepVersus();
    void StepCourseMode();
    void DecideStory();
    void StartRace();
    void BackToMenu();
    void Leave();
    bool IsFading();
    void StartFadeOut(cArgbColor colour);
    void StartFadeIn();

    s32 m_nSubState;
    cVant_Mgr* m_pGameMgr;
    u8 m_bBackToTitle;
    u8 m_bRebuildCharacters;
    cStorySel* m_pStorySel;
    cCharSel* m_pCharSel;
    cCauseSel* m_pCauseSel;
    cPadConfig* m_pPadConfig;
    cTitleMenu* m_pTitleMenu;
    cBgmPlayer* m_pBgm;
    cAnimeData* m_pAnimeData;
    cGameObj* m_pBackground;
};
