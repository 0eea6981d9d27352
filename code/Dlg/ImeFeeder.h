#pragma once
// Hands the text-entry processor what the window's messages would: the key downs and ups of the
// engine's key queue, and the input method's changes since the last frame as the start of a
// composition, its new string (0x8), a result that ends it (0x800), its end, and the candidate
// list opened, changed and closed (5, 3, 4). A dialog's owner calls Feed once per frame.
//
// Each key reaches the text once: a plain key by the key path; a result string only when it ends
// a composition (the window backend also reports plain typing as text, which is dropped here);
// while a composition or a candidate list is open, keys belong to the input method.
#include "Engine/Engine.h"

class ImeProc;

class cImeFeeder {
public:
    cImeFeeder();

    void Feed(Engine::ICore* core, ImeProc* proc);
    // Forgets what was seen; the next Feed starts from a closed input method.
    void Reset();

    bool IsComposing() const { return m_bComposing; }

private:
    void FeedKeys(Engine::ICore* core, ImeProc* proc, bool toProcessor);
    void FeedComposition(ImeProc* proc);
    void FeedCandidates(ImeProc* proc);
    static u32 CandidateSignature();

    bool m_bComposing;
    char m_szComposition[1024];
    bool m_bCandidates;
    u32 m_nCandidateSignature;
};
