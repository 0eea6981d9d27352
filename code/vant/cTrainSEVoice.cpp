/*
 * Drives one train sound through either an effect channel or a stream, with the kind flag choosing
 * the branch at each engine call. Setup ties the voice to a sound and a train, and the owner must
 * be set before that. Within a frame, Update3D turns reported distances into a loudness target;
 * ApplyVolume then steps the tween, sends the scaled result to the engine and lets the next report
 * count as the first again. Engine objects are looked up through the owner on use, so a sound that
 * is not loaded is skipped.
 */
#include "vant/cTrainSEVoice.h"

#include "Core/Assert.h"
#include "vant/cVant_Mgr.h"

namespace {

// Distances in world units: full loudness up to kNear, silence from kFar on.
constexpr f32 kNear = 10.0f;
constexpr f32 kFar = 100.0f;

f32 ClampLoudness(f32 v) {
    if (v < 0.0f) return 0.0f;
    if (v > f32(kTrainSEVoiceFull)) return f32(kTrainSEVoiceFull);
    return v;
}

}  // namespace

cTrainSEVoice::cTrainSEVoice()
    : m_pOwner(nullptr), m_nSound(0), m_nTrain(0), m_fScale(1.0f), m_nFlags(0), m_bFirstReport(1), m_bStream(0) {}

void cTrainSEVoice::Reset(u8 isStream) {
    m_bStream = isStream;
    m_nSound = 0;
    m_nTrain = 0;
    m_Volume.Reset();
    m_vListener = Engine::Math::Vector3D();
    m_vSource = Engine::Math::Vector3D();
    m_bFirstReport = 1;
    m_nFlags = 0;
}

void cTrainSEVoice::SetIds(s32 sound, s32 train) {
    // Reset clears both ids, so it has to run before they are stored.
    Reset(m_bStream);
    m_nSound = sound;
    m_nTrain = train;
}

Engine::ISoundEffect* cTrainSEVoice::GetEffect() const {
    VANT_ASSERT(m_pOwner != nullptr, "ポインタがNULLです");
    // Read from the slot on each call, so a sound loaded later is picked up without a new Setup.
    return *m_pOwner->GetSoundSlot(m_nSound);
}

Engine::IAudioStream* cTrainSEVoice::GetStream() const {
    VANT_ASSERT(m_pOwner != nullptr, "ポインタがNULLです");
    return *m_pOwner->GetTrainStream(m_nTrain, m_nSound);
}

cStreamBlock* cTrainSEVoice::Blocks() const { return m_pOwner->GetTrainStreamBlocks(m_nTrain, m_nSound); }

s8 cTrainSEVoice::BlockCount() const { return m_pOwner->GetTrainStreamBlockCount(m_nTrain, m_nSound); }

void cTrainSEVoice::Setup(s32 sound, s32 train) {
    SetIds(sound, train);
    if (!m_bStream) {
        if (Engine::ISoundEffect* effect = GetEffect()) {
            effect->SetChannelMode(m_nTrain, 1);
        }
        return;
    }
    if (Engine::IAudioStream* stream = GetStream()) {
        // Handing the list over starts the stream: the running sound, the bridge and the
        // crossing bell play from here on, heard only through their loudness.
        stream->SetBlocks(Blocks(), BlockCount());
        stream->SetVolume(m_Volume.GetValue());
    }
}

void cTrainSEVoice::Stop() {
    if (m_bStream) {
        if (Engine::IAudioStream* stream = GetStream()) stream->Stop();
    } else {
        if (Engine::ISoundEffect* effect = GetEffect()) effect->Stop(m_nTrain);
    }
}

void cTrainSEVoice::StartSound() {
    if (m_bStream) {
        if (Engine::IAudioStream* stream = GetStream()) {
            stream->PlayBlocks(Blocks(), BlockCount());
            // The bare tween value goes out here; the next ApplyVolume replaces it with the scaled
            // one.
            stream->SetVolume(m_Volume.GetValue());
        }
    } else if (Engine::ISoundEffect* effect = GetEffect()) {
        effect->Play(m_nTrain, 0);
        effect->SetVolume(m_nTrain, m_Volume.GetValue());
    }
}

void cTrainSEVoice::Play(f32, f32 fadeTime) {
    Stop();
    // The tween starts before the sound because StartSound hands over its current value.
    m_Volume.Start(kEaseLinear, f32(kTrainSEVoiceFull), fadeTime);
    StartSound();
}

f32 cTrainSEVoice::GetAttenuation(f32 distance) const {
    f32 a;
    if (distance < kNear) {
        a = 1.0f;
    } else if (distance < kFar) {
        const f32 beyond = distance - kNear;
        // At 55 units, beyond is 45 and a is 1 - 45/90 = 0.5. The slope meets 1 at kNear and 0 at
        // kFar, so there is no jump at either edge.
        a = 1.0f - beyond / (kFar - kNear);
    } else {
        a = 0.0f;
    }
    return a * m_fScale;
}

f32 cTrainSEVoice::AttenuationAt(const Engine::Math::Vector3D& position) const {
    return GetAttenuation(FastSqrt((m_vListener - position).LengthSq()));
}

void cTrainSEVoice::Play3D(const Engine::Math::Vector3D& position, f32 factor, f32 fadeTime) {
    Stop();
    // The flags are those of the last Update3D, or 0 after a Reset. Riding the train ignores both
    // position and factor.
    if (TestFlag(kTrainSEFlagListener)) {
        m_Volume.Start(kEaseLinear, f32(kTrainSEVoiceFull), fadeTime);
    } else {
        m_vSource = position;
        m_Volume.Start(kEaseLinear, ClampLoudness(AttenuationAt(m_vSource) * factor), fadeTime);
    }
    StartSound();
}

void cTrainSEVoice::Update3D(const Engine::Math::Vector3D& position, f32 factor, f32 fadeTime, u8 start,
                             u32 flags) {
    // Stored before the early return below, so a report that is dropped still updates the flags.
    m_nFlags = flags;
    f32 v;
    bool louder = false;
    if (TestFlag(kTrainSEFlagListener)) {
        // Riding the train: no distance, and the factor may take it past full.
        v = factor * f32(kTrainSEVoiceFull);
    } else {
        // The first report is taken even when it is quieter; otherwise a departing sound could not
        // fade.
        if (m_bFirstReport) {
            m_bFirstReport = 0;
            m_vSource = position;
            v = AttenuationAt(m_vSource) * factor;
        } else {
            // A later report of the same frame moves the sound only when it is louder.
            v = AttenuationAt(position) * factor;
            if (v <= m_Volume.GetValue()) {
                return;
            }
            m_vSource = position;
            louder = true;
        }
        v = ClampLoudness(v);
    }
    // A louder report takes the loudness too, not only the place: a retarget with the time of
    // the report before it would leave the loudness of the first louder one.
    if (start || louder) {
        m_Volume.Start(kEaseLinear, v, fadeTime);
    } else {
        m_Volume.Retarget(kEaseLinear, v, fadeTime);
    }
}

void cTrainSEVoice::SetPlatformVolume(f32 volume) {
    if (m_bStream) {
        if (Engine::IAudioStream* stream = GetStream()) stream->SetVolume(volume);
    } else if (Engine::ISoundEffect* effect = GetEffect()) {
        effect->SetVolume(m_nTrain, volume);
    }
}

void cTrainSEVoice::ApplyVolume(f32 dt, f32 scale) {
    m_fScale = scale;
    m_Volume.Update(dt);
    // A loudness of 80 with scale 0.5 and music volume 50 sends 80 * 0.5 * 50 / 100 = 20.
    SetPlatformVolume(m_Volume.GetValue() * scale * m_pOwner->GetBgmVolume() / 100.0f);
    // ApplyVolume closes the frame, so it belongs after all of the frame's reports.
    m_bFirstReport = 1;
}

void cTrainSEVoice::FadeTo(f32 level, f32 time) {
    m_Volume.Retarget(kEaseLinear, level * f32(kTrainSEVoiceFull), time);
}

void cTrainSEVoice::JumpToBlock(s32 block) {
    VANT_ASSERT(m_bStream, "ストリームファイルではありません");
    // The kind is checked first because the block count comes from the stream table.
    VANT_ASSERT(block >= 0 && block < BlockCount(), "ブロック数をオーバーしています");
    if (Engine::IAudioStream* stream = GetStream()) stream->JumpToBlock(block);
}
