// The pack mount over arbitrary bytes: first the bytes as a whole pack file, then the bytes as
// the index of a pack whose header and seal are right, so the index parser behind the
// authentication is reached too. Every entry that parses is opened and read to its end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../engine/src/core/pack/PackArchive.h"
#include "../engine/src/core/pack/PackEntryReader.h"

namespace {

using namespace Engine::Pack;

constexpr char kPassword[] = "Morlivek";

const PackKeys& FixedKeys() {
    static const PackKeys* keys = [] {
        auto* derived = new PackKeys;
        DeriveKeys(kPassword, Salt{}, *derived);
        return derived;
    }();
    return *keys;
}

// header + the input as entry data + the input sealed as the index.
std::vector<u8> SealAsIndex(const std::vector<u8>& input) {
    PackHeader header;
    header.indexOffset = kHeaderSize + input.size();
    header.indexSize = u32(input.size() + kTagSize);
    header.indexNonce[0] = 1;
    const auto headerBytes = EncodeHeader(header);
    std::vector<u8> pack(headerBytes.begin(), headerBytes.end());
    pack.insert(pack.end(), input.begin(), input.end());
    const std::vector<u8> sealed = SealIndex(FixedKeys(), headerBytes, header.indexNonce, input);
    pack.insert(pack.end(), sealed.begin(), sealed.end());
    return pack;
}

void ReadEveryEntry(const std::shared_ptr<const PackArchive>& archive) {
    if (!archive) {
        return;
    }
    std::vector<u8> buffer(4096);
    for (const PackEntry& entry : archive->Entries()) {
        if (archive->Find(entry.name) != &entry) {
            __builtin_trap();
        }
        Engine::IFileReader* reader = OpenEntryReader(archive, entry);
        if (!reader) {
            continue;
        }
        while (reader->Read(buffer.data(), u32(buffer.size())) == buffer.size()) {
        }
        reader->Release();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<u8> input(data, data + size);
    std::string error;
    ReadEveryEntry(PackArchive::Open(MakeMemorySource(input), kPassword, error));
    if (size <= kMaxIndexSize - kTagSize) {
        ReadEveryEntry(PackArchive::OpenWithKeys(MakeMemorySource(SealAsIndex(input)), FixedKeys(), error));
    }
    return 0;
}
