#pragma once
// The 2D overlay of one race screen: the start signal and the goal and finish banners played
// from the anime file "count.bin", the speed meter panel of the screen's train, and the pause
// menu. The race scene keeps one per screen, steps them in every race frame that is not paused
// and draws them in its last pass; only display 0's pause menu is used. The story scripts and
// the goal station start the signal and the banners.
#include "Engine/Engine.h"

class CResourceManager;
class cAnimeData;
class cFormationInfo;
class cGameObj;
class cPauseMenu;
class cSpeedMeter;
class cTrainState;
class cVant_Mgr;

class cRaceDisp {
public:
    // Animes and patterns of "count.bin" that the signal object plays.
    enum : s16 {
        kAnimeSignal = 0,     // the count-down
        kAnimeBanner = 1,     // pattern 0 the goal, 1 the finish
        kAnimeSignalAlt = 2,  // the second start signal
        kAnimeExtra = 4,      // played by nothing
        kPatGoal = 0,
        kPatFinish = 1,
    };

    // Every pointer null, the latches clear.
    cRaceDisp();
    ~cRaceDisp();
    cRaceDisp(const cRaceDisp&) = delete;
    cRaceDisp& operator=(const cRaceDisp&) = delete;

    // Reads "count.bin" (folder "Vant") and asks for its pictures and sounds, then builds the
    // signal object, the speed meter of `trainState` and the pause menu. The race scene passes
    // train `screen`'s formation and state, (-640, -360) and 1 / the screen count.
    void Init(s32 screen, Engine::IRenderer* renderer, CResourceManager* loader, Engine::IFileAccess* fileAccess,
              cVant_Mgr* owner, cFormationInfo* formation, cTrainState* trainState, f32 xOffset, f32 yOffset,
              f32 scale);
    // Nothing until the loader has been seen idle; then the signal object and the meter step.
    void Update(f32 dt);
    // The meter, then the signal over it.
    void Draw();

    // The count-down (anime 0), or the second signal (anime 2) when `alternative`.
    void PlaySignal(bool alternative);
    // The goal banner, once per display.
    void PlayGoal();
    // The finish banner, once per display.
    void ShowFinish();
    void PlayAnime4();

    // Once a banner has played the pause menu can be neither opened nor closed through the display.
    void OpenPauseMenu();
    void ClosePauseMenu();
    // Every race frame, paused or not, with the step 1.0.
    void UpdatePauseMenu();
    bool IsPauseResume() const;
    bool IsPauseQuit() const;
    void DrawPauseMenu();

    // Deletes the pause menu, the meter, the signal object and the anime data, in that order.
    void Release();

    // The display that shows the finish of `train`: its own screen's on two screens, display 0
    // on one. A train without a screen of its own on two screens gets none (-1).
    static s32 GetFinishScreen(s32 train, s32 screenCount);

    s32 GetScreen() const { return m_nScreen; }
    bool IsStarted() const { return m_bStarted != 0; }
    bool IsGoalShown() const { return m_bGoalShown != 0; }
    bool IsFinishShown() const { return m_bFinishShown != 0; }
    cGameObj* GetSignalObject() const { return m_pSignal; }
    cSpeedMeter* GetSpeedMeter() const { return m_pSpeedMeter; }
    cPauseMenu* GetPauseMenu() const { return m_pPauseMenu; }
    cAnimeData* GetAnimeData() const { return m_pAnimeData; }

private:
    bool IsBannerShown() const { return m_bGoalShown || m_bFinishShown; }

    s32 m_nScreen;
    Engine::IRenderer* m_pRenderer;
    CResourceManager* m_pLoader;
    cTrainState* m_pTrainState;
    cAnimeData* m_pAnimeData;
    cGameObj* m_pSignal;
    cPauseMenu* m_pPauseMenu;
    cSpeedMeter* m_pSpeedMeter;
    u8 m_bStarted;
    u8 m_bGoalShown;
    u8 m_bFinishShown;
};
