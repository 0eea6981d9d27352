// The Ogg Vorbis decoder over arbitrary bytes: open, read everything, seek and read again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/PcmDecoder.h"

// libvorbisfile 1.3.7 itself loses its small list of stream serial numbers when a file with a
// valid first page fails later in its headers (8 bytes per refused file). Its frames carry no
// symbols, so the whole library is excused here; the sound tests, run under the leak checker,
// cover the decoder's own clean-up.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<u8> bytes(data, data + size);
    auto decoder = Engine::Audio::CreateDecoder("OggVorbis", std::move(bytes));
    if (!decoder) {
        return 0;
    }
    const Engine::Audio::PcmFormat format = decoder->GetFormat();
    if (format.channels < 1 || format.channels > 2 || format.sampleRate <= 0) {
        __builtin_trap();  // the decoder promised a usable format
    }
    std::vector<s16> buffer(size_t(1024) * size_t(format.channels));
    s64 total = 0;
    for (s32 got; (got = decoder->Read(buffer.data(), 1024)) > 0 && total < (s64(1) << 22);) {
        if (got > 1024) {
            __builtin_trap();
        }
        total += got;
    }
    const s64 length = decoder->GetLengthFrames();
    for (s64 frame : {s64(0), total / 2, length, length + 1, s64(-1)}) {
        if (decoder->SeekFrame(frame)) {
            decoder->Read(buffer.data(), 1024);
        }
    }
    return 0;
}
