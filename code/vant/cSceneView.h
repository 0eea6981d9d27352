#pragma once
// The per-screen view record, as far as the anime objects reach it: the race session of the
// view.
class cVant_Game;

class cSceneView {
public:
    cVant_Game* m_pGame = nullptr;

    cVant_Game* GetGame() const { return m_pGame; }
};
