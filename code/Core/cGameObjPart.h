#pragma once
// Bone-driven parts of an anime object's actor: six channels (rotation x, y, z in degrees,
// move x, y, z), each a tween or, when one is set, a key sequence - tweens played one after
// another, each starting where the previous one ended.
#include "Tween.h"

class cKeySequence {
public:
    enum : u32 { kFlagLoop = 0x1, kFlagStopped = 0x2 };

    cKeySequence() = default;
    ~cKeySequence() { Clear(); }
    cKeySequence(const cKeySequence&) = delete;
    cKeySequence& operator=(const cKeySequence&) = delete;

    void Create(s32 n);
    void Clear();
    cTween* GetKey(s32 i) { return (i >= 0 && i < m_nCount) ? &m_pKeys[i] : nullptr; }
    void ResetKey(s32 i);
    void SetKey(s32 i, s32 type, f32 target, f32 duration);
    void SetLoop(bool on) { SetFlag(kFlagLoop, on); }
    bool TestFlag(u32 bits) const { return (m_nFlags & bits) != 0; }
    void SetFlag(u32 bits, bool on) { m_nFlags = on ? (m_nFlags | bits) : (m_nFlags & ~bits); }
    void Update(f32 step);
    void Advance();
    f32 GetValue() const;
    s32 GetCurrent() const { return m_nCurrent; }

private:
    void StartKeyFrom(s32 i, f32 value);

    s32 m_nCount = 0;
    s32 m_nCurrent = 0;
    u32 m_nFlags = 0;
    cTween* m_pKeys = nullptr;
};

class cGameObjPart {
public:
    enum : s32 { kChannelCount = 6 };
    enum : u32 { kFlagOption = 0x100000 };

    cGameObjPart();
    ~cGameObjPart();
    cGameObjPart(const cGameObjPart&) = delete;
    cGameObjPart& operator=(const cGameObjPart&) = delete;

    bool TestFlag(u32 bits) const { return (m_nFlags & bits) != 0; }
    void SetFlag(u32 bits, bool on) { m_nFlags = on ? (m_nFlags | bits) : (m_nFlags & ~bits); }
    void CreateKeySequence(s32 channel, s32 n);
    void ReleaseKeySequence(s32 channel);
    cKeySequence* GetKeySequence(s32 channel) { return m_pSequences[channel]; }
    void SetKey(s32 channel, s32 key, s32 type, f32 target, f32 duration);
    void EndKeySequences();
    void ChainKeySequences();
    // One step of the extra, channel and option tweens and the key sequences.
    void Update(f32 step);
    // The channel's value: its key sequence when one is set, else its channel tween.
    f32 GetChannelValue(s32 channel) const;

    s32 m_nBone;
    u32 m_nFlags;
    cTween m_Extra[3];
    cTween m_Channel[kChannelCount];
    cKeySequence* m_pSequences[kChannelCount];
    cTween m_Option[2];
    cTween m_Hold[kChannelCount];
};
