#pragma once
// The records of the turn-based battle: the status block every fighter has, the party member
// and the train it fights with, equipment slots, enemy types and the enemies taking part,
// items, the command a member chose for a cycle of turns, the anime objects that show a member
// and the turn order. Plain records without virtual operations; the battle manager allocates
// them in counted arrays and hands them out through its accessors.
#include "Engine/Engine.h"
#include "Tween.h"

// Six values: hit points, attack, defence, speed and two spare values.
class cRpgStatus {
public:
    enum : s32 { kHp = 0, kAttack = 1, kDefence = 2, kSpeed = 3, kCount = 6 };

    cRpgStatus();
    void Set(s32 hp, s32 attack, s32 defence, s32 speed);
    s32& operator[](s32 i) { return m_nValue[i]; }
    s32 operator[](s32 i) const { return m_nValue[i]; }

    s32 m_nValue[kCount];
};

// An owned cp932 name; a second SetName frees the first copy.
class cRpgName {
public:
    cRpgName() : m_pName(nullptr) {}
    ~cRpgName() { Release(); }
    cRpgName(const cRpgName&) = delete;
    cRpgName& operator=(const cRpgName&) = delete;

    void Set(const char* text, s32 length);
    void Release();
    const char* Get() const { return m_pName; }
    // Never null: "" while no name is set.
    const char* Text() const { return m_pName ? m_pName : ""; }

private:
    char* m_pName;
};

class cRpgPT {
public:
    cRpgPT() : m_nTrain(0) {}
    void SetName(const char* text, s32 length) { m_Name.Set(text, length); }
    void ReleaseName() { m_Name.Release(); }
    const char* GetName() const { return m_Name.Text(); }

    cRpgName m_Name;
    s32 m_nTrain;
    cRpgStatus m_Status;
};

class cRpgEquipSlot {
public:
    cRpgEquipSlot() : m_nItem(-1), m_nState(0), m_nAmmo(-1), m_nMaxAmmo(-1) {}
    void Set(s32 item, s32 state, s32 ammo, s32 maxAmmo) {
        m_nItem = item;
        m_nState = state;
        m_nAmmo = ammo;
        m_nMaxAmmo = maxAmmo;
    }
    bool IsUnlimited() const { return m_nMaxAmmo <= 0; }

    s32 m_nItem;
    s32 m_nState;
    s32 m_nAmmo;
    s32 m_nMaxAmmo;
};

class cRpgPTTrain {
public:
    enum : s32 { kSlotCount = 6, kWeaponSlots = 3 };

    cRpgPTTrain();
    void SetName(const char* text, s32 length) { m_Name.Set(text, length); }
    void ReleaseName() { m_Name.Release(); }
    const char* GetName() const { return m_Name.Text(); }
    // The hit points are the HP tween's target: element 0 is refreshed from it on every call.
    cRpgStatus* GetStatus();
    void UpdateHp(f32 step) { m_Hp.Update(step); }
    s32 GetWeaponCount() const;
    // Slot 0..2 holding an item; anything else is fatal.
    cRpgEquipSlot* GetWeapon(s32 slot);
    s32 GetWeaponIndex(s32 slot);

    cRpgName m_Name;
    cTween m_Hp;
    s32 m_nMaxHp;
    cRpgEquipSlot m_Slot[kSlotCount];
    cRpgStatus m_Status;

private:
    bool IsWeapon(s32 slot) const;
};

class cRpgEnemyAttack {
public:
    cRpgEnemyAttack() : m_nReserved(-1), m_nAnime(0), m_nPattern(0) {}
    void SetAnime(s16 anime, s16 pattern) {
        m_nAnime = anime;
        m_nPattern = pattern;
    }

    s32 m_nReserved;
    s16 m_nAnime;
    s16 m_nPattern;
};

class cRpgEnemyData {
public:
    cRpgEnemyData() : m_nKind(0), m_nAttackCount(0), m_pAttacks(nullptr) {}
    ~cRpgEnemyData() { ReleaseAttacks(); }
    cRpgEnemyData(const cRpgEnemyData&) = delete;
    cRpgEnemyData& operator=(const cRpgEnemyData&) = delete;

    void SetName(const char* text, s32 length) { m_Name.Set(text, length); }
    void ReleaseName() { m_Name.Release(); }
    const char* GetName() const { return m_Name.Text(); }
    void CreateAttacks(s32 n);
    void ReleaseAttacks();
    cRpgEnemyAttack* GetAttack(s32 i);
    s32 GetAttackCount() const { return m_nAttackCount; }

    cRpgName m_Name;
    u8 m_nKind;
    cRpgStatus m_Status;
    s32 m_nAttackCount;
    cRpgEnemyAttack* m_pAttacks;
};

class cRpgEnemy {
public:
    cRpgEnemy() : m_nType(0), m_nReserved0(0), m_nObject(-1), m_nReserved1(0), m_nReserved2(0) {}

    s32 m_nType;
    cRpgStatus m_Status;
    s32 m_nReserved0;
    s32 m_nObject;
    s32 m_nReserved1;
    s32 m_nReserved2;
};

class cRpgItemEffect {
public:
    cRpgItemEffect() : m_nFlag(-1), m_nPower(0) {}
    enum : s32 { kFlagAttack = 0 };

    s32 m_nFlag;
    s32 m_nPower;
};

class cRpgItem {
public:
    enum : s32 { kEffectCount = 3 };

    cRpgItem() : m_nCount(0), m_nKind(0) {}
    void SetName(const char* text, s32 length) { m_Name.Set(text, length); }
    void ReleaseName() { m_Name.Release(); }
    const char* GetName() const { return m_Name.Text(); }

    cRpgName m_Name;
    s32 m_nCount;
    u8 m_nKind;
    cRpgItemEffect m_Effect[kEffectCount];
};

// The kinds of a member's command.
enum : s32 { kRpgCmdNone = 0, kRpgCmdAttack = 1, kRpgCmdDefend = 2, kRpgCmdFlee = 4 };

class cRpgCmd {
public:
    cRpgCmd() { Clear(); }
    void Clear() {
        m_nKind = kRpgCmdNone;
        m_nSlot = -1;
        m_nTarget = -1;
    }

    s32 m_nKind;
    s32 m_nSlot;
    s32 m_nTarget;
};

class cRpgCharObj {
public:
    cRpgCharObj() : m_nBody(-1), m_nMainWeapon(-1), m_nSubWeapon(-1) {}
    void SetBody(s32 i) { m_nBody = i; }
    void SetMainWeapon(s32 i) { m_nMainWeapon = i; }
    void SetSubWeapon(s32 i) { m_nSubWeapon = i; }

    s32 m_nBody;
    s32 m_nMainWeapon;
    s32 m_nSubWeapon;
};

// Combatants in acting order: entry 0 acts first.
class cRpgTurnList {
public:
    cRpgTurnList() : m_pIndex(nullptr), m_pKey(nullptr), m_nCount(0) {}
    ~cRpgTurnList() { Release(); }
    cRpgTurnList(const cRpgTurnList&) = delete;
    cRpgTurnList& operator=(const cRpgTurnList&) = delete;

    void Create(s32 n);
    void Release();
    void Set(s32 i, s16 combatant, f32 key);
    s16 GetIndex(s32 i) const;
    f32 GetKey(s32 i) const;
    s32 GetCount() const { return m_nCount; }

    s16* m_pIndex;
    f32* m_pKey;
    s32 m_nCount;
};
