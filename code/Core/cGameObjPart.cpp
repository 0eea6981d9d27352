/*
 * Animates the channels of one object part with tweens. A key sequence plays its tweens in turn,
 * each starting from the value the last one reached, then loops or stops. While a channel has a
 * sequence, it replaces the channel's plain tween for both stepping and reading. To carry values
 * from one set of sequences to the next, call EndKeySequences, create the new ones, then call
 * ChainKeySequences.
 */
#include "Core/cGameObjPart.h"

#include <cstddef>
#include <new>

#include "Core/Assert.h"

// ---- cKeySequence ----

void cKeySequence::Create(s32 n) {
    if (m_pKeys) Clear();
    m_nCount = n;
    m_nCurrent = 0;
    m_nFlags = 0;
    // A count of 0 or less leaves an empty sequence: Update ignores it and its value reads as 0.
    if (n >= 1) {
        m_pKeys = new (std::nothrow) cTween[size_t(n)];
        VANT_ASSERT(m_pKeys != nullptr, "構築失敗");
        for (s32 i = 0; i < n; ++i) m_pKeys[i].Reset();
    } else {
        m_nCount = 0;
    }
}

void cKeySequence::Clear() {
    delete[] m_pKeys;
    m_pKeys = nullptr;
    m_nCount = 0;
    m_nCurrent = 0;
    m_nFlags = 0;
}

void cKeySequence::ResetKey(s32 i) {
    if (cTween* key = GetKey(i)) key->Reset();
}

void cKeySequence::SetKey(s32 i, s32 type, f32 target, f32 duration) {
    if (cTween* key = GetKey(i)) key->Start(type, target, duration);
}

void cKeySequence::Update(f32 step) {
    if (TestFlag(kFlagStopped) || m_nCount <= 0 || !m_pKeys) return;
    cTween& key = m_pKeys[m_nCurrent];
    key.Update(step);
    // At most one key ends per call, and leftover time is dropped: a key of 10 at 9, stepped by 3,
    // hands over to a key that starts at 0, not 2.
    if (key.IsDone()) Advance();
}

void cKeySequence::StartKeyFrom(s32 i, f32 value) {
    cTween& key = m_pKeys[i];
    key.SetStartValue(value);
    key.SetElapsed(0.0f);
    key.Update(0.0f);
}

// With three keys the index runs 0, 1, 2. The next step makes it 3, which is pulled back to 2; a
// looping sequence then restarts at key 0 from the last value reached, and any other stops and
// keeps reading key 2.
void cKeySequence::Advance() {
    if (m_nCount <= 0) return;
    // Read before the index moves, since GetValue depends on the current key.
    const f32 v = GetValue();
    if (m_nCurrent < m_nCount) ++m_nCurrent;
    if (m_nCurrent < m_nCount) {
        StartKeyFrom(m_nCurrent, v);
        return;
    }
    m_nCurrent = m_nCount - 1 < 0 ? 0 : m_nCount - 1;
    if (TestFlag(kFlagLoop)) {
        m_nCurrent = 0;
        StartKeyFrom(0, v);
    } else {
        SetFlag(kFlagStopped, true);
    }
}

f32 cKeySequence::GetValue() const {
    if (m_nCurrent < 0 || m_nCurrent >= m_nCount) return 0.0f;
    return m_pKeys[m_nCurrent].GetValue();
}

// ---- cGameObjPart ----

cGameObjPart::cGameObjPart() : m_nBone(-1), m_nFlags(0), m_pSequences{} {
    for (cTween& t : m_Extra) t.Reset();
    for (cTween& t : m_Channel) t.Reset();
    for (cTween& t : m_Option) t.Reset();
}

cGameObjPart::~cGameObjPart() {
    for (s32 k = 0; k < kChannelCount; ++k) ReleaseKeySequence(k);
}

void cGameObjPart::CreateKeySequence(s32 channel, s32 n) {
    ReleaseKeySequence(channel);
    m_pSequences[channel] = new (std::nothrow) cKeySequence;
    VANT_ASSERT(m_pSequences[channel] != nullptr, "構築失敗");
    m_pSequences[channel]->Create(n);
}

// The part owns its sequences. Once one is gone, the channel falls back to its plain tween.
void cGameObjPart::ReleaseKeySequence(s32 channel) {
    delete m_pSequences[channel];
    m_pSequences[channel] = nullptr;
}

void cGameObjPart::SetKey(s32 channel, s32 key, s32 type, f32 target, f32 duration) {
    // A key of a channel that has no sequence has nowhere to go: it is dropped.
    if (m_pSequences[channel]) m_pSequences[channel]->SetKey(key, type, target, duration);
}

void cGameObjPart::EndKeySequences() {
    for (s32 k = 0; k < kChannelCount; ++k) {
        if (!m_pSequences[k]) continue;
        // The value has to be saved before the sequence is deleted. Channels without a sequence
        // keep their earlier hold.
        m_Hold[k].Jump(m_pSequences[k]->GetValue());
        ReleaseKeySequence(k);
    }
}

void cGameObjPart::ChainKeySequences() {
    for (s32 k = 0; k < kChannelCount; ++k) {
        if (!m_pSequences[k]) continue;
        // A channel ended at 30 makes the first key of its new sequence start at 30.
        if (cTween* first = m_pSequences[k]->GetKey(0)) first->SetStartValue(m_Hold[k].GetTarget());
    }
}

void cGameObjPart::Update(f32 step) {
    for (cTween& t : m_Extra) t.Update(step);
    for (s32 k = 0; k < kChannelCount; ++k) {
        if (m_pSequences[k]) {
            m_pSequences[k]->Update(step);
        } else {
            // The plain tween stands still while a sequence exists and later goes on from where it
            // was.
            m_Channel[k].Update(step);
        }
    }
    if (TestFlag(kFlagOption)) {
        for (cTween& t : m_Option) {
            t.Update(step);
            // Only the elapsed time is reset, so option tweens repeat the same run endlessly.
            if (t.IsDone()) t.SetElapsed(0.0f);
        }
    }
}

f32 cGameObjPart::GetChannelValue(s32 channel) const {
    const cKeySequence* seq = m_pSequences[channel];
    return seq ? seq->GetValue() : m_Channel[channel].GetValue();
}
