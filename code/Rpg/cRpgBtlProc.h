#pragma once
// The turn processor: the rules of the battle. It shows the encounter, takes one command per
// party member through the command window, lets the combatants act in turn order, applies the
// damage when an attack animation reaches its hit frame, detects victory and retreat, and hands
// the end of the battle back to the battle scene. It owns the status and command windows.
#include "Engine/Engine.h"

class cRpgBtlCmdWnd;
class cRpgBtlStateWnd;
class cRpgEquipSlot;
class cRpgMgr;
class cVant_Mgr;

class cRpgBtlProc {
public:
    // The states of the battle.
    enum : s32 {
        kStateIdle = 0,
        kStateAppear = 1,
        kStateAppearWait = 2,
        kStateCommand = 3,
        kStateTurn = 4,
        kStateAction = 5,
        kStateTurnEnd = 6,
        kStateVictory = 7,
        kStateRetreat = 8,
        kStateFadeOut = 9,
    };
    enum : s32 { kShortMessageSize = 64, kAttackMessageSize = 128 };

    cRpgBtlProc(cVant_Mgr* gameManager, cRpgMgr* battleManager);
    ~cRpgBtlProc();
    cRpgBtlProc(const cRpgBtlProc&) = delete;
    cRpgBtlProc& operator=(const cRpgBtlProc&) = delete;

    void Create();
    void Release();
    void Start();
    void Update();
    void Draw();
    // The hit frame (anime command 0xF2) of the running action.
    void ApplyAttack();
    // The end (anime command 0xF3) of the running action.
    void EndAction();

    s32 GetState() const { return m_nState; }
    void SetState(s32 state) { m_nState = state; }
    s32 GetCurMember() const { return m_nCurMember; }
    void SetCurMember(s32 member) { m_nCurMember = member < 0 ? 0 : member; }
    void NextMember() { SetCurMember(m_nCurMember + 1); }
    void PrevMember() { SetCurMember(m_nCurMember - 1); }
    s32 GetTurnPos() const { return m_nTurnPos; }
    void SetTurnPos(s32 position) { m_nTurnPos = position; }
    void NextTurn() { ++m_nTurnPos; }
    cRpgBtlStateWnd* GetStateWnd() { return m_pStateWnd; }
    cRpgBtlCmdWnd* GetCmdWnd() { return m_pCmdWnd; }

private:
    void StepAppear();
    void StepAppearWait();
    void BeginCommandEntry();
    void StepCommandEntry();
    void StepTurn();
    void StepTurnEnd();
    void StepBattleEnd();
    void MemberActs(s32 member);
    void EnemyActs(s32 enemy);
    void MemberAttackHits(s32 member);
    void EnemyAttackHits(s32 enemy);
    bool DecidePushed() const;
    bool IsMessageIdle();
    void DeactivateMessage();

    s32 m_nState;
    cVant_Mgr* m_pGameMgr;
    cRpgMgr* m_pBtlMgr;
    cRpgBtlStateWnd* m_pStateWnd;
    cRpgBtlCmdWnd* m_pCmdWnd;
    s32 m_nCurMember;
    s32 m_nTurnPos;
    s32 m_nCombatant;
    s32 m_nCmdKind;
    s32 m_nWeaponSlot;
    cRpgEquipSlot* m_pSlot;
    s32 m_nTarget;
    s32 m_nAttackerObj;
    s32 m_nTargetObj;
};
