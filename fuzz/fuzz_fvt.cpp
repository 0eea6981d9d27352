// The cut-in file reader over arbitrary bytes: every input either fills the item or ends in
// the game's fatal assertion, never in a read past the input or the item's text.
#include <cstring>

#include "FuzzBytesFile.h"
#include "Core/CutInFile.h"
#include "Core/cFileBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InstallFatalThrow();
    BytesFile file(data, size);
    cFileBytes bytes;
    cFVTItem item;
    try {
        bytes.Load(&file, "001.fvt");
        CutInFile::Read(bytes, &item);
        if (item.GetText()) (void)std::strlen(item.GetText());
    } catch (const FatalStop&) {
    }
    return 0;
}
