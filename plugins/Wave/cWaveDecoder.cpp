#include "cWaveDecoder.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Platform/StringCompare.h"

namespace {

constexpr s64 kMaxStreamPosition = std::numeric_limits<s32>::max();

// Chunk ids are matched the way the sound tools of the day wrote them: in any letter case.
bool IsId(const char (&id)[5], const char* name) {
    return CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, id, -1, name, -1) == CSTR_EQUAL;
}

}  // namespace

cWaveDecoder::cWaveDecoder() : m_pStream(nullptr), m_Format{}, m_nDataStart(0), m_nDataSize(0) {}

void cWaveDecoder::Release() {
    delete this;
}

void cWaveDecoder::SetStream(Engine::IDecoderStream* pStream) {
    m_pStream = pStream;
    ResetParse();
}

void cWaveDecoder::ResetParse() {
    m_Format = {};
    m_nDataStart = 0;
    m_nDataSize = 0;
}

bool cWaveDecoder::ReadExactly(void* pBuffer, s32 nCount) {
    return m_pStream->Read(pBuffer, nCount) == nCount;
}

bool cWaveDecoder::ReadChunkId(char (&id)[5]) {
    id[4] = '\0';
    return ReadExactly(id, 4);
}

bool cWaveDecoder::ReadU32(u32& nValue) {
    u8 bytes[4];
    if (!ReadExactly(bytes, 4)) return false;
    nValue = u32(bytes[0]) | u32(bytes[1]) << 8 | u32(bytes[2]) << 16 | u32(bytes[3]) << 24;
    return true;
}

// Moves forward by nCount bytes; false when the stream ends first (the chunk is truncated).
bool cWaveDecoder::SkipExactly(u64 nCount) {
    const s64 nStart = m_pStream->Tell();
    if (nStart < 0 || u64(kMaxStreamPosition - nStart) < nCount) return false;
    const s64 nTarget = nStart + s64(nCount);
    m_pStream->Skip(s32(nCount));
    return m_pStream->Tell() == nTarget;
}

// The first 18 bytes of the body are the format (a shorter body leaves the rest 0, so a
// 16-byte PCM chunk has no extra size); the rest of the body is skipped, never loaded.
bool cWaveDecoder::ReadFormatChunk(u32 nBodySize) {
    const u32 nKept = std::min<u32>(nBodySize, sizeof(m_Format));
    u8 body[sizeof(m_Format)] = {};
    if (!ReadExactly(body, s32(nKept))) return false;
    if (!SkipExactly(u64(nBodySize - nKept) + (nBodySize & 1))) return false;
    std::memcpy(&m_Format, body, sizeof(m_Format));
    return m_Format.wFormatTag == Engine::WAVE_FORMAT_PCM;
}

// The sample data is what the chunk states, cut to what the stream really holds; anything
// after it (further chunks, a pad byte) is never played.
bool cWaveDecoder::ReadDataChunk(u32 nBodySize) {
    const s64 nStart = m_pStream->Tell();
    if (nStart < 0) return false;
    const s64 nWanted = std::min<s64>(nBodySize, kMaxStreamPosition - nStart);
    m_pStream->Skip(s32(nWanted));
    const s64 nHeld = m_pStream->Tell() - nStart;
    if (nHeld < 0 || nHeld > nWanted) return false;
    m_pStream->Seek(s32(nStart));
    if (m_pStream->Tell() != nStart) return false;
    m_nDataStart = s32(nStart);
    m_nDataSize = s32(nHeld);
    return true;
}

bool cWaveDecoder::ParseHeader() {
    ResetParse();
    if (m_pStream == nullptr) return false;
    m_pStream->Seek(0);

    char id[5];
    u32 nSize = 0;
    if (!ReadChunkId(id) || !IsId(id, "RIFF")) return false;
    if (!ReadU32(nSize)) return false;  // the file size: not needed
    if (!ReadChunkId(id) || !IsId(id, "WAVE")) return false;

    bool bFormatRead = false;
    while (ReadChunkId(id)) {
        if (!ReadU32(nSize)) return false;
        if (IsId(id, "fmt ")) {
            if (!ReadFormatChunk(nSize)) {
                m_Format = {};
                return false;
            }
            bFormatRead = true;
        } else if (IsId(id, "data")) {
            // Samples without a format cannot be played.
            return bFormatRead && ReadDataChunk(nSize);
        } else if (!SkipExactly(u64(nSize) + (nSize & 1))) {
            return false;
        }
    }
    return false;  // the stream ended before any "data" chunk
}

const Engine::WAVEFORMATEX* cWaveDecoder::GetFormat() const {
    return &m_Format;
}

s32 cWaveDecoder::GetDataSize() const {
    return m_nDataSize;
}

s64 cWaveDecoder::DataOffset() {
    return s64(m_pStream->Tell()) - m_nDataStart;
}

// Delivers sample bytes only, going back to the start of the data at its end, so a stream
// loops endlessly. Without any data (or with a stream that stops delivering) it returns what
// it has instead of spinning.
s32 cWaveDecoder::Read(void* pBuffer, s32 nCount) {
    if (m_pStream == nullptr || pBuffer == nullptr || nCount <= 0) return 0;
    u8* pOut = static_cast<u8*>(pBuffer);
    s32 nDelivered = 0;
    bool bRewoundWithoutData = false;
    while (nDelivered < nCount) {
        const s64 nOffset = DataOffset();
        if (nOffset < 0 || nOffset >= m_nDataSize) {
            if (bRewoundWithoutData || !Seek(0)) break;
            bRewoundWithoutData = true;
            continue;
        }
        const s32 nWanted = s32(std::min<s64>(nCount - nDelivered, m_nDataSize - nOffset));
        const s32 nGot = std::clamp(m_pStream->Read(pOut + nDelivered, nWanted), 0, nWanted);
        nDelivered += nGot;
        if (nGot > 0) {
            bRewoundWithoutData = false;
        } else {
            if (bRewoundWithoutData || !Seek(0)) break;
            bRewoundWithoutData = true;
        }
    }
    return nDelivered;
}

bool cWaveDecoder::Seek(s32 nPosition) {
    if (m_pStream == nullptr || nPosition < 0 || nPosition > m_nDataSize) return false;
    m_pStream->Seek(m_nDataStart + nPosition);
    return true;
}
