// "shaderpack.ssp": hands the engine the model shader of a set of material flags, decoded by
// the engine's own plug-in "Common.ssp" from the encoded copy stored here.
#include <dlfcn.h>

#include <string>

#include "Engine/ShaderPlugin.h"
#include "Platform/Library.h"
#include "ShaderTable.h"

namespace {

// The one output buffer, shared by every call: each call overwrites it, so the engine copies
// the shader out at once, before it asks again. No allocation, no lock.
u8 s_OutputBuffer[Engine::kModelShaderBufferSize];

// "Common.ssp" lies beside this library. It is looked for there by full path and never along
// the process's search path, so no other file of that name can be picked up.
std::string DecoderLibraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&s_OutputBuffer), &info) == 0 || info.dli_fname == nullptr) return {};
    std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    path.erase(slash == std::string::npos ? 0 : slash + 1);
    if (path.empty()) path = "./";
    return path + Engine::kShaderDecoderLibrary;
}

// Loads "Common.ssp" for this one decode and frees it again. False when it cannot be loaded,
// lacks its decoder, or the decoder fails or reports more than the buffer holds.
bool DecodeShaderBlob(void* pOutput, u32* pSize, const u8* pBlob, u32 nBlobSize) {
    const u32 nCapacity = *pSize;
    const std::string path = DecoderLibraryPath();
    if (path.empty()) return false;
    HMODULE hLibrary = LoadLibraryA(path.c_str());
    if (hLibrary == nullptr) return false;
    bool bDecoded = false;
    if (const auto decode = reinterpret_cast<Engine::ShaderDecodeFn>(GetProcAddress(hLibrary, Engine::kShaderDecodeExport))) {
        bDecoded = decode(pOutput, pSize, pBlob, nBlobSize) && *pSize <= nCapacity;
    }
    FreeLibrary(hLibrary);
    return bDecoded;
}

}  // namespace

extern "C" VANT_PLUGIN_EXPORT bool GetModelShaderBuffer(const u8* flags, void** buffer, u32* size) {
    if (buffer == nullptr || size == nullptr) return false;
    *buffer = s_OutputBuffer;
    *size = sizeof(s_OutputBuffer);
    u32 nGroup = 0;
    u32 nVariant = 0;
    if (flags == nullptr || !SelectShaderSlot(flags, nGroup, nVariant)) {
        *size = 0;
        return false;
    }
    const cShaderGroup& group = g_ShaderGroups[nGroup];
    if (!DecodeShaderBlob(s_OutputBuffer, size, group.m_pBlob[nVariant], group.m_nSize[nVariant])) {
        *size = 0;  // nothing usable in the buffer
        return false;
    }
    return true;
}
