#pragma once
// A data file read whole into memory before any field is taken from it, with a cursor over
// its bytes. Every read is checked: a field that runs past the end stops the game with
// "<file> が途中で切れています", so a file cut short never leaves a record half read.
// Values are little-endian.
#include "Engine/IFileAccess.h"

class cFileBytes {
public:
    enum : s32 { kNameBuffer = 64, kNameMax = kNameBuffer - 1 };

    cFileBytes() = default;
    ~cFileBytes() { delete[] m_pBytes; }
    cFileBytes(const cFileBytes&) = delete;
    cFileBytes& operator=(const cFileBytes&) = delete;

    // Reads the whole opened file; `name` is the file name the messages give. A reader that
    // delivers fewer bytes than the file's size is a cut file.
    void Load(Engine::IFileReader* file, const char* name);

    void ReadBytes(void* dst, u32 n);
    u8 ReadU8();
    s8 ReadS8() { return s8(ReadU8()); }
    s16 ReadS16();
    f32 ReadF32();
    // A name: a length byte and that many bytes, into a zeroed 64-byte buffer; a length over
    // 63 stops the game with "ファイル名が長すぎます". Returns the length.
    s32 ReadName(char (&buffer)[kNameBuffer]);

    u32 GetSize() const { return m_nSize; }
    u32 GetPosition() const { return m_nPos; }
    const char* GetName() const { return m_szName; }

private:
    [[noreturn]] void FailCut() const;

    u8* m_pBytes = nullptr;
    u32 m_nSize = 0;
    u32 m_nPos = 0;
    char m_szName[kNameBuffer] = {};
};
