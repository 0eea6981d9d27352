#include "Core/cComicScriptMgr.h"

void cComicScriptMgr::SetRunnerScript(s32 runner, s32 number, bool started) {
    if (runner < 0 || runner >= kMaxRunners) return;
    m_nScript[runner] = number;
    m_bStarted[runner] = started;
}

s32 cComicScriptMgr::FindRunner(s32 number) const {
    for (s32 i = 0; i < kMaxRunners; ++i) {
        if (m_nScript[i] >= 0 && m_nScript[i] == number) return i;
    }
    return -1;
}

bool cComicScriptMgr::IsStarted(s32 number) const {
    const s32 runner = FindRunner(number);
    return runner < 0 || m_bStarted[runner];
}

void cComicScriptMgr::RestartByNumber(s32 number) {
    const s32 runner = FindRunner(number);
    if (runner < 0) return;
    m_bStarted[runner] = true;
    ++m_nRestarts[runner];
}
