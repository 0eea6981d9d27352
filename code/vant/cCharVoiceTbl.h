#pragma once
// The character selection's voice table: per character its select voices (the sounds
// "SEL%04d.wav"), a decide list of lines for an ordinary decision and, per other character, a
// pair list used when the other player has already decided on that character. A character may
// borrow another's voices and lists by reference (followed one level only). List values name a
// select voice by their remainder by 100. Read from "char_sel_vo_tbl.bin" (VoiceTableFile.h).
//
// Every index is checked: one outside its range is fatal "パラメーターが異常です"; allocating
// an array that already exists is fatal "既に実体があります".
#include "Engine/ISound.h"
#include "Engine/Types.h"

// One select voice: its sound (owned, null until the resource loader has created it) and the
// number of its file name.
class cCharVoice {
public:
    cCharVoice() : m_pSound(nullptr), m_nNumber(-1) {}
    ~cCharVoice() { Release(); }
    cCharVoice(const cCharVoice&) = delete;
    cCharVoice& operator=(const cCharVoice&) = delete;

    // Releases the sound; the number goes back to -1.
    void Release();
    // On channel 0. A voice whose sound did not load plays nothing and never reports playing.
    void Play();
    void Stop();
    bool IsPlaying();
    bool IsLoaded() const { return m_pSound != nullptr; }

    Engine::ISoundEffect* m_pSound;
    s16 m_nNumber;
};

// A list of values (decide values or pair values): -1 at allocation.
class cCharVoiceList {
public:
    cCharVoiceList() : m_nCount(0), m_pValues(nullptr) {}
    ~cCharVoiceList() { Release(); }
    cCharVoiceList(const cCharVoiceList&) = delete;
    cCharVoiceList& operator=(const cCharVoiceList&) = delete;

    // Count n, n values -1; nothing is allocated for 0.
    void Create(u8 n);
    void Release();

    u8 GetCount() const { return m_nCount; }
    s16 GetAt(s32 k) const;
    void SetAt(s32 k, s16 value);

private:
    u8 m_nCount;
    s16* m_pValues;
};

class cCharVoiceEntry {
public:
    cCharVoiceEntry();
    ~cCharVoiceEntry() { Release(); }
    cCharVoiceEntry(const cCharVoiceEntry&) = delete;
    cCharVoiceEntry& operator=(const cCharVoiceEntry&) = delete;

    s16 GetRef() const { return m_nRef; }
    void SetRef(s16 reference) { m_nRef = reference; }

    // n select voices (sound null, number -1); nothing allocated for 0.
    void CreateSelect(u8 n);
    u8 GetSelectCount() const { return m_nSelectCount; }
    cCharVoice* GetSelectVoice(s32 j) { return GetSelectAt(j); }
    s16 GetSelectNumber(s32 j) { return GetSelectAt(j)->m_nNumber; }
    void SetSelectNumber(s32 j, s16 number) { GetSelectAt(j)->m_nNumber = number; }

    // Decide list of n values -1.
    void CreateDecide(u8 n) { m_Decide.Create(n); }
    u8 GetDecideCount() const { return m_Decide.GetCount(); }
    s16 GetDecideValue(s32 j) const { return m_Decide.GetAt(j); }
    void SetDecideValue(s32 j, s16 value) { m_Decide.SetAt(j, value); }

    // n empty pair lists; nothing allocated for 0.
    void CreatePairs(u8 n);
    u8 GetPairCount() const { return m_nPairCount; }
    cCharVoiceList* GetPair(s32 j);
    void SetPairCount(s32 j, u8 n) { GetPair(j)->Create(n); }

    // Releases the select voices' sounds and frees every list; counts back to 0.
    void Release();

private:
    cCharVoice* GetSelectAt(s32 j);

    s16 m_nRef;  // -1: own voices; >= 0: the character whose voices and lists are used
    u8 m_nSelectCount;
    cCharVoice* m_pSelect;
    cCharVoiceList m_Decide;
    u8 m_nPairCount;
    cCharVoiceList* m_pPairs;  // pair list j: the other player's character is j
};

// Where the voice choice draws its numbers: the game's shared generator unless a test puts in
// its own.
class cVoiceRandom {
public:
    virtual ~cVoiceRandom() = default;
    // An integer in lo..hi, both included.
    virtual s32 GetInt(s32 lo, s32 hi);
};

class cCharVoiceTbl {
public:
    cCharVoiceTbl() : m_nCount(0), m_pEntries(nullptr) {}
    ~cCharVoiceTbl() { Release(); }
    cCharVoiceTbl(const cCharVoiceTbl&) = delete;
    cCharVoiceTbl& operator=(const cCharVoiceTbl&) = delete;

    // n entries, each with n empty pair lists; nothing allocated for 0.
    void Create(u8 n);
    void Release();

    u8 GetCount() const { return m_nCount; }
    cCharVoiceEntry* GetEntry(s32 i);

    // The character whose voices and lists character c uses: its reference when that is set,
    // else c itself (followed one level only).
    s32 GetOwner(s32 c);
    // The select voice of the owner of c to speak when a player decides on c; -1 for none (an
    // empty decide list). With `other` >= 0 (the other player has decided on that character)
    // the owner's pair list for it is tried first; an empty pair list or a negative value there
    // falls back to the decide list. A chosen value naming no voice of the owner is fatal.
    s32 ChooseDecideVoice(s32 c, s32 other, cVoiceRandom* random);
    // The value's select voice: its remainder by 100, truncated (103 and 3 both name voice 3).
    static s32 VoiceIndexOf(s16 value) { return value % 100; }

    void SetRef(s32 i, s16 reference) { GetEntry(i)->SetRef(reference); }
    void SetSelectCount(s32 i, u8 n) { GetEntry(i)->CreateSelect(n); }
    void SetSelectNumber(s32 i, s32 j, s16 number) { GetEntry(i)->SetSelectNumber(j, number); }
    void SetDecideCount(s32 i, u8 n) { GetEntry(i)->CreateDecide(n); }
    void SetDecideValue(s32 i, s32 j, s16 value) { GetEntry(i)->SetDecideValue(j, value); }
    void SetPairCount(s32 i, s32 j, u8 n) { GetEntry(i)->SetPairCount(j, n); }
    void SetPairVoice(s32 i, s32 j, s32 k, s16 value) { GetEntry(i)->GetPair(j)->SetAt(k, value); }

private:
    u8 m_nCount;
    cCharVoiceEntry* m_pEntries;
};
