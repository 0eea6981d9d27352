// The text and file utilities of cGlobalAccess: numbers with thousands commas, cp932 byte
// counting, line clean-up for text data, replacement, inverted text files and file dialogs.
// Every one of them stays inside the buffers it is given.
#include <cstring>

#include "Core/Assert.h"
#include "GlobalAccess.h"
#include "Platform/Dialogs.h"

namespace {

constexpr DWORD kDialogStructSize = 88;
constexpr DWORD kSaveDialogFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;

// Copies the NUL-terminated text of `from` (at most size - 1 bytes) into `to` of size bytes.
void CopyBounded(char* to, const char* from, std::size_t size) {
    std::size_t n = 0;
    while (n + 1 < size && from[n] != '\0') {
        to[n] = from[n];
        ++n;
    }
    to[n] = '\0';
}

bool StartsWith(const char* text, char a, char b) { return text[0] == a && text[1] == b; }

}  // namespace

char* cGlobalAccess::FormatThousands(char* out, s32 size, s32 value) {
    // Digits from the least significant, a comma after every third when more follow, the sign;
    // then the whole text reversed. The magnitude is taken unsigned so that the most negative
    // value has one too.
    char reversed[kThousandsSize];
    s32 n = 0;
    u32 magnitude = (value < 0) ? 0u - u32(value) : u32(value);
    s32 digits = 0;
    do {
        reversed[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
        if (magnitude != 0 && digits % 3 == 0) {
            reversed[n++] = ',';
        }
    } while (magnitude != 0);
    if (value < 0) {
        reversed[n++] = '-';
    }
    VANT_ASSERT(out != nullptr && n + 1 <= size, "パラメーターが異常です");
    for (s32 i = 0; i < n; ++i) {
        out[i] = reversed[n - 1 - i];
    }
    out[n] = '\0';
    return out;
}

bool cGlobalAccess::IsLeadByte(u8 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFE); }

s32 cGlobalAccess::CountTextBytes(const char* text, s32* doubleByteCount, s32 limit) {
    s32 pos = 0;
    s32 doubles = 0;
    if (text) {
        for (s32 chars = 0; chars < kTextScanLimit && text[pos] != '\0'; ++chars) {
            // A lead byte right before the terminator has no partner: it counts alone.
            if (IsLeadByte(u8(text[pos])) && text[pos + 1] != '\0') {
                pos += 2;
                ++doubles;
            } else {
                pos += 1;
            }
            if (limit > 0 && pos >= limit) {
                break;
            }
        }
    }
    if (doubleByteCount) {
        *doubleByteCount = doubles;
    }
    return pos;
}

void cGlobalAccess::CutComment(char* line) {
    for (s32 i = 0; i < kTextScanLimit && line[i] != '\0'; ++i) {
        if (StartsWith(line + i, '/', '/') || StartsWith(line + i, '\r', '\n')) {
            line[i] = '\0';
            return;
        }
    }
}

void cGlobalAccess::RemoveTabs(char* line, bool firstRunOnly) {
    for (s32 i = 0; i < kTextScanLimit && line[i] != '\0'; ++i) {
        if (line[i] != '\t') {
            continue;
        }
        s32 end = i;
        while (line[end] == '\t') {
            ++end;
        }
        // The text after the run moves over it; the line now ends where that text ended.
        s32 to = i;
        while (line[end] != '\0' && !StartsWith(line + end, '\r', '\n')) {
            line[to++] = line[end++];
        }
        line[to] = '\0';
        if (firstRunOnly) {
            return;
        }
    }
}

void cGlobalAccess::ReplaceText(const char* source, char* out, s32 outSize, const char* find, const char* replacement) {
    if (!source || !find || source[0] == '\0' || find[0] == '\0') {
        return;
    }
    VANT_ASSERT(out != nullptr && outSize > 0, "パラメーターが異常です");
    if (!replacement) {
        replacement = "";
    }
    const s32 findLength = s32(std::strlen(find));
    const s32 replacementLength = s32(std::strlen(replacement));
    s32 to = 0;
    s32 from = 0;
    while (from < kTextScanLimit && source[from] != '\0') {
        if (std::strncmp(source + from, find, std::size_t(findLength)) == 0) {
            VANT_ASSERT(to + replacementLength < outSize, "パラメーターが異常です");
            std::memcpy(out + to, replacement, std::size_t(replacementLength));
            to += replacementLength;
            from += findLength;
        } else {
            VANT_ASSERT(to + 1 < outSize, "パラメーターが異常です");
            out[to++] = source[from++];
        }
    }
    out[to] = '\0';
}

void cGlobalAccess::InvertBytes(const u8* in, u8* out, s32 n) {
    for (s32 i = 0; i < n; ++i) {
        out[i] = u8(~in[i]);
    }
}

size_t cGlobalAccess::WriteInvertedText(const char* text, s32 n, std::FILE* stream) {
    VANT_ASSERT(text != nullptr && stream != nullptr, "ポインタがNULLです");
    VANT_ASSERT(n >= 0 && n <= kInvertedTextSize && std::strlen(text) < std::size_t(kInvertedTextSize),
                "パラメーターが異常です");
    u8 plain[kInvertedTextSize] = {};
    u8 inverted[kInvertedTextSize] = {};
    std::memcpy(plain, text, std::strlen(text));
    InvertBytes(plain, inverted, n);
    return std::fwrite(inverted, std::size_t(n), 1, stream);
}

void cGlobalAccess::StoreInvertedText(const u8* read, s32 got, char* out, s32 outSize) {
    // One byte more than the largest read, so the text always ends inside the buffer.
    u8 plain[kInvertedTextSize + 1] = {};
    InvertBytes(read, plain, got);
    const std::size_t length = std::strlen(reinterpret_cast<const char*>(plain));
    VANT_ASSERT(length < std::size_t(outSize), "パラメーターが異常です");
    std::memcpy(out, plain, length + 1);
}

void cGlobalAccess::ReadInvertedText(char* out, s32 outSize, s32 n, std::FILE* stream) {
    VANT_ASSERT(out != nullptr && stream != nullptr, "ポインタがNULLです");
    VANT_ASSERT(n >= 0 && n <= kInvertedTextSize && outSize > 0, "パラメーターが異常です");
    // Only the bytes the file really holds are turned back: a short file gives a short text.
    u8 read[kInvertedTextSize] = {};
    const std::size_t got = std::fread(read, 1, std::size_t(n), stream);
    StoreInvertedText(read, s32(got), out, outSize);
}

void cGlobalAccess::ReadInvertedTextFromReader(char* out, s32 outSize, s32 n, Engine::IFileReader* reader) {
    VANT_ASSERT(out != nullptr && reader != nullptr, "ポインタがNULLです");
    VANT_ASSERT(n >= 0 && n <= kInvertedTextSize && outSize > 0, "パラメーターが異常です");
    u8 read[kInvertedTextSize] = {};
    u32 got = reader->Read(read, u32(n));
    if (got > u32(n)) {
        got = u32(n);
    }
    StoreInvertedText(read, s32(got), out, outSize);
}

s32 cGlobalAccess::OpenFileDialog(const char* filter, char* outPath, char* outName) {
    char file[kDialogPathSize] = {};
    OPENFILENAMEA dialog;
    std::memset(&dialog, 0, sizeof dialog);
    dialog.lStructSize = kDialogStructSize;
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = kDialogPathSize;
    if (!GetOpenFileNameA(&dialog)) {
        return 0;
    }
    file[kDialogPathSize - 1] = '\0';
    CopyBounded(outPath, file, kDialogPathSize);
    if (outName) {
        std::memset(outName, 0, 4);
        const std::size_t offset = dialog.nFileOffset < kDialogPathSize ? dialog.nFileOffset : 0;
        CopyBounded(outName, file + offset, kDialogPathSize);
    }
    return 1;
}

s32 cGlobalAccess::SaveFileDialog(const char* filter, const char* defaultExt, char* outPath, s32* outFilterIndex) {
    char file[kDialogPathSize] = {};
    OPENFILENAMEA dialog;
    std::memset(&dialog, 0, sizeof dialog);
    dialog.lStructSize = kDialogStructSize;
    dialog.Flags = kSaveDialogFlags;
    dialog.lpstrTitle = "名前をつけて保存";
    dialog.lpstrFilter = filter;
    dialog.lpstrDefExt = defaultExt;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = kDialogPathSize;
    if (!GetSaveFileNameA(&dialog)) {
        return 0;
    }
    if (outFilterIndex) {
        *outFilterIndex = s32(dialog.nFilterIndex);
    }
    file[kDialogPathSize - 1] = '\0';
    CopyBounded(outPath, file, kDialogPathSize);
    return 1;
}
