// The replay file reader over arbitrary bytes: it either refuses the input or takes exactly
// what the writer would write back, byte for byte; the header read refuses what the full read
// refuses; nothing is read past the input and no memory is taken for events it does not hold.
// A file it takes is then played back, with frame steps made from the bytes after its events:
// whatever the times, playback only moves forward through the events and never past them.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "vant/ReplayFile.h"
#include "vant/cReplay.h"

namespace {

// Steps as a race could hand them over: slow, whole, fast, none, negative and not a number.
f32 StepOf(u8 byte) {
    switch (byte) {
        case 0xFF: return std::numeric_limits<f32>::quiet_NaN();
        case 0xFE: return -1.0f;
        case 0xFD: return std::numeric_limits<f32>::infinity();
        default: return f32(byte) / 64.0f;
    }
}

void Play(const cReplayFile& read, const std::uint8_t* steps, std::size_t count) {
    cReplayFile file;
    file.m_nTrainCount = read.m_nTrainCount;
    for (s32 k = 0; k < read.m_Events.GetCount(); ++k) file.m_Events.Add(*read.m_Events.GetAt(k));
    const s32 events = file.m_Events.GetCount();
    cReplay replay;
    replay.Create(4, u8(file.m_nTrainCount), 0);
    if (!replay.TakeEvents(&file)) std::abort();
    replay.StartPlay();
    s32 cursor = 0;
    for (std::size_t i = 0; i < count + std::size_t(events) + 1; ++i) {
        f32 step = StepOf(i < count ? steps[i] : 0x40);
        replay.Step(&step);
        const s32 now = replay.GetData()->GetCursor();
        if (now < cursor || now > events || !(step >= 0.0f) || !std::isfinite(step)) std::abort();
        cursor = now;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cReplayFile full;
    cReplayFile header;
    const char* why = nullptr;
    const bool read = DecodeReplay(data, size, false, 0, &full, &why);
    const bool headerRead = DecodeReplay(data, size, true, 0, &header, &why);
    if (read != headerRead) std::abort();
    if (!read) {
        if (full.m_nTrainCount != 0 || full.m_Events.GetCount() != 0 || why == nullptr) std::abort();
        return 0;
    }
    if (header.m_Events.GetCount() != 0 || header.m_nTrainCount != full.m_nTrainCount) std::abort();
    if (CheckReplay(full.m_nTrainCount, full.m_nFormation, full.m_Events) != nullptr) std::abort();
    const std::vector<u8> written = EncodeReplay(full.m_nTrainCount, full.m_nFormation, full.m_Events);
    if (written.size() > size || std::memcmp(written.data(), data, written.size()) != 0) std::abort();
    Play(full, data + written.size(), size - written.size());
    return 0;
}
