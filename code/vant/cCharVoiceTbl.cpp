/*
 * Holds the voices and line lists of each character and picks the line to speak for a decision.
 * The table is built from the outside in: Create makes the entries with their empty pair lists,
 * then select voices and lists are sized and filled through the entries. ChooseDecideVoice finds
 * the entry that owns the voices and draws from its lists, returning an index for GetSelectVoice,
 * not a sound. Ownership follows the same nesting, so releasing the table frees every entry, list
 * and sound below it.
 */
#include "vant/cCharVoiceTbl.h"

#include <new>

#include "Core/Assert.h"
#include "GlobalAccess.h"

namespace {

const char kVoiceTblBadIndex[] = "パラメーターが異常です";
const char kVoiceTblTwice[] = "既に実体があります";
const char kNoMemory[] = "構築失敗";

}  // namespace

// ---- cCharVoice ----

void cCharVoice::Release() {
    if (m_pSound) {
        m_pSound->Release();
        // Cleared so that the destructor, which calls Release again, does not release the sound
        // twice.
        m_pSound = nullptr;
    }
    m_nNumber = -1;
}

void cCharVoice::Play() {
    if (m_pSound) m_pSound->Play(0, 0);
}

void cCharVoice::Stop() {
    if (m_pSound) m_pSound->Stop(0);
}

bool cCharVoice::IsPlaying() { return m_pSound && m_pSound->IsPlaying(0) != 0; }

// ---- cCharVoiceList ----

void cCharVoiceList::Create(u8 n) {
    VANT_ASSERT(m_pValues == nullptr, kVoiceTblTwice);
    // A size of 0 leaves the pointer null, so a later Create still passes the assert above.
    if (n == 0) {
        m_nCount = 0;
        return;
    }
    m_pValues = new (std::nothrow) s16[n];
    VANT_ASSERT(m_pValues != nullptr, kNoMemory);
    m_nCount = n;
    // An unfilled value stays negative: VoiceIndexOf(-1) is -1, which a pair list treats as no
    // line but the range check on a decide value rejects.
    for (s32 k = 0; k < n; ++k) {
        m_pValues[k] = -1;
    }
}

void cCharVoiceList::Release() {
    delete[] m_pValues;
    m_pValues = nullptr;
    m_nCount = 0;
}

s16 cCharVoiceList::GetAt(s32 k) const {
    VANT_ASSERT(k >= 0 && k < m_nCount, kVoiceTblBadIndex);
    return m_pValues[k];
}

void cCharVoiceList::SetAt(s32 k, s16 value) {
    VANT_ASSERT(k >= 0 && k < m_nCount, kVoiceTblBadIndex);
    m_pValues[k] = value;
}

// ---- cCharVoiceEntry ----

cCharVoiceEntry::cCharVoiceEntry() : m_nRef(-1), m_nSelectCount(0), m_pSelect(nullptr), m_nPairCount(0), m_pPairs(nullptr) {}

void cCharVoiceEntry::CreateSelect(u8 n) {
    VANT_ASSERT(m_pSelect == nullptr, kVoiceTblTwice);
    if (n == 0) {
        m_nSelectCount = 0;
        return;
    }
    m_pSelect = new (std::nothrow) cCharVoice[n];
    VANT_ASSERT(m_pSelect != nullptr, kNoMemory);
    m_nSelectCount = n;
}

cCharVoice* cCharVoiceEntry::GetSelectAt(s32 j) {
    VANT_ASSERT(j >= 0 && j < m_nSelectCount, kVoiceTblBadIndex);
    return &m_pSelect[j];
}

void cCharVoiceEntry::CreatePairs(u8 n) {
    VANT_ASSERT(m_pPairs == nullptr, kVoiceTblTwice);
    if (n == 0) {
        m_nPairCount = 0;
        return;
    }
    m_pPairs = new (std::nothrow) cCharVoiceList[n];
    VANT_ASSERT(m_pPairs != nullptr, kNoMemory);
    m_nPairCount = n;
}

cCharVoiceList* cCharVoiceEntry::GetPair(s32 j) {
    VANT_ASSERT(j >= 0 && j < m_nPairCount, kVoiceTblBadIndex);
    return &m_pPairs[j];
}

void cCharVoiceEntry::Release() {
    // The voices release their sounds, the lists their values, as they are destroyed.
    delete[] m_pSelect;
    // Without the null, the destructor would delete the array again and CreateSelect would refuse
    // to allocate a new one.
    m_pSelect = nullptr;
    m_nSelectCount = 0;
    m_Decide.Release();
    delete[] m_pPairs;
    m_pPairs = nullptr;
    m_nPairCount = 0;
}

// ---- cCharVoiceTbl ----

void cCharVoiceTbl::Create(u8 n) {
    VANT_ASSERT(m_pEntries == nullptr, kVoiceTblTwice);
    if (n == 0) {
        m_nCount = 0;
        return;
    }
    m_pEntries = new (std::nothrow) cCharVoiceEntry[n];
    VANT_ASSERT(m_pEntries != nullptr, kNoMemory);
    m_nCount = n;
    for (s32 i = 0; i < n; ++i) {
        // Each entry gets a list for every possible opponent, so 10 characters make 100 lists, all
        // without values until SetPairCount.
        m_pEntries[i].CreatePairs(n);
    }
}

void cCharVoiceTbl::Release() {
    delete[] m_pEntries;
    m_pEntries = nullptr;
    m_nCount = 0;
}

cCharVoiceEntry* cCharVoiceTbl::GetEntry(s32 i) {
    VANT_ASSERT(i >= 0 && i < m_nCount, kVoiceTblBadIndex);
    return &m_pEntries[i];
}

// If character 4 refers to 2 and 2 refers to 1, the owner of 4 is 2; the second reference is not
// looked at.
s32 cCharVoiceTbl::GetOwner(s32 c) {
    const s16 reference = GetEntry(c)->GetRef();
    return reference >= 0 ? reference : c;
}

s32 cCharVoiceTbl::ChooseDecideVoice(s32 c, s32 other, cVoiceRandom* random) {
    cCharVoiceEntry* owner = GetEntry(GetOwner(c));
    if (other >= 0) {
        // Indexed by the other player's own character number, even when that character borrows its
        // voices.
        cCharVoiceList* pair = owner->GetPair(other);
        if (pair->GetCount() > 0) {
            // GetInt includes both ends, hence the count minus 1. A drawn value of 205 names voice
            // 5.
            const s32 v = VoiceIndexOf(pair->GetAt(random->GetInt(0, pair->GetCount() - 1)));
            if (v >= 0) {
                owner->GetSelectVoice(v);  // a pair value must name one of the owner's voices
                return v;
            }
        }
    }
    // Tested before the draw, because an empty list would ask for a number in 0..-1.
    if (owner->GetDecideCount() == 0) return -1;
    const s32 v = VoiceIndexOf(owner->GetDecideValue(random->GetInt(0, owner->GetDecideCount() - 1)));
    // A decide value must name one of the owner's voices.
    owner->GetSelectVoice(v);
    return v;
}

s32 cVoiceRandom::GetInt(s32 lo, s32 hi) { return cGlobalAccess::GetRandom()->GetInt(lo, hi); }
