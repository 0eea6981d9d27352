#pragma once
// The pad button configuration panel of the selection scene. Both players use it at once: each
// moves a cursor bar over seven action rows and an end row; any of the 16 buttons pushed on an
// action row becomes that action's button in the player's pad map, and the decide button on the
// end row saves the map ("Pad.dat") and closes the panel. The table of assigned buttons is
// drawn into a 400 × 196 render target over the picture "PAD.bmp". There is no cancel: the
// panel is left only through the end row.
#include "Engine/Engine.h"
#include "Tween.h"

class CResourceManager;
class cGradationBar;
class cVant_Mgr;

// One player's cursor on the panel.
class cPadConfigPlayer {
public:
    cPadConfigPlayer() { Init(); }
    ~cPadConfigPlayer() { Release(); }
    cPadConfigPlayer(const cPadConfigPlayer&) = delete;
    cPadConfigPlayer& operator=(const cPadConfigPlayer&) = delete;

    // Row 0, no row handled yet, cursor position reset, no bar.
    void Init();
    void Release();

    s32 m_nRow;
    s32 m_nPrevRow;
    cTween2 m_Pos;
    cGradationBar* m_pBar;
};

class cPadConfig {
public:
    enum : s32 {
        kStateNew = 0,
        kStateOpen = 1,
        kStateClosing = 2,
        kStateClosed = 3,
        kPlayerCount = 2,
        kActionRows = 7,
        kEndRow = 7,
        kRowCount = 8,
        kButtonCount = 16,
        kTableWidth = 400,
        kTableHeight = 196,
    };

    cPadConfig();
    ~cPadConfig() { Release(); }
    cPadConfig(const cPadConfig&) = delete;
    cPadConfig& operator=(const cPadConfig&) = delete;

    void Init(cVant_Mgr* gameMgr, CResourceManager* loader);
    void Release();
    // Opening an open panel is fatal; rows and bars are where they were left.
    void Open();
    // Closing a closing panel is fatal.
    void Close();
    void Update(f32 step) { Step(step); }
    bool IsClosed() const { return m_nState == kStateClosed; }
    // Renders the table of assigned buttons into its render target.
    void Redraw();
    void Draw(Engine::IRenderer* renderer);

    s32 GetState() const { return m_nState; }
    f32 GetFade() const { return m_Fade.GetValue(); }
    const cPadConfigPlayer& GetPlayer(s32 p) const { return m_Player[p]; }
    Engine::ITexture* GetTable() const { return m_pTable; }

    // The action a row edits (rows 0..6).
    static s32 RowAction(s32 row);

private:
    void Step(f32 step);
    void UpdateInput(f32 step);
    void MoveRow(s32 p, u32 pushed);
    void MoveBar(s32 p, f32 step);
    // Every button pushed on player p's input this frame, the highest one last.
    bool CaptureButtons(s32 p);
    void ConfirmEndRow(s32 p);

    cVant_Mgr* m_pGameMgr;
    s32 m_nState;
    cTween m_Fade;
    cPadConfigPlayer m_Player[kPlayerCount];
    Engine::ITexture* m_pPicture;
    Engine::ITexture* m_pTable;
};
