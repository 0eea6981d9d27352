#pragma once
// Writing a save file without ever leaving it half-written: the bytes go to a temporary file
// in the same folder, which replaces the old file by a rename only once it is complete. The
// temporary name is exactly as long as the final one, so every path that fits can be written.
// A crash or a full disk during the write leaves the previous file as it was.
#include <cstddef>
#include <cstdio>

#include "Engine/Types.h"

// Folder and file name joined into out (size bytes with the terminator). A path that does not
// fit is refused (false, out empty), never cut into a different path.
bool BuildFilePath(char* out, s32 size, const char* folder, const char* name);

// The temporary file beside `path`: the same folder and a name of the same length whose first
// character is '~' ('#' when the name itself starts with '~'), e.g. "~ystem.dat" for
// "System.dat". False (out empty) for a path with no file name or one that does not fit.
bool BuildTempPath(char* out, s32 size, const char* path);

class cSaveFileWriter {
public:
    enum : s32 { kPathSize = 260 };

    cSaveFileWriter();
    // An unfinished write is abandoned: the temporary file is removed, the old file kept.
    ~cSaveFileWriter();
    cSaveFileWriter(const cSaveFileWriter&) = delete;
    cSaveFileWriter& operator=(const cSaveFileWriter&) = delete;

    // Opens the temporary file beside `path`. False when it cannot be created.
    bool Open(const char* path);
    bool Write(const void* data, std::size_t size);
    // Flushes and closes the temporary file, then renames it over `path`.
    // False (and the old file untouched) when any step of the write failed.
    bool Commit();
    void Abandon();

private:
    std::FILE* m_pFile;
    bool m_bFailed;
    char m_szPath[kPathSize];
    char m_szTempPath[kPathSize];
};
