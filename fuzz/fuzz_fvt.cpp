// The cut-in file reader over arbitrary bytes: every input either fills the item or ends in
// the game's fatal assertion, never in a read past the input or the item's text.
#include <cstring>

#include "FuzzBytesFile.h"
#include "Core/cFVT.h"
#include "Core/cFileBytes.h"
#include "vant/cVant_Mgr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InstallFatalThrow();
    BytesFile file(data, size);
    cFileBytes bytes;
    cFVTItem item;
    try {
        bytes.Load(&file, "001.fvt");
        cVant_Mgr::ReadCutInFile(&item, bytes);
        if (item.GetText()) (void)std::strlen(item.GetText());
    } catch (const FatalStop&) {
    }
    return 0;
}
