/*
 * Manages the memory behind the anime records: copied names, argument arrays, strings, and the
 * engine objects attached to them. Release frees what a record holds and resets its pointers, so
 * the destructor can call it again after an explicit call. Freeing an anime's pattern array
 * cascades through the destructors down to each command's arguments.
 */
#include "Core/AnimeRecords.h"

#include <cstring>
#include <new>

#include "Core/Assert.h"

namespace {

// A name is set once: length + 1 bytes, copied and terminated.
void SetOwnedName(char*& slot, s32 length, const char* text) {
    // Overwriting a held name would leak it, so Release must come before a second SetName.
    VANT_ASSERT(slot == nullptr, "既に設定されています");
    VANT_ASSERT(length >= 0 && length <= kAnimeNameMax, "ファイル名が長すぎます");
    slot = new (std::nothrow) char[size_t(length) + 1];
    VANT_ASSERT(slot != nullptr, "構築失敗");
    // With length 0 the text is not read, and the result is an empty string.
    if (length > 0) std::memcpy(slot, text, size_t(length));
    slot[length] = '\0';
}

template <typename T>
void ReleaseRecordObject(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

void FreeName(char*& name) {
    delete[] name;
    name = nullptr;
}

}  // namespace

void TEX_INFO::SetName(s32 length, const char* text) { SetOwnedName(m_pName, length, text); }
void TEX_INFO::Release() {
    ReleaseRecordObject(m_pTexture);
    FreeName(m_pName);
}

void MODEL_INFO::SetName(s32 length, const char* text) { SetOwnedName(m_pName, length, text); }
void MODEL_INFO::Release() {
    ReleaseRecordObject(m_pModel);
    FreeName(m_pName);
}

void SE_INFO::SetName(s32 length, const char* text) { SetOwnedName(m_pName, length, text); }
void SE_INFO::Release() {
    ReleaseRecordObject(m_pSound);
    FreeName(m_pName);
}

void ANIME_CMD::SetArgs(s32 count, const f32* args) {
    // The old array goes first, so args must not point into this command's own m_pArgs.
    delete[] m_pArgs;
    m_pArgs = nullptr;
    if (count <= 0) return;
    // Zero-filled so that an argument place without a float (the string of the mesh-name
    // command) never reads as garbage.
    m_pArgs = new (std::nothrow) f32[size_t(count)]();
    VANT_ASSERT(m_pArgs != nullptr, "構築失敗");
    std::memcpy(m_pArgs, args, sizeof(f32) * size_t(count));
}

void ANIME_CMD::SetArgs(s32 count, const f32* args, s32 strLength, const char* str) {
    // Needs count of at least 2: the call leaves m_pArgs null for 0 or less, and index 1 is
    // written next.
    SetArgs(count, args);
    m_pArgs[1] = 0.0f;
    VANT_ASSERT(m_pString == nullptr, "既に実態があります");
    VANT_ASSERT(strLength > 0 && strLength <= kAnimeNameMax, "文字列の長さが異常です");
    m_pString = new (std::nothrow) char[size_t(strLength) + 1];
    VANT_ASSERT(m_pString != nullptr, "構築失敗");
    std::memcpy(m_pString, str, size_t(strLength));
    m_pString[strLength] = '\0';
    // Fits in a u8 because the length is at most 63.
    m_nStrLen = u8(strLength);
}

void ANIME_CMD::Release() {
    delete[] m_pArgs;
    m_pArgs = nullptr;
    delete[] m_pString;
    m_pString = nullptr;
    m_nStrLen = 0;
}

void ANIME_PTN::Release() {
    // Runs each command's destructor, which frees its arguments and string.
    delete[] m_pCommands;
    m_pCommands = nullptr;
    m_nCommandCount = 0;
}

void ANIME_INFO::Release() {
    delete[] m_pPatterns;
    m_pPatterns = nullptr;
    m_nPatternCount = 0;
}
