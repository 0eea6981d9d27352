/*
 * Turns a file name into a playing object: the file is read whole, a decoder is made over its
 * bytes, and its format is checked. The effect path then decodes everything and drops the decoder,
 * while the stream path moves the decoder into the stream. Failures on the way come back as null,
 * and both creators turn a failed allocation into null as well.
 */
#include "audio/SoundFactory.h"

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "audio/AudioStream.h"
#include "audio/PcmDecoder.h"
#include "audio/SoundEffect.h"

namespace Engine::Audio {

namespace {

// Far beyond any sound of the game; a larger file is taken for damage.
constexpr u32 kMaxFileBytes = 256u << 20;
// About six minutes at 44.1 kHz; an effect decoding to more is refused.
constexpr s64 kMaxEffectFrames = s64(1) << 24;
constexpr s32 kDecodeChunkFrames = 4096;
constexpr s32 kMaxStreamSampleRate = 384000;

// No value means the file could not be read or is too large; an empty file gives an empty vector,
// which still goes to the decoder.
std::optional<std::vector<u8>> ReadWholeFile(IFileAccess* files, const char* file) {
    if (!files || !file || !*file) {
        return std::nullopt;
    }
    IFileReader* reader = files->OpenFile(file);
    if (!reader) {
        return std::nullopt;
    }
    const u32 size = reader->GetSize();
    std::optional<std::vector<u8>> bytes;
    // Tested before the buffer is made, so a damaged size cannot ask for a huge allocation.
    if (size <= kMaxFileBytes) {
        bytes.emplace(size);
        // Cut to the count Read returned, so a short read leaves no padding zeros for the decoder.
        bytes->resize(reader->Read(bytes->data(), size));
    }
    reader->Release();
    return bytes;
}

std::unique_ptr<IPcmDecoder> OpenDecoder(IFileAccess* files, const char* file, const std::string& name) {
    // Tested first, so a file with an unknown extension is not even opened.
    if (name.empty()) {
        return nullptr;
    }
    std::optional<std::vector<u8>> bytes = ReadWholeFile(files, file);
    if (!bytes) {
        return nullptr;
    }
    return CreateDecoder(name, std::move(*bytes));
}

// The whole sound as interleaved frames; empty when it is too long or holds nothing.
std::vector<s16> DecodeAll(IPcmDecoder& decoder) {
    const PcmFormat format = decoder.GetFormat();
    std::vector<s16> pcm;
    s64 frames = 0;
    while (true) {
        // Keeps room for one more chunk behind the frames already decoded. After 4096 stereo
        // frames the buffer grows to 16384 samples and the next read starts at sample 8192.
        pcm.resize(size_t(frames + kDecodeChunkFrames) * size_t(format.channels));
        const s32 got = decoder.Read(pcm.data() + size_t(frames) * size_t(format.channels), kDecodeChunkFrames);
        if (got <= 0) {
            break;
        }
        // Limited to the chunk, so a decoder that reports more than it was asked for cannot push
        // `frames` past the buffer.
        frames += std::min(got, kDecodeChunkFrames);
        if (frames > kMaxEffectFrames) {
            return {};
        }
    }
    // Drops the unused room of the last pass; if the first read gave nothing, this leaves the
    // vector empty.
    pcm.resize(size_t(frames) * size_t(format.channels));
    pcm.shrink_to_fit();
    return pcm;
}

// Must pass before DecodeAll, which sizes its buffer by the channel count.
bool IsUsableFormat(const PcmFormat& format) {
    return (format.channels == 1 || format.channels == 2) && format.sampleRate > 0 &&
           format.sampleRate <= kMaxStreamSampleRate;
}

}  // namespace

ISoundEffect* CreateSoundEffectFromFile(IFileAccess* files, const std::shared_ptr<Mixer>& mixer,
                                        const char* file, s32 channels) {
    if (!mixer || !file) {
        return nullptr;
    }
    try {
        std::unique_ptr<IPcmDecoder> decoder = OpenDecoder(files, file, DecoderNameForFile(file));
        if (!decoder || !IsUsableFormat(decoder->GetFormat())) {
            return nullptr;
        }
        std::vector<s16> pcm = DecodeAll(*decoder);
        if (pcm.empty()) {
            return nullptr;
        }
        // The channel count goes on unchecked because the constructor clamps it.
        return new SoundEffect(mixer, decoder->GetFormat(), std::move(pcm), channels);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

IAudioStream* CreateAudioStreamFromFile(IFileAccess* files, const std::shared_ptr<Mixer>& mixer,
                                        const char* file, const char* decoder) {
    if (!mixer || !file) {
        return nullptr;
    }
    try {
        // A decoder named by the caller wins over the extension, so a file with any extension can
        // be streamed.
        const std::string name = (decoder && *decoder) ? std::string(decoder) : DecoderNameForFile(file);
        std::unique_ptr<IPcmDecoder> pcm = OpenDecoder(files, file, name);
        if (!pcm || !IsUsableFormat(pcm->GetFormat())) {
            return nullptr;
        }
        return new AudioStream(mixer, std::move(pcm));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace Engine::Audio
