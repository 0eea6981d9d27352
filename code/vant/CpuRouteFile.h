#pragma once
// The CPU route files "cpu_root%02d_%02d.bin" (folder "Vant", map number and train index):
//   16 bytes  signature "VANT_CPU_ROOT___", no terminator
//   u16       point count n, taken as s16 (at least 1)
//   n points  u16 rail index (taken as s16), f32 speed limit in internal units (negative: none)
// little-endian and packed; bytes after the last point are ignored.
#include "Engine/IFileAccess.h"
#include "vant/cCPURoute.h"

enum : s32 {
    kCpuRouteSignatureSize = 16,
    kCpuRouteHeaderSize = kCpuRouteSignatureSize + 2,
    kCpuRoutePointSize = 2 + 4,
    kCpuRouteNameSize = 32
};

extern const char kCpuRouteSignature[kCpuRouteSignatureSize + 1];
extern const char kCpuRouteFolder[];

// "cpu_root%02d_%02d.bin" of that map and train into `out` (kCpuRouteNameSize bytes).
void FormatCpuRouteName(char* out, s32 map, s32 train);

// Reads one opened route file into an empty route. `name` is the file's name for the messages.
// Every malformed file stops the game with the fatal assertion: an empty or cut file
// "ファイルが異常です", a wrong signature "<name> 読み込めません", a count below 1
// "パラメーターが異常です". Nothing is read past the end of the file.
class cCpuRouteFileReader {
public:
    cCpuRouteFileReader(Engine::IFileReader* file, const char* name) : m_pFile(file), m_pName(name) {}

    // Header and body.
    void Read(cCPURoute* route);
    // The size and the signature.
    void ReadHeader();
    // The count and the points that follow the signature, into an empty route.
    void ReadBody(cCPURoute* route);

private:
    void ReadBytes(void* dst, u32 n);
    u16 ReadU16();
    f32 ReadF32();
    void CheckSignature();

    Engine::IFileReader* m_pFile;
    const char* m_pName;
};

// Opens "Vant/cpu_root<map>_<train>.bin" through `files` and reads it into `route`; a missing
// file is fatal "ファイルが読み込めませんでした". The file is released however the read ends.
// The caller makes sure the resource loader is idle first: the current folder is shared.
void LoadCpuRouteFile(Engine::IFileAccess* files, s32 map, s32 train, cCPURoute* route);
