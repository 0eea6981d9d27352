// The save files of the game manager: "System.dat" (unlock sets) and "Pad.dat" (pad button
// map) in the start folder, little-endian and packed. A file is replaced only once its new
// contents are complete; a value the file does not hold in full keeps what it was before.
#include <cstdio>
#include <cstring>

#include "Application.h"
#include "Core/SaveFile.h"
#include "GlobalAccess.h"
#include "vant/cVant_Mgr.h"

namespace {

const char kSystemFile[] = "System.dat";
const char kPadFile[] = "Pad.dat";
const char kSystemSignature[] = "VANT_SYS";

constexpr s32 kPathSize = 260;
constexpr s32 kSaveSignatureSize = 10;
constexpr s32 kSignatureLength = 8;
constexpr s32 kReservedWords = 8;
constexpr s32 kSystemFileSize = kSaveSignatureSize + 4 * 4 + kReservedWords * 4;
constexpr s32 kPadFileSize = cKeyConfig::kEntryCount * 4;

void PutU32(u8* out, u32 v) {
    out[0] = u8(v);
    out[1] = u8(v >> 8);
    out[2] = u8(v >> 16);
    out[3] = u8(v >> 24);
}

// Reads one whole little-endian word; a word the file does not hold in full leaves *v alone.
bool ReadU32(std::FILE* file, u32* v) {
    u8 bytes[4];
    if (std::fread(bytes, sizeof bytes, 1, file) != 1) {
        return false;
    }
    *v = u32(bytes[0]) | (u32(bytes[1]) << 8) | (u32(bytes[2]) << 16) | (u32(bytes[3]) << 24);
    return true;
}

// Reads words in order until the file runs out; the words it does not reach keep their values.
void ReadWords(std::FILE* file, u32* const* words, s32 count) {
    for (s32 i = 0; i < count; ++i) {
        if (!ReadU32(file, words[i])) {
            return;
        }
    }
}

// True for a file that ends inside the signature field and whose bytes are the field's first
// bytes: the new form cut short, which must not be read as the older form's sets.
bool IsCutSignature(const char* field, std::size_t got) {
    char expected[kSaveSignatureSize] = {};
    std::memcpy(expected, kSystemSignature, kSignatureLength);
    return got > 0 && got < std::size_t(kSaveSignatureSize) && std::memcmp(field, expected, got) == 0;
}

bool WriteWhole(const char* path, const u8* bytes, std::size_t size) {
    cSaveFileWriter writer;
    return writer.Open(path) && writer.Write(bytes, size) && writer.Commit();
}

}  // namespace

bool cVant_Mgr::BuildSavePath(char* out, s32 size, const char* name) const {
    out[0] = '\0';
    const CApplication* app = cGlobalAccess::GetApp();
    // The start folder is empty when it could not be read whole with its separator: the file
    // is then refused rather than written somewhere else.
    if (!app || app->GetStartFolder()[0] == '\0') {
        return false;
    }
    return BuildFilePath(out, size, app->GetStartFolder(), name);
}

void cVant_Mgr::ReportSaveError(const char* name) const {
    if (CApplication* app = cGlobalAccess::GetApp()) {
        app->ErrorBox("%s を保存できませんでした", name);
    } else {
        std::printf("cVant_Mgr : %s not saved\n", name);
        std::fflush(stdout);
    }
}

void cVant_Mgr::SaveSystem() {
    char path[kPathSize];
    if (!BuildSavePath(path, kPathSize, kSystemFile)) {
        ReportSaveError(kSystemFile);
        return;
    }
    u8 bytes[kSystemFileSize] = {};
    std::memcpy(bytes, kSystemSignature, kSignatureLength);
    PutU32(bytes + kSaveSignatureSize + 0, m_SystemData.m_nChars);
    PutU32(bytes + kSaveSignatureSize + 4, m_SystemData.m_nStories);
    PutU32(bytes + kSaveSignatureSize + 8, m_SystemData.m_nModes);
    PutU32(bytes + kSaveSignatureSize + 12, m_SystemData.m_nCourses);
    if (!WriteWhole(path, bytes, sizeof bytes)) {
        ReportSaveError(kSystemFile);
    }
}

void cVant_Mgr::LoadSystem() {
    m_SystemData.Clear();
    char path[kPathSize];
    if (!BuildSavePath(path, kPathSize, kSystemFile)) {
        ReportSaveError(kSystemFile);
        return;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        SaveSystem();
        return;
    }
    char signature[kSaveSignatureSize] = {};
    std::fseek(file, 0, SEEK_SET);
    const std::size_t got = std::fread(signature, 1, sizeof signature, file);
    if (IsCutSignature(signature, got)) {
        // A new-form file cut inside its signature holds no set: every set keeps its default.
    } else if (std::strncmp(signature, kSystemSignature, kSignatureLength) == 0) {
        u32* const sets[] = {&m_SystemData.m_nChars, &m_SystemData.m_nStories, &m_SystemData.m_nModes,
                             &m_SystemData.m_nCourses};
        ReadWords(file, sets, 4);
    } else {
        // The older form: three sets from the start of the file and no course set.
        std::fseek(file, 0, SEEK_SET);
        u32* const sets[] = {&m_SystemData.m_nChars, &m_SystemData.m_nStories, &m_SystemData.m_nModes};
        ReadWords(file, sets, 3);
    }
    std::fclose(file);
}

void cVant_Mgr::SaveKeyConfig() {
    char path[kPathSize];
    if (!BuildSavePath(path, kPathSize, kPadFile)) {
        ReportSaveError(kPadFile);
        return;
    }
    u8 bytes[kPadFileSize];
    for (s32 pad = 0; pad < cKeyConfig::kPadCount; ++pad) {
        for (s32 k = 0; k < cKeyConfig::kActionCount; ++k) {
            PutU32(bytes + (pad * cKeyConfig::kActionCount + k) * 4, u32(m_KeyConfig.m_nCode[pad][k]));
        }
    }
    if (!WriteWhole(path, bytes, sizeof bytes)) {
        ReportSaveError(kPadFile);
    }
}

void cVant_Mgr::LoadKeyConfig() {
    char path[kPathSize];
    if (!BuildSavePath(path, kPathSize, kPadFile)) {
        ReportSaveError(kPadFile);
        return;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        SaveKeyConfig();
        return;
    }
    std::fseek(file, 0, SEEK_SET);
    s32* const codes = &m_KeyConfig.m_nCode[0][0];
    s32 refused = 0;
    for (s32 i = 0; i < cKeyConfig::kEntryCount; ++i) {
        u32 word;
        if (!ReadU32(file, &word)) {
            break;
        }
        // A number that is no button of the player input would leave the action without any
        // button for good: the action takes its default button instead.
        if (!cKeyConfig::IsInputCode(s32(word))) {
            codes[i] = cKeyConfig::DefaultCode(i % cKeyConfig::kActionCount);
            ++refused;
            continue;
        }
        codes[i] = s32(word);
    }
    std::fclose(file);
    if (refused > 0) {
        std::fprintf(stderr, "%s: %d button number(s) outside 0..3 and 0x10..0x1F, those actions keep their default buttons\n",
                     kPadFile, refused);
    }
}
