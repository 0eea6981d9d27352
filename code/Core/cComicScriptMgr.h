#pragma once
// The comic script manager of a race: script runners, cut-ins and their message window.
// So far what the game manager and the anime commands call of it: whether the runner holding
// a script number has started, and restarting it; the story scripts build the rest.
#include "Engine/Types.h"

class cComicScriptMgr {
public:
    enum : s32 { kMaxRunners = 16 };

    // Releases the runners, the cut-in list and the message window; nothing is held yet.
    void Destroy() {}
    // Releases every runner and the runner array.
    void ReleaseScripts() {}

    // Runner `runner` holds script `number` (the comic loading sets it up).
    void SetRunnerScript(s32 runner, s32 number, bool started);
    // True when no runner holds the script; otherwise whether its runner has started.
    bool IsStarted(s32 number) const;
    // Restarts the runner holding the script; nothing when none holds it.
    void RestartByNumber(s32 number);
    s32 GetRestartCount(s32 runner) const { return m_nRestarts[runner]; }

private:
    s32 FindRunner(s32 number) const;

    s32 m_nScript[kMaxRunners] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool m_bStarted[kMaxRunners] = {};
    s32 m_nRestarts[kMaxRunners] = {};
};
