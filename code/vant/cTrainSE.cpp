/*
 * Keeps the effect and stream voices of all trains in two flat arrays, ordered by train, and
 * scales them by one master tween. Create allocates the arrays and stores the train count that
 * bounds the loops; Start then gives each voice its sound and train. Play, stop and report calls
 * check their numbers first and then do nothing while there are no arrays, whereas the voice
 * getters treat that as fatal. Update moves the running sounds before it applies volumes, and both
 * steps read the flag word that SetFlag maintains for each train.
 */
#include "vant/cTrainSE.h"

#include <new>

#include "Core/Assert.h"
#include "vant/SoundStreamTable.h"
#include "vant/cVant_Mgr.h"

namespace {

using Assert::kBadParameter;
// Used by CheckSound; the text asks whether a stream number was passed where an effect number
// belongs.
const char kBadSound[] = "ＳＥ番号が異常です。ストリームでは？";
using Assert::kBuildFailed;

// The crossing bell dies away over this many frames once the train has left the crossing.
constexpr f32 kCrossingFadeTime = 120.0f;

// A failed allocation yields null and ends in the assertion, not in an exception. Plain integers
// come back uninitialised, so Create fills those arrays itself. A count of zero still gives a
// non-null array.
template <class T>
T* NewArray(s32 count) {
    T* array = new (std::nothrow) T[size_t(count)];
    VANT_ASSERT(array != nullptr, kBuildFailed);
    return array;
}

}  // namespace

// Allocates nothing; until Create runs, the null arrays mark the object as empty.
cTrainSE::cTrainSE(cVant_Mgr* manager)
    : m_pOwner(manager),
      m_nTrainCount(0),
      m_pFlags(nullptr),
      m_pEffect(nullptr),
      m_pStream(nullptr),
      m_pRunningBlock(nullptr),
      m_bStopping(0) {}

// m_pEffect doubles as the mark that the object has been created, which is why the other methods
// test it. Release must come before a second Create.
void cTrainSE::Create() {
    VANT_ASSERT(m_pEffect == nullptr, "既に実体があります");
    VANT_ASSERT(m_pOwner != nullptr, "ポインタがNULLです");
    const s32 trains = m_pOwner->GetTrainCount();
    VANT_ASSERT(trains >= 0 && trains <= cVant_Mgr::kTrainMax, kBadParameter);
    m_nTrainCount = trains;

    m_pFlags = NewArray<u32>(trains);
    for (s32 t = 0; t < trains; ++t) {
        m_pFlags[t] = 0;
    }
    // Equal ends and no duration hold the master at 1.0.
    m_Master.Set(kEaseLinear, 1.0f, 1.0f, 0.0f);
    m_pEffect = NewArray<cTrainSEVoice>(trains * kEffectCount);
    for (s32 i = 0; i < trains * kEffectCount; ++i) {
        m_pEffect[i].SetOwner(m_pOwner);
        m_pEffect[i].Reset(0);
    }
    // Stream voices start as effect voices too; Start makes them stream voices.
    m_pStream = NewArray<cTrainSEVoice>(trains * kStreamCount);
    for (s32 i = 0; i < trains * kStreamCount; ++i) {
        m_pStream[i].SetOwner(m_pOwner);
        m_pStream[i].Reset(0);
    }
    m_pRunningBlock = NewArray<s32>(trains);
    for (s32 t = 0; t < trains; ++t) {
        m_pRunningBlock[t] = 0;
    }
}

// May be called repeatedly, since deleting null does nothing; the destructor relies on that.
// Clearing the pointers returns the object to its state before Create.
void cTrainSE::Release() {
    delete[] m_pFlags;
    m_pFlags = nullptr;
    delete[] m_pRunningBlock;
    m_pRunningBlock = nullptr;
    delete[] m_pEffect;
    m_pEffect = nullptr;
    delete[] m_pStream;
    m_pStream = nullptr;
    m_nTrainCount = 0;
}

// Also cancels a fade in progress. Before Create it resets only the master and the stopping mark.
void cTrainSE::Start() {
    m_bStopping = 0;
    m_Master.Set(kEaseLinear, 1.0f, 1.0f, 0.0f);
    if (!m_pEffect) {
        return;
    }
    for (s32 i = 0; i < m_nTrainCount * kEffectCount; ++i) {
        // Undoes the flat index: i = 13 gives train 1 and sound 13 % 8 + 4 = 9.
        const s32 train = i / kEffectCount;
        const s32 sound = i % kEffectCount + kEffectFirst;
        // Only the two squeals are held loops; the clashes and releases play once when asked.
        if (sound == 4 || sound == 5) {
            m_pEffect[i].Setup(sound, train);
        } else {
            m_pEffect[i].SetIds(sound, train);
        }
    }
    for (s32 i = 0; i < m_nTrainCount * kStreamCount; ++i) {
        // Voices must become stream voices before they are set up. Index 19 is stream 1 of train
        // 2.
        m_pStream[i].Reset(1);
        m_pStream[i].Setup(i % kStreamCount, i / kStreamCount);
    }
}

// Only starts the fade; the voices are stopped by the following Update calls.
void cTrainSE::FadeOut(f32 time) {
    m_bStopping = 1;
    m_Master.Start(kEaseLinear, 0.0f, time);
}

void cTrainSE::CheckTrain(s32 train) const {
    // Before Create the stored count is 0 and would reject every train, so the manager's count is
    // used.
    const s32 count = m_pEffect ? m_nTrainCount : m_pOwner->GetTrainCount();
    VANT_ASSERT(train >= 0 && train < count, kBadParameter);
}

void cTrainSE::CheckSound(s32 sound) {
    VANT_ASSERT(sound >= kEffectFirst && sound < kEffectFirst + kEffectCount, kBadSound);
}

void cTrainSE::CheckStream(s32 stream) { VANT_ASSERT(stream >= 0 && stream < kStreamCount, kBadParameter); }

void cTrainSE::SetFlag(s32 train, u32 bits, u8 on) {
    CheckTrain(train);
    if (!m_pFlags) {
        return;
    }
    // Several bits may be changed at once; the others keep their value.
    m_pFlags[train] = on ? (m_pFlags[train] | bits) : (m_pFlags[train] & ~bits);
}

bool cTrainSE::TestFlag(s32 train, u32 bits) const {
    CheckTrain(train);
    // One matching bit is enough. Before Create the answer is false.
    return m_pFlags && (m_pFlags[train] & bits) != 0;
}

void cTrainSE::SetListener(Engine::Math::Vector3D position) {
    if (!m_pEffect) {
        return;
    }
    for (s32 i = 0; i < m_nTrainCount * kEffectCount; ++i) {
        m_pEffect[i].SetListener(position.x, position.y, position.z);
    }
    for (s32 i = 0; i < m_nTrainCount * kStreamCount; ++i) {
        m_pStream[i].SetListener(position.x, position.y, position.z);
    }
}

cTrainSEVoice* cTrainSE::GetEffectVoice(s32 train, s32 sound) {
    CheckSound(sound);
    CheckTrain(train);
    VANT_ASSERT(m_pEffect != nullptr, "ポインタがNULLです");
    // Train 1 with sound 6 gives index 1 * 8 + 2 = 10.
    return &m_pEffect[train * kEffectCount + (sound - kEffectFirst)];
}

cTrainSEVoice* cTrainSE::GetStreamVoice(s32 train, s32 stream) {
    CheckStream(stream);
    CheckTrain(train);
    VANT_ASSERT(m_pStream != nullptr, "ポインタがNULLです");
    // Train 2 with stream 7 gives index 2 * 9 + 7 = 25.
    return &m_pStream[train * kStreamCount + stream];
}

s32 cTrainSE::GetRunningBlock(s32 train) const {
    CheckTrain(train);
    VANT_ASSERT(m_pRunningBlock != nullptr, "ポインタがNULLです");
    return m_pRunningBlock[train];
}

// The numbers are checked before the early return, so a bad one is reported even when there are no
// voices. The calls below follow the same order.
void cTrainSE::PlaySE(s32 train, s32 sound, f32 volume, f32 fadeTime) {
    CheckSound(sound);
    CheckTrain(train);
    if (!m_pEffect) {
        return;
    }
    GetEffectVoice(train, sound)->Play(volume, fadeTime);
}

void cTrainSE::PlaySE3D(Engine::Math::Vector3D position, s32 train, s32 sound, f32 volume, f32 fadeTime) {
    CheckSound(sound);
    CheckTrain(train);
    if (!m_pEffect) {
        return;
    }
    GetEffectVoice(train, sound)->Play3D(position, volume, fadeTime);
}

void cTrainSE::UpdateSE3D(Engine::Math::Vector3D position, s32 train, s32 sound, f32 volume, f32 fadeTime) {
    CheckSound(sound);
    CheckTrain(train);
    if (!m_pEffect) {
        return;
    }
    GetEffectVoice(train, sound)->Update3D(position, volume, fadeTime, 0, 0);
}

void cTrainSE::PlayStream3D(Engine::Math::Vector3D position, s32 train, s32 stream, f32 volume, f32) {
    CheckStream(stream);
    CheckTrain(train);
    if (!m_pStream) {
        return;
    }
    GetStreamVoice(train, stream)->Play3D(position, volume, 0.0f);
}

void cTrainSE::SetStreamBlock(s32 train, s32 stream, s32 block) {
    CheckStream(stream);
    CheckTrain(train);
    if (!m_pStream) {
        return;
    }
    // Leaves m_pRunningBlock alone, so a block set here on the running or bridge stream holds
    // until the train's speed reaches a different block.
    GetStreamVoice(train, stream)->JumpToBlock(block);
}

void cTrainSE::StopStream(s32 train, s32 stream) {
    CheckStream(stream);
    CheckTrain(train);
    if (!m_pStream) {
        return;
    }
    GetStreamVoice(train, stream)->Stop();
}

void cTrainSE::StopAll() {
    // Testing one array is enough, because Create and Release handle all of them together.
    if (!m_pEffect) {
        return;
    }
    for (s32 i = 0; i < m_nTrainCount * kEffectCount; ++i) {
        m_pEffect[i].Stop();
    }
    for (s32 i = 0; i < m_nTrainCount * kStreamCount; ++i) {
        m_pStream[i].Stop();
    }
}

void cTrainSE::UpdateRunningSound(s32 train) {
    cTrainState* state = m_pOwner->GetTrainState(train);
    f32 factor = state->m_Speed;
    if (factor < 0.0f) {
        factor = 0.0f;
    } else if (factor >= 1.0f) {
        factor = 1.0f;
    }
    cTrainSEVoice* run = &m_pStream[train * kStreamCount + kRunStream];
    cTrainSEVoice* bridge = &m_pStream[train * kStreamCount + kBridgeStream];
    const s32 block = RunningSoundBlock(state->m_Speed);
    // Jumps only when the block changes, not on every Update. Both streams jump together, so the
    // bridge sound is already on the right block when the train reaches a bridge.
    if (block != m_pRunningBlock[train]) {
        m_pRunningBlock[train] = block;
        run->JumpToBlock(block);
        bridge->JumpToBlock(block);
    }
    // The sounds run under the front bogie of the head car.
    const Engine::Math::Vector3D position = state->GetCarRailPos(0)->m_Bogie[0].m_Position;
    run->Update3D(position, factor, 0.0f, 1, m_pFlags[train]);
    bridge->Update3D(position, factor, 0.0f, 1, m_pFlags[train]);
}

void cTrainSE::ApplyStreamVolumes(s32 train, f32 dt, f32 master) {
    const u32 flags = m_pFlags[train];
    for (s32 k = 0; k < kStreamCount; ++k) {
        cTrainSEVoice* voice = &m_pStream[train * kStreamCount + k];
        // Off a bridge, the bridge stream is silent and the running sound has the full master. On
        // one, the bridge stream takes the master and the running sound half of it: with a master
        // of 0.8, that is 0.8 and 0.4.
        if (k == kBridgeStream && !(flags & kTrainSEFlagBridge)) {
            voice->ApplyVolume(dt, 0.0f);
        } else if (k == kRunStream && (flags & kTrainSEFlagBridge)) {
            voice->ApplyVolume(dt, master * 0.5f);
        } else if (k == kCrossingStream) {
            if (flags & kTrainSEFlagCrossing) {
                // The bell returns to full volume with no fade.
                voice->FadeTo(1.0f, 0.0f);
            } else {
                voice->FadeTo(0.0f, kCrossingFadeTime);
            }
            voice->ApplyVolume(dt, master);
        } else {
            voice->ApplyVolume(dt, master);
        }
    }
}

void cTrainSE::Update(f32 dt) {
    if (!m_pEffect) {
        return;
    }
    // Stepped before the stopping test, so the end of the fade is noticed in the same Update.
    m_Master.Update(dt);
    if (m_bStopping) {
        // The voices are stopped on this last pass too. Later calls run the normal path again, but
        // with the master resting at 0 until Start restores it.
        if (m_Master.IsDone()) {
            m_bStopping = 0;
        }
        StopAll();
        return;
    }
    // All positions and blocks are brought up to date before any volume is applied.
    for (s32 t = 0; t < m_nTrainCount; ++t) {
        UpdateRunningSound(t);
    }
    const f32 master = m_Master.GetValue();
    for (s32 i = 0; i < m_nTrainCount * kEffectCount; ++i) {
        m_pEffect[i].ApplyVolume(dt, master);
    }
    for (s32 t = 0; t < m_nTrainCount; ++t) {
        ApplyStreamVolumes(t, dt, master);
    }
}
