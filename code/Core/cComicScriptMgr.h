#pragma once
// The comic script manager of a race: script runners, cut-ins and their message window.
// Only what the game manager calls of it so far; the story scripts build the rest.

class cComicScriptMgr {
public:
    // Releases the runners, the cut-in list and the message window; nothing is held yet.
    void Destroy() {}
    // Releases every runner and the runner array.
    void ReleaseScripts() {}
};
