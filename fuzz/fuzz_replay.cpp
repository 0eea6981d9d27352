// The replay file reader over arbitrary bytes: it either refuses the input or takes exactly
// what the writer would write back, byte for byte; the header read refuses what the full read
// refuses; nothing is read past the input and no memory is taken for events it does not hold.
#include <cstdlib>
#include <cstring>

#include "vant/ReplayFile.h"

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
    return 0;
}
