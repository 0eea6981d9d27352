#include "Dlg/ImeFeeder.h"

#include <cstring>

#include "Dlg/ImeProc.h"
#include "Platform/Ime.h"

cImeFeeder::cImeFeeder() { Reset(); }

void cImeFeeder::Reset() {
    m_bComposing = false;
    std::memset(m_szComposition, 0, sizeof m_szComposition);
    m_bCandidates = false;
    m_nCandidateSignature = 0;
}

// Keys go first: they were typed before the frame's input-method changes were looked at. A key
// typed while a composition was open at the frame's start or end, or while candidates show,
// went to the input method. Key ups always pass, so that Shift is never left down.
void cImeFeeder::Feed(Engine::ICore* core, ImeProc* proc) {
    const Platform::ImeState& state = Platform::GetImeState();
    const bool composingNow = !state.composition.empty();
    const bool toProcessor = !m_bComposing && !composingNow && !m_bCandidates && state.candidates.empty();
    FeedKeys(core, proc, toProcessor);
    FeedComposition(proc);
    FeedCandidates(proc);
}

void cImeFeeder::FeedKeys(Engine::ICore* core, ImeProc* proc, bool toProcessor) {
    Engine::KeyMessage message{};
    while (core && core->PopKeyMessage(&message)) {
        if (!proc) continue;
        if (!message.down) {
            proc->OnKeyUp(message.virtualKey);
        } else if (toProcessor) {
            proc->OnKeyDown(message.virtualKey);
        }
    }
}

// A result is consumed here whether or not it ended a composition: without one it is plain
// typing, which the key path has already put in.
void cImeFeeder::FeedComposition(ImeProc* proc) {
    Platform::ImeState& state = Platform::GetImeState();
    const bool composingNow = !state.composition.empty();
    const bool result = !state.result.empty();
    const bool changed = composingNow && std::strncmp(m_szComposition, state.composition.c_str(), sizeof m_szComposition) != 0;
    if (proc) {
        if (!m_bComposing && composingNow) proc->OnStartComposition();
        if (result && m_bComposing) proc->OnComposition(ImeProc::kCompositionResult);
        if (changed) proc->OnComposition(ImeProc::kCompositionString);
        if (m_bComposing && !composingNow) proc->OnEndComposition();
    }
    state.result.clear();
    m_bComposing = composingNow;
    std::memset(m_szComposition, 0, sizeof m_szComposition);
    std::strncpy(m_szComposition, state.composition.c_str(), sizeof m_szComposition - 1);
}

void cImeFeeder::FeedCandidates(ImeProc* proc) {
    const bool open = !Platform::GetImeState().candidates.empty();
    const u32 signature = open ? CandidateSignature() : 0;
    if (proc) {
        if (!m_bCandidates && open) {
            proc->OnNotify(ImeProc::kNotifyOpenCandidate, 0);
        } else if (m_bCandidates && open && signature != m_nCandidateSignature) {
            proc->OnNotify(ImeProc::kNotifyChangeCandidate, 0);
        } else if (m_bCandidates && !open) {
            proc->OnNotify(ImeProc::kNotifyCloseCandidate, 0);
        }
    }
    m_bCandidates = open;
    m_nCandidateSignature = signature;
}

// The candidates and the selection folded into one number (FNV-1a): a change of either is a
// change of the list.
u32 cImeFeeder::CandidateSignature() {
    const Platform::ImeState& state = Platform::GetImeState();
    u32 hash = 2166136261u;
    auto mix = [&hash](u8 byte) { hash = (hash ^ byte) * 16777619u; };
    for (const std::string& candidate : state.candidates) {
        for (char c : candidate) mix(u8(c));
        mix(0);
    }
    for (s32 shift = 0; shift < 32; shift += 8) mix(u8(state.candidateSelection >> shift));
    return hash;
}
