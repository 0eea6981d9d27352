// The character voice table reader over arbitrary bytes: every input either fills the table or
// ends in the game's fatal assertion, never in a read past the input or the table's arrays.
#include "FuzzBytesFile.h"
#include "vant/VoiceTableFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InstallFatalThrow();
    BytesFile file(data, size);
    cCharVoiceTbl table;
    try {
        cVoiceTableFileReader reader(&file);
        reader.CheckSignature();
        reader.ReadBody(&table);
    } catch (const FatalStop&) {
    }
    table.Release();
    return 0;
}
