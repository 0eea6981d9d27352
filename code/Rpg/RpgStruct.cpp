/*
 * Gives the battle records their owned memory and checked access to it. Names, enemy attacks and
 * the turn order live in arrays whose failed allocation ends in an assertion; the release methods
 * free them and null the pointers. A turn list needs Create before Set and the getters, and
 * Release before another Create.
 */
#include "Rpg/RpgStruct.h"

#include <cstring>
#include <new>

#include "Core/Assert.h"

cRpgStatus::cRpgStatus() : m_nValue{0, 10, 30, 30, 0, 0} {}

void cRpgStatus::Set(s32 hp, s32 attack, s32 defence, s32 speed) {
    m_nValue[kHp] = hp;
    m_nValue[kAttack] = attack;
    m_nValue[kDefence] = defence;
    m_nValue[kSpeed] = speed;
}

// Copies exactly `length` bytes, so the text needs no terminator of its own: the zeroed extra byte
// supplies it. A negative length counts as 0, and a null text gives an empty name.
void cRpgName::Set(const char* text, s32 length) {
    Release();
    if (length < 0) length = 0;
    char* copy = new (std::nothrow) char[size_t(length) + 1];
    VANT_ASSERT(copy != nullptr, "構築失敗");
    std::memset(copy, 0, size_t(length) + 1);
    if (text && length > 0) std::memcpy(copy, text, size_t(length));
    m_pName = copy;
}

void cRpgName::Release() {
    delete[] m_pName;
    m_pName = nullptr;
}

cRpgPTTrain::cRpgPTTrain() : m_nMaxHp(0) { m_Hp.Reset(); }

cRpgStatus* cRpgPTTrain::GetStatus() {
    m_Status[cRpgStatus::kHp] = s32(m_Hp.GetTarget());
    return &m_Status;
}

s32 cRpgPTTrain::GetWeaponCount() const {
    s32 n = 0;
    for (s32 i = 0; i < kWeaponSlots; ++i) n += m_Slot[i].m_nItem >= 0 ? 1 : 0;
    return n;
}

// The range is tested first so that a bad slot never indexes m_Slot. Slots 3 to 5 exist but fail
// here, as they hold no weapons.
bool cRpgPTTrain::IsWeapon(s32 slot) const {
    return slot >= 0 && slot < kWeaponSlots && m_Slot[slot].m_nItem >= 0;
}

cRpgEquipSlot* cRpgPTTrain::GetWeapon(s32 slot) {
    VANT_ASSERT(IsWeapon(slot), "パラメーター異常");
    return &m_Slot[slot];
}

s32 cRpgPTTrain::GetWeaponIndex(s32 slot) {
    VANT_ASSERT(IsWeapon(slot), "パラメーター異常");
    return slot;
}

// With n of 0 or less no array is made, and GetAttack's range check then rejects any index.
void cRpgEnemyData::CreateAttacks(s32 n) {
    m_nAttackCount = n;
    if (n <= 0) return;
    m_pAttacks = new (std::nothrow) cRpgEnemyAttack[size_t(n)];
    VANT_ASSERT(m_pAttacks != nullptr, "構築失敗");
}

void cRpgEnemyData::ReleaseAttacks() {
    delete[] m_pAttacks;
    m_pAttacks = nullptr;
    m_nAttackCount = 0;
}

cRpgEnemyAttack* cRpgEnemyData::GetAttack(s32 i) {
    VANT_ASSERT(i >= 0 && i < m_nAttackCount && m_pAttacks != nullptr, "パラメーターが異常です");
    return &m_pAttacks[i];
}

void cRpgTurnList::Create(s32 n) {
    VANT_ASSERT(m_pIndex == nullptr && m_pKey == nullptr, "既に実体があります");
    m_nCount = n;
    VANT_ASSERT(n > 0, "リストを構築できません");
    m_pIndex = new (std::nothrow) s16[size_t(n)]();
    VANT_ASSERT(m_pIndex != nullptr, "構築失敗");
    m_pKey = new (std::nothrow) f32[size_t(n)]();
    VANT_ASSERT(m_pKey != nullptr, "構築失敗");
}

// m_nCount keeps its old value; after a release it is the null pointers that make Set and the
// getters fail.
void cRpgTurnList::Release() {
    delete[] m_pIndex;
    m_pIndex = nullptr;
    delete[] m_pKey;
    m_pKey = nullptr;
}

void cRpgTurnList::Set(s32 i, s16 combatant, f32 key) {
    VANT_ASSERT(i >= 0 && i < m_nCount && m_pIndex != nullptr, "パラメーターが異常です");
    m_pIndex[i] = combatant;
    m_pKey[i] = key;
}

s16 cRpgTurnList::GetIndex(s32 i) const {
    VANT_ASSERT(i >= 0 && i < m_nCount && m_pIndex != nullptr, "パラメーターが異常です");
    return m_pIndex[i];
}

f32 cRpgTurnList::GetKey(s32 i) const {
    VANT_ASSERT(i >= 0 && i < m_nCount && m_pKey != nullptr, "パラメーターが異常です");
    return m_pKey[i];
}
