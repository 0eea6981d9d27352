/*
 * Fills in load requests of the various kinds. Every constructor goes through Clear, which sets
 * all fields to a known state, and then adds what its kind needs: a typed result pointer, a
 * channel count or four plain values. Those with a result pointer also null the requester's
 * variable, so that it can be polled as soon as the request exists.
 */
#include "Core/cResRequest.h"

#include <cstring>

#include "Core/Assert.h"

namespace {

constexpr s32 kDefaultRenderMode = 3;

// The requester's pointer must exist: it is cleared now and receives the result later.
template <typename T>
void ClearOut(T** out) {
    VANT_ASSERT(out != nullptr, "ポインタがNULLです");
    // Goes through Store so that this write is atomic like the later one; the cast gives the
    // template a typed null to deduce T from.
    cResRequest::Store(out, static_cast<T*>(nullptr));
}

// Copies at most size - 1 characters and always terminates; null gives an empty name.
void CopyName(char* out, s32 size, const char* name) {
    if (!name) {
        out[0] = '\0';
        return;
    }
    // strncpy writes no terminator when the name fills the space, hence the explicit one: a name
    // of 300 characters keeps its first 259.
    std::strncpy(out, name, size_t(size - 1));
    out[size - 1] = '\0';
}

}  // namespace

cRenderParam cResRequest::DefaultRenderParam() {
    cRenderParam param;
    param.SetKind(kDefaultRenderMode);
    param.SetColor(cArgbColor(0u));
    param.SetField2(0);
    param.SetField3(0);
    return param;
}

// The fields have no initialisers of their own, so this must run first in a constructor; anything
// set earlier would be wiped.
void cResRequest::Clear(s32 kind, const char* folder, const char* file, const cRenderParam& param) {
    m_pNext = nullptr;
    m_nKind = kind;
    m_RenderParam = param;
    std::memset(m_szFolder, 0, sizeof m_szFolder);
    std::memset(m_szFile, 0, sizeof m_szFile);
    CopyName(m_szFolder, kNameSize, folder);
    CopyName(m_szFile, kNameSize, file);
    m_pPathOut = nullptr;
    m_pStatus = nullptr;
    std::memset(m_nArgs, 0, sizeof m_nArgs);
    m_ppTexture = nullptr;
    m_ppModel = nullptr;
    m_ppResource = nullptr;
    m_ppSound = nullptr;
    m_ppStream = nullptr;
    m_pDLG_STR = nullptr;
}

// The type of the result pointer picks the overload, and with it the kind and the one result field
// that is set; the others stay null.
cResRequest::cResRequest(const char* folder, const char* file, const cRenderParam& param, Engine::ITexture** out) {
    Clear(kKindTexture, folder, file, param);
    m_ppTexture = out;
    ClearOut(out);
}

cResRequest::cResRequest(const char* folder, const char* file, Engine::ITexture** out)
    : cResRequest(folder, file, DefaultRenderParam(), out) {}

cResRequest::cResRequest(const char* folder, const char* file, const cRenderParam& param, Engine::IModelData** out) {
    Clear(kKindModel, folder, file, param);
    m_ppModel = out;
    ClearOut(out);
}

cResRequest::cResRequest(const char* folder, const char* file, Engine::ISoundEffect** out, s32 channels) {
    Clear(kKindSound, folder, file, DefaultRenderParam());
    // Has to follow Clear, which zeroes the arguments.
    m_nArgs[0] = channels;
    m_ppSound = out;
    ClearOut(out);
}

cResRequest::cResRequest(const char* folder, const char* file, const cRenderParam& param,
                         Engine::ISoundEffect** out, s32 channels) {
    Clear(kKindSound, folder, file, param);
    m_nArgs[0] = channels;
    m_ppSound = out;
    ClearOut(out);
}

cResRequest::cResRequest(const char* folder, const char* file, Engine::IAudioStream** out)
    : cResRequest(folder, file, DefaultRenderParam(), out) {}

cResRequest::cResRequest(const char* folder, const char* file, const cRenderParam& param,
                         Engine::IAudioStream** out) {
    Clear(kKindStream, folder, file, param);
    m_ppStream = out;
    ClearOut(out);
}

// With no result pointer there is no requester's variable to null, and all four arguments stay 0.
// Kinds that report through the path, status or dialog text pointer get it from the requester
// after construction.
cResRequest::cResRequest(s32 kind) { Clear(kind, "", "", DefaultRenderParam()); }

cResRequest::cResRequest(s32 kind, s32 a, s32 b, s32 c, s32 d) {
    Clear(kind, "", "", DefaultRenderParam());
    m_nArgs[0] = a;
    m_nArgs[1] = b;
    m_nArgs[2] = c;
    m_nArgs[3] = d;
}
