/*
 * Builds bounded paths and carries a save through Open, the Write calls and one Commit. The writer
 * keeps both paths from Open on, because Commit needs them for the rename and Abandon needs the
 * temporary one for the removal. A failed Write sets a flag that stays until the next Open, so a
 * caller may check just the result of Commit.
 */
#include "Core/SaveFile.h"

#include <cstring>

namespace {

const char kTempMark = '~';
const char kTempMarkOther = '#';

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

bool BuildFilePath(char* out, s32 size, const char* folder, const char* name) {
    if (!out || size <= 0) {
        return false;
    }
    out[0] = '\0';
    if (!folder || !name) {
        return false;
    }
    const std::size_t folderLen = std::strlen(folder);
    const std::size_t nameLen = std::strlen(name);
    // No separator is put between the parts, so folder has to end with its own. The sum counts the
    // terminator: "Save/" and "a.dat" need 11 bytes.
    if (folderLen + nameLen + 1 > std::size_t(size)) {
        return false;
    }
    std::memcpy(out, folder, folderLen);
    std::memcpy(out + folderLen, name, nameLen + 1);
    return true;
}

bool BuildTempPath(char* out, s32 size, const char* path) {
    if (!BuildFilePath(out, size, "", path)) {
        return false;
    }
    const std::size_t length = std::strlen(out);
    if (length == 0 || IsSeparator(out[length - 1])) {
        out[0] = '\0';
        return false;
    }
    std::size_t name = length;
    // Walks back to the start of the file name: for "Save/System.dat" the index goes from 15 to 5,
    // and the 'S' there is replaced.
    while (name > 0 && !IsSeparator(out[name - 1])) {
        --name;
    }
    out[name] = out[name] == kTempMark ? kTempMarkOther : kTempMark;
    return true;
}

cSaveFileWriter::cSaveFileWriter() : m_pFile(nullptr), m_bFailed(false), m_szPath{}, m_szTempPath{} {}

cSaveFileWriter::~cSaveFileWriter() { Abandon(); }

bool cSaveFileWriter::Open(const char* path) {
    Abandon();
    m_bFailed = false;
    if (!BuildFilePath(m_szPath, kPathSize, "", path) || !BuildTempPath(m_szTempPath, kPathSize, path)) {
        m_szPath[0] = '\0';
        m_szTempPath[0] = '\0';
        return false;
    }
    m_pFile = std::fopen(m_szTempPath, "wb");
    if (!m_pFile) {
        m_szPath[0] = '\0';
        m_szTempPath[0] = '\0';
        return false;
    }
    return true;
}

bool cSaveFileWriter::Write(const void* data, std::size_t size) {
    if (!m_pFile) {
        return false;
    }
    if (size != 0 && std::fwrite(data, size, 1, m_pFile) != 1) {
        m_bFailed = true;
    }
    return !m_bFailed;
}

bool cSaveFileWriter::Commit() {
    if (!m_pFile) {
        return false;
    }
    if (std::fflush(m_pFile) != 0 || std::ferror(m_pFile)) {
        m_bFailed = true;
    }
    // The file is closed before the rename, and also after a failed write. The result counts
    // because closing can still report a write error.
    const int closed = std::fclose(m_pFile);
    m_pFile = nullptr;
    // Evaluation stops at the first failure, so the rename is not tried with an incomplete file.
    if (closed != 0 || m_bFailed || std::rename(m_szTempPath, m_szPath) != 0) {
        std::remove(m_szTempPath);
        m_szPath[0] = '\0';
        m_szTempPath[0] = '\0';
        return false;
    }
    m_szPath[0] = '\0';
    m_szTempPath[0] = '\0';
    return true;
}

void cSaveFileWriter::Abandon() {
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
        std::remove(m_szTempPath);
    }
    m_szPath[0] = '\0';
    m_szTempPath[0] = '\0';
}
