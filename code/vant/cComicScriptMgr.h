#pragma once
// The comic script manager of a race, as far as the anime objects use it: whether the runner
// holding a script number has started, and restarting it.
#include "Engine/Types.h"

class cComicScriptMgr {
public:
    enum : s32 { kMaxRunners = 16 };

    // Runner `runner` holds script `number` (tests and the comic loading set it up).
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
