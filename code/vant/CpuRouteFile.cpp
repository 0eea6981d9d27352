/*
 * Loads a CPU route file into a route. LoadCpuRouteFile builds the name, opens the file and hands
 * it to a reader, which checks the signature and the size before it creates the route and fills
 * its points. The reader keeps no position of its own and relies on the file's, so ReadHeader has
 * to run before ReadBody.
 */
#include "vant/CpuRouteFile.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "Core/Assert.h"

const char kCpuRouteSignature[kCpuRouteSignatureSize + 1] = "VANT_CPU_ROOT___";
const char kCpuRouteFolder[] = "Vant";

namespace {

using Assert::kBadFile;

// Releases the opened file however the read ends.
class cRouteFileHolder {
public:
    explicit cRouteFileHolder(Engine::IFileReader* file) : m_pFile(file) {}
    ~cRouteFileHolder() {
        // The holder takes the file before the caller has tested it, so it may hold null.
        if (m_pFile) m_pFile->Release();
    }
    // A copy would release the same file a second time.
    cRouteFileHolder(const cRouteFileHolder&) = delete;
    cRouteFileHolder& operator=(const cRouteFileHolder&) = delete;

    Engine::IFileReader* Get() const { return m_pFile; }

private:
    Engine::IFileReader* m_pFile;
};

}  // namespace

void FormatCpuRouteName(char* out, s32 map, s32 train) {
    // Map 3 and train 1 give "cpu_root03_01.bin".
    std::snprintf(out, kCpuRouteNameSize, "cpu_root%02d_%02d.bin", map, train);
}

void cCpuRouteFileReader::ReadBytes(void* dst, u32 n) {
    // A file cut short stops here instead of leaving a point half read.
    VANT_ASSERT(m_pFile->Read(dst, n) == n, kBadFile);
}

u16 cCpuRouteFileReader::ReadU16() {
    u8 bytes[2];
    ReadBytes(bytes, sizeof bytes);
    // Putting the bytes together by shifts keeps the result independent of the machine's byte
    // order: 0x34, 0x12 gives 0x1234.
    return u16(bytes[0] | (bytes[1] << 8));
}

f32 cCpuRouteFileReader::ReadF32() {
    u8 bytes[4];
    ReadBytes(bytes, sizeof bytes);
    return std::bit_cast<f32>(u32(bytes[0]) | (u32(bytes[1]) << 8) | (u32(bytes[2]) << 16) | (u32(bytes[3]) << 24));
}

void cCpuRouteFileReader::CheckSignature() {
    char signature[kCpuRouteSignatureSize];
    ReadBytes(signature, sizeof signature);
    if (std::memcmp(signature, kCpuRouteSignature, kCpuRouteSignatureSize) != 0) {
        char message[128];
        std::snprintf(message, sizeof message, "%s 読み込めません", m_pName);
        VANT_FATAL(message);
    }
}

void cCpuRouteFileReader::Read(cCPURoute* route) {
    ReadHeader();
    ReadBody(route);
}

void cCpuRouteFileReader::ReadHeader() {
    VANT_ASSERT(m_pFile->GetSize() >= 1, kBadFile);
    CheckSignature();
}

void cCpuRouteFileReader::ReadBody(cCPURoute* route) {
    VANT_ASSERT(route != nullptr, "ポインタがNULLです");
    const u32 size = m_pFile->GetSize();
    // 0xFFFF reads as -1. Such a count skips the size test, where the cast to u32 would turn it
    // into a huge number, and goes on to Create as it is.
    const s16 count = s16(ReadU16());
    // The whole route must be there before any of it is taken.
    if (count >= 1) {
        // Three points need 18 + 3 * 6 = 36 bytes; a longer file passes too.
        VANT_ASSERT(size >= u32(kCpuRouteHeaderSize) + u32(kCpuRoutePointSize) * u32(count), kBadFile);
    }
    route->Create(count);
    for (s32 k = 0; k < count; ++k) {
        cCPURoutePoint* point = route->GetPoint(k);
        point->SetRail(s16(ReadU16()));
        point->SetLimit(ReadF32());
    }
}

void LoadCpuRouteFile(Engine::IFileAccess* files, s32 map, s32 train, cCPURoute* route) {
    VANT_ASSERT(files != nullptr, "ポインタがNULLです");
    char name[kCpuRouteNameSize];
    FormatCpuRouteName(name, map, train);
    files->SetCurrentFolder(kCpuRouteFolder);
    const Assert::cReadingFile reading(kCpuRouteFolder, name);
    cRouteFileHolder file(files->OpenFile(name));
    VANT_ASSERT_FILE(file.Get() != nullptr, kCpuRouteFolder, name);
    cCpuRouteFileReader(file.Get(), name).Read(route);
}
