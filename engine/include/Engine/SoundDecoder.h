#pragma once
// The sound-stream decoder plug-in boundary: the engine hands a decoder the bytes of a sound
// file as an IDecoderStream; the decoder parses the header, reports the PCM format and delivers
// sample bytes. Both the engine and the plug-ins (e.g. "Wave.ssp") include this header, so the
// order of the virtual operations below is the binary contract between them: never reorder.
#include "Engine/Types.h"

// Marks what a plug-in library exports (the engine finds it by name).
#ifndef VANT_PLUGIN_EXPORT
#define VANT_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

namespace Engine {

// The stored wave format, byte for byte as the "fmt " chunk of a wave file lays it out.
#pragma pack(push, 1)
struct WAVEFORMATEX {
    u16 wFormatTag;       // 1 = integer PCM
    u16 nChannels;
    u32 nSamplesPerSec;
    u32 nAvgBytesPerSec;
    u16 nBlockAlign;      // bytes per frame (all channels)
    u16 wBitsPerSample;
    u16 cbSize;           // extra format bytes that follow; 0 for PCM
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "the wave format record is 18 packed bytes");

inline constexpr u16 WAVE_FORMAT_PCM = 1;

// The bytes of one sound file, supplied by the engine. Positions are absolute byte offsets.
// Seek and Skip stop at the ends of the stream (never before 0, never past its size), so a
// decoder learns how much the stream really holds from Tell after a Skip.
// The engine owns the stream; a decoder only borrows it and never deletes it.
class VANT_PLUGIN_EXPORT IDecoderStream {
public:
    // Copies up to count bytes; returns the number copied (fewer at the end of the stream).
    virtual s32 Read(void* buffer, s32 count) = 0;
    virtual s32 Tell() = 0;
    virtual void Seek(s32 position) = 0;
    virtual void Skip(s32 count) = 0;

protected:
    ~IDecoderStream() = default;
};

// A decoder made by a plug-in. The engine owns it and ends it with Release (never delete:
// the memory belongs to the plug-in). Call order: SetStream, ParseHeader; once that succeeded,
// GetFormat, GetDataSize, Read and Seek in any order.
class VANT_PLUGIN_EXPORT ISoundStreamDecoder {
protected:
    // First in the table: the plug-in's own deleting destructor, reached only through Release.
    virtual ~ISoundStreamDecoder() = default;

public:
    virtual void Release() = 0;
    virtual void SetStream(IDecoderStream* stream) = 0;
    virtual bool ParseHeader() = 0;
    virtual const WAVEFORMATEX* GetFormat() const = 0;
    // Delivers count bytes of sample data, continuing from the start of the data whenever it
    // runs out (a stream loops endlessly); fewer only when there is no data at all.
    virtual s32 Read(void* buffer, s32 count) = 0;
    // Moves to a byte offset inside the sample data; false outside it.
    virtual bool Seek(s32 position) = 0;
    // Bytes of sample data (never negative).
    virtual s32 GetDataSize() const = 0;
};

// The one export of a decoder plug-in: a new decoder, or null when it cannot be made.
using CreateSoundStreamDecoderFn = ISoundStreamDecoder* (*)();
inline constexpr char kCreateSoundStreamDecoderExport[] = "CreateSoundStreamDecoder";

}  // namespace Engine

extern "C" VANT_PLUGIN_EXPORT Engine::ISoundStreamDecoder* CreateSoundStreamDecoder();
