// The dialog layout reader over arbitrary bytes: every input either gives control descriptions
// within their buffers or is refused with an error, never a read past the bytes it was given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Dlg/DlgLayoutFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size, so that the sanitizer sees any read beyond it.
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
    if (size) std::memcpy(bytes.get(), data, size);
    static cDlgLayoutDesc layout;
    cDlgLayoutError error{};
    if (ParseDlgLayout(bytes.get(), size, &layout, &error)) {
        // Every text the window will copy is terminated within its buffer.
        if (!std::memchr(layout.caption, 0, sizeof layout.caption) || layout.controlCount < 0 ||
            layout.controlCount > kDlgLayoutMaxControls) {
            __builtin_trap();
        }
        for (s32 i = 0; i < layout.controlCount; ++i) {
            const cDlgControlDesc& c = layout.controls[i];
            if (!std::memchr(c.text, 0, sizeof c.text) || c.kind < 0 || c.kind >= kDlgControlKinds) __builtin_trap();
        }
    } else if (error.code == kDlgLayoutOk) {
        __builtin_trap();
    }
    return 0;
}
