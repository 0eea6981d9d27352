#pragma once
// The battle manager: owns one battle. It builds the built-in data (one party member with its
// train and two weapons, one enemy type, three items), the battle font, the message window,
// the turn processor and the two music players; asks the loader for the field model and the
// music; loads the anime data of the party train, its weapons and the enemy into the game
// manager's object pool; builds the stage when the battle starts; orders the combatants of
// each cycle of turns; and forwards the hit and action-end commands of the attack animations
// to the turn processor. Main thread only.
#include "Engine/Engine.h"
#include "Rpg/RpgStruct.h"

class cBgmPlayer;
class cMessageWindow;
class cRpgBtlProc;
class cSceneRpgBtl;
class cSceneView;
class cVant_Mgr;

// Where the battle draws its random numbers (damage spread, turn order). The default one is the
// game's shared generator; tests put in their own.
class cRpgRandom {
public:
    virtual ~cRpgRandom() = default;
    // A float between lo and hi, both included.
    virtual f32 GetFloat(f32 lo, f32 hi);
};

class cRpgMgr {
public:
    enum : s32 {
        kItemCount = 16,
        kInventoryCount = 16,
        kEnemyTypeCount = 4,
        kPartyMax = 1,
        kTrainMax = 1,
        kAnimeSlotCount = 5,
        kPoolObjects = 256,
        kSlotBody = 0,
        kSlotMainWeapon = 1,
        kSlotSubWeapon = 2,
        kSlotEnemy = 4,
    };

    cRpgMgr();
    ~cRpgMgr();
    cRpgMgr(const cRpgMgr&) = delete;
    cRpgMgr& operator=(const cRpgMgr&) = delete;

    // ---- life and frame ----
    void Init(cVant_Mgr* gameManager, cSceneView* view);
    void LoadObjects();
    void PlayBattleBgm();
    void BuildStage();
    void StartBattle();
    void Update(f32 step);
    void Draw();
    void Release();

    // ---- the anime commands of the attack animations ----
    void OnAttackHit();
    void OnActionEnd();

    // ---- services of the turn processor and the windows ----
    void SetMessage(const char* text);
    cRpgCmd* GetCommand(s32 member);
    void SetCommand(s32 kind, s32 slot, s32 target);
    void BuildTurnOrder();
    void CreateTurnList();
    cRpgTurnList* GetTurnList() { return m_pTurnList; }
    cRpgStatus* GetTurnStatus(s32 position);
    void PlayVictoryBgm();
    void FadeOutBattleBgm();
    cSceneRpgBtl* GetBattleScene();
    void NextMember();
    void PrevMember();
    // The pool object i aims its jaw-following commands at object p.
    void SetJawParent(s32 i, s32 p);

    // ---- accessors ----
    cRpgPT* pPT(s32 member);
    cRpgPTTrain* pPT_Train(s32 member);
    cRpgEnemyData* GetEnemyType(s32 type);
    cRpgEnemy* GetEnemy(s32 enemy);
    cRpgEnemyData* GetEnemyTypeOf(s32 enemy);
    cRpgItem* GetItem(s32 item);
    cRpgCharObj* GetCharObj(s32 member);
    const char* GetTrainName(s32 member);
    s32 GetWeaponCount(s32 member);
    const char* GetSlotItemName(s32 member, s32 slot);
    s32 GetSlotAmmo(s32 member, s32 slot);
    s32 GetSlotMaxAmmo(s32 member, s32 slot);
    const char* GetEnemyName(s32 enemy);
    s32 GetPartyCount() const { return m_nPartyCount; }
    s32 GetEnemyCount() const { return m_nEnemyCount; }
    void SetPartyCount(s32 count) { m_nPartyCount = count; }
    cMessageWindow* GetMessageWindow() { return m_pMessageWindow; }
    Engine::IBitmapFont* GetFont() { return m_pFont; }
    cRpgBtlProc* GetProc() { return m_pProc; }
    Engine::IModelData* GetFieldModel() { return m_pFieldModel; }
    Engine::ISceneActor* GetFieldActor() { return m_pFieldActor; }
    cVant_Mgr* GetGameManager() { return m_pGameMgr; }
    cBgmPlayer* GetBattleBgm() { return m_pBattleBgm; }
    cBgmPlayer* GetVictoryBgm() { return m_pVictoryBgm; }

    // ---- random source (null puts the shared generator back) ----
    void SetRandom(cRpgRandom* random) { m_pRandom = random ? random : &m_DefaultRandom; }
    f32 RandomFloat(f32 lo, f32 hi) { return m_pRandom->GetFloat(lo, hi); }

private:
    void InitItems();
    void InitParty();
    void InitEnemyTypes();
    void CreateFont();
    void RequestField();
    cBgmPlayer* CreateBgm(const char* file, s32 count2, f32 start2);
    void CreateFieldActor();
    void SpawnParty();
    void SpawnEnemies();
    s32 FindWeaponBone(s32 body, const char* bone, const char* message);
    Engine::Math::Matrix BoneMatrix(s32 bone);
    cRpgEquipSlot& Slot(s32 member, s32 slot);

    cVant_Mgr* m_pGameMgr;
    cSceneView* m_pView;
    cRpgBtlProc* m_pProc;
    Engine::IBitmapFont* m_pFont;
    cMessageWindow* m_pMessageWindow;
    cRpgItem* m_pItems;
    cRpgEquipSlot* m_pInventory;
    cRpgEnemyData* m_pEnemyTypes;
    s32 m_nPartyCount;
    cRpgPT* m_pParty;
    cRpgPTTrain* m_pTrains;
    s32 m_nEnemyCount;
    cRpgEnemy* m_pEnemies;
    cRpgCharObj* m_pCharObjs;
    cRpgCmd* m_pCommands;
    cRpgTurnList* m_pTurnList;
    Engine::IModelData* m_pFieldModel;
    cBgmPlayer* m_pBattleBgm;
    cBgmPlayer* m_pVictoryBgm;
    Engine::ISceneActor* m_pFieldActor;
    s32 m_nPartyBone;
    s32 m_nEnemyBone;
    cRpgRandom m_DefaultRandom;
    cRpgRandom* m_pRandom;
};
