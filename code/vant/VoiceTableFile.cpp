/*
 * Loads the character voice table from disk into a cCharVoiceTbl. LoadVoiceTableFile opens the
 * file, checks its signature and passes the rest to ReadBody, which fills the table block by
 * block. The reads share one advancing file position, so the calls must follow the file's layout
 * exactly: a skipped or extra field would shift every value after it. Failed checks go through the
 * assertion macros, not a return value.
 */
#include "vant/VoiceTableFile.h"

#include <cstring>

#include "Core/Assert.h"

const char kVoiceTableSignature[kVoiceTableSignatureSize + 1] = "VANT_VO_TBL_0100";
const char kVoiceTableFolder[] = "Vant";
const char kVoiceTableFile[] = "char_sel_vo_tbl.bin";

namespace {

using Assert::kReadError;

// Releases the opened file however the read ends.
class cTableFileHolder {
public:
    explicit cTableFileHolder(Engine::IFileReader* file) : m_pFile(file) {}
    ~cTableFileHolder() {
        if (m_pFile) m_pFile->Release();
    }
    // A copy would hold the same pointer, and the file would then be released twice.
    cTableFileHolder(const cTableFileHolder&) = delete;
    cTableFileHolder& operator=(const cTableFileHolder&) = delete;

    Engine::IFileReader* Get() const { return m_pFile; }

private:
    Engine::IFileReader* m_pFile;
};

}  // namespace

void cVoiceTableFileReader::ReadBytes(void* dst, u32 n) {
    // The read itself happens inside the assertion, so the macro has to evaluate its condition in
    // every build.
    VANT_ASSERT(m_pFile->Read(dst, n) == n, kReadError);
}

u8 cVoiceTableFileReader::ReadU8() {
    u8 value = 0;
    ReadBytes(&value, 1);
    return value;
}

s16 cVoiceTableFileReader::ReadS16() {
    u8 bytes[2];
    ReadBytes(bytes, sizeof bytes);
    // Joined low byte first, then reinterpreted as signed: bytes FE FF give 0xFFFE, which is -2.
    return s16(u16(bytes[0] | (bytes[1] << 8)));
}

void cVoiceTableFileReader::CheckSignature() {
    char signature[kVoiceTableSignatureSize] = {};
    ReadBytes(signature, sizeof signature);
    VANT_ASSERT(std::memcmp(signature, kVoiceTableSignature, kVoiceTableSignatureSize) == 0, "ファイルが違います");
}

void cVoiceTableFileReader::ReadBody(cCharVoiceTbl* table) {
    VANT_ASSERT(table != nullptr, "ポインタがNULLです");
    // The count comes first because the three block readers loop up to GetCount().
    table->Create(ReadU8());
    ReadCharacters(table);
    ReadDecideLists(table);
    ReadPairLists(table);
}

void cVoiceTableFileReader::ReadCharacters(cCharVoiceTbl* table) {
    for (s32 i = 0; i < table->GetCount(); ++i) {
        const s16 reference = ReadS16();
        table->SetRef(i, reference);
        if (reference >= 0) {
            continue;  // a borrowing character has no voices of its own
        }
        const u8 m = ReadU8();
        table->SetSelectCount(i, m);
        for (s32 j = 0; j < m; ++j) {
            table->SetSelectNumber(i, j, ReadS16());
        }
    }
}

void cVoiceTableFileReader::ReadDecideLists(cCharVoiceTbl* table) {
    for (s32 i = 0; i < table->GetCount(); ++i) {
        const u8 k = ReadU8();
        table->SetDecideCount(i, k);
        for (s32 j = 0; j < k; ++j) {
            table->SetDecideValue(i, j, ReadS16());
        }
    }
}

void cVoiceTableFileReader::ReadPairLists(cCharVoiceTbl* table) {
    for (s32 i = 0; i < table->GetCount(); ++i) {
        for (s32 j = 0; j < table->GetCount(); ++j) {
            const u8 l = ReadU8();
            table->SetPairCount(i, j, l);
            for (s32 k = 0; k < l; ++k) {
                table->SetPairVoice(i, j, k, ReadS16());
            }
        }
    }
}

void LoadVoiceTableFile(Engine::IFileAccess* files, cCharVoiceTbl* table) {
    VANT_ASSERT(files != nullptr, "ポインタがNULLです");
    files->SetCurrentFolder(kVoiceTableFolder);
    const Assert::cReadingFile reading(kVoiceTableFolder, kVoiceTableFile);
    // The holder takes the pointer before the null check, and its destructor skips a null one.
    cTableFileHolder file(files->OpenFile(kVoiceTableFile));
    VANT_ASSERT_FILE(file.Get() != nullptr, kVoiceTableFolder, kVoiceTableFile);
    cVoiceTableFileReader reader(file.Get());
    reader.CheckSignature();
    reader.ReadBody(table);
}
