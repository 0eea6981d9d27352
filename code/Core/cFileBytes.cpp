/*
 * Copies a file into memory and hands out its fields in order. The typed reads all go through
 * ReadBytes, the one place that checks the bounds and moves the cursor.
 */
#include "Core/cFileBytes.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "Core/Assert.h"

void cFileBytes::Load(Engine::IFileReader* file, const char* name) {
    std::snprintf(m_szName, sizeof m_szName, "%s", name);
    delete[] m_pBytes;
    m_pBytes = nullptr;
    m_nPos = 0;
    m_nSize = file->GetSize();
    if (m_nSize == 0) return;
    m_pBytes = new (std::nothrow) u8[m_nSize];
    VANT_ASSERT(m_pBytes != nullptr, "構築失敗");
    // Whatever the reader could not deliver is missing from the end of the file.
    m_nSize = file->Read(m_pBytes, m_nSize);
}

void cFileBytes::FailCut() const {
    char message[sizeof m_szName + 64];
    std::snprintf(message, sizeof message, "%s が途中で切れています", m_szName);
    VANT_FATAL(message);
}

void cFileBytes::ReadBytes(void* dst, u32 n) {
    // The cursor never passes the size, so this subtraction cannot wrap, whereas adding n to the
    // cursor could. With size 10 and cursor 8, a read of 4 fails against the 2 left.
    if (n > m_nSize - m_nPos) FailCut();
    // An empty file has no buffer, so a read of 0 bytes must not touch it.
    if (n > 0) std::memcpy(dst, m_pBytes + m_nPos, n);
    m_nPos += n;
}

u8 cFileBytes::ReadU8() {
    u8 value = 0;
    ReadBytes(&value, 1);
    return value;
}

s16 cFileBytes::ReadS16() {
    u8 bytes[2];
    ReadBytes(bytes, sizeof bytes);
    return s16(u16(bytes[0] | (bytes[1] << 8)));
}

f32 cFileBytes::ReadF32() {
    u8 bytes[4];
    ReadBytes(bytes, sizeof bytes);
    const u32 bits = u32(bytes[0]) | (u32(bytes[1]) << 8) | (u32(bytes[2]) << 16) | (u32(bytes[3]) << 24);
    return std::bit_cast<f32>(bits);
}

s32 cFileBytes::ReadName(char (&buffer)[kNameBuffer]) {
    // A name of 63 bytes still leaves the last zero as its terminator.
    std::memset(buffer, 0, sizeof buffer);
    const s32 length = ReadU8();
    VANT_ASSERT(length <= kNameMax, "ファイル名が長すぎます");
    ReadBytes(buffer, u32(length));
    return length;
}
