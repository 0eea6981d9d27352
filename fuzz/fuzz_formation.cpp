// The formation file reader over arbitrary bytes: every input either fills the table or ends
// in the game's fatal assertion, never in a read past the input or a record's buffers.
#include "FuzzBytesFile.h"
#include "vant/FormationFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InstallFatalThrow();
    BytesFile file(data, size);
    cFormationInfo table[kFormationCount];
    for (cFormationInfo& info : table) {
        info.Init();
    }
    try {
        cFormationFileReader(&file).Read(table);
    } catch (const FatalStop&) {
    }
    for (cFormationInfo& info : table) {
        info.Release();
    }
    return 0;
}
