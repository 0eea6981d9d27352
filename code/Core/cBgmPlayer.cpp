/*
 * Plays one stream and drives its volume from a tween. Init must come first, then the loader fills
 * the stream slot, and each operation asks Stream() again, so a call made too early has no effect
 * on the stream. Update moves the tween once per frame and passes its value on; the fading-out
 * flag tells it to stop the stream at the end instead.
 */
#include "Core/cBgmPlayer.h"

#include <cstring>

#include "Core/cResRequest.h"

namespace {

constexpr f32 kFullVolume = 100.0f;
constexpr f32 kWholeStream = -1.0f;

}  // namespace

cBgmPlayer::cBgmPlayer() : m_pName(nullptr), m_pStream(nullptr), m_nFlags(0), m_Volume(), m_Block{} {}

void cBgmPlayer::Init() {
    m_pName = nullptr;
    m_pStream = nullptr;
    m_nFlags = 0;
    m_Volume.Start(kEaseLinear, kFullVolume, 0.0f);
    m_Block[0] = {1, kWholeStream, kWholeStream};
    m_Block[1] = {-1, kWholeStream, kWholeStream};
}

Engine::IAudioStream* cBgmPlayer::Stream() const { return cResRequest::Loaded(m_pStream); }

// Init resets both blocks, so this has to come after Init and before Play.
void cBgmPlayer::SetLoop(s32 count1, s32 count2, f32 start1, f32 start2) {
    m_Block[0].m_nLoop = count1;
    m_Block[0].m_fStart = start1;
    m_Block[1].m_nLoop = count2;
    m_Block[1].m_fStart = start2;
}

void cBgmPlayer::Play() {
    Engine::IAudioStream* stream = Stream();
    if (!stream) return;
    stream->PlayBlocks(m_Block, kBlockCount);
    // Clearing the flag keeps an earlier FadeOut from stopping the stream that has just been
    // started.
    m_nFlags = 0;
}

void cBgmPlayer::PlayWith(s32 value) {
    Engine::IAudioStream* stream = Stream();
    if (!stream) return;
    stream->Play(value);
    m_nFlags = 0;
}

void cBgmPlayer::PlayAlt(s32 value) {
    Engine::IAudioStream* stream = Stream();
    if (!stream) return;
    stream->PlayAlt(value);
    m_nFlags = 0;
}

void cBgmPlayer::Stop() {
    Engine::IAudioStream* stream = Stream();
    if (!stream) return;
    stream->Stop();
    m_nFlags = 0;
}

void cBgmPlayer::FadeTo(f32 target, f32 time) { m_Volume.Start(kEaseLinear, target, time); }

void cBgmPlayer::FadeOut(f32 time) {
    m_nFlags |= kFlagFadingOut;
    m_Volume.Start(kEaseLinear, 0.0f, time);
    // A fade of no length is over before any Update could end it: stop now.
    if (m_Volume.IsDone()) Stop();
}

void cBgmPlayer::Update(f32 dt) {
    Engine::IAudioStream* stream = Stream();
    // Without a stream the tween does not advance, so a fade waits for the loader.
    if (!stream || m_Volume.IsDone()) return;
    // The tween moves before the checks below, so the call that finishes a fade still sends its
    // final volume. While the stream is not playing the fade goes on, but no volume is sent.
    m_Volume.Update(dt);
    if (stream->IsPlaying() == 0) return;
    if (m_Volume.IsDone() && (m_nFlags & kFlagFadingOut) != 0) {
        Stop();
        return;
    }
    stream->SetVolume(m_Volume.GetValue());
}

bool cBgmPlayer::IsPlaying() {
    Engine::IAudioStream* stream = Stream();
    return stream && stream->IsPlaying() != 0;
}

void cBgmPlayer::Release() {
    if (Engine::IAudioStream* stream = Stream()) {
        stream->Release();
        m_pStream = nullptr;
    }
    delete[] m_pName;
    m_pName = nullptr;
}

void cBgmPlayer::SetName(const char* name) {
    // The old copy is freed before name is read, so name must not be the pointer GetName returned.
    // Null just clears the name.
    delete[] m_pName;
    m_pName = nullptr;
    if (!name) return;
    const size_t length = std::strlen(name);
    m_pName = new char[length + 1];
    std::memcpy(m_pName, name, length + 1);
}
