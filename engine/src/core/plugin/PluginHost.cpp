/*
 * Opens the two plug-in libraries, looks up one export in each and passes calls on to them. A
 * missing library or export leaves a null function pointer, which the methods test before calling.
 * Shader requests take a process-wide lock, and the text is split and copied while it is held;
 * decoders carry a reference to their library instead.
 */
#include "plugin/PluginHost.h"

#include <mutex>
#include <string_view>

#include "Platform/FileSystem.h"

namespace Engine::Plugin {

namespace {

// shaderpack has one output buffer for the whole process: one caller at a time, and each
// copies the shader out before the next may ask.
std::mutex& ShaderBufferMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

PluginHost::PluginHost(const std::filesystem::path& folder)
    : m_Wave(PluginLibrary::Open(folder / kWavePluginFile)), m_Shaders(PluginLibrary::Open(folder / kShaderPluginFile)) {
    if (m_Wave) m_CreateSoundDecoder = m_Wave->Find<CreateSoundStreamDecoderFn>(kCreateSoundStreamDecoderExport);
    if (m_Shaders) m_GetModelShaderBuffer = m_Shaders->Find<GetModelShaderBufferFn>(kGetModelShaderBufferExport);
}

PluginHost& PluginHost::Default() {
    // Built at the first call, once even with several threads.
    static PluginHost host(Platform::GetExecutableDir());
    return host;
}

SoundDecoderPtr PluginHost::CreateSoundDecoder() const {
    if (m_CreateSoundDecoder == nullptr) return nullptr;
    // The deleter shares ownership of the library, so the decoder's code stays loaded even if the
    // host goes first.
    return SoundDecoderPtr(m_CreateSoundDecoder(), SoundDecoderRelease(m_Wave));
}

bool PluginHost::GetModelShader(const u8 flags[kModelShaderFlagCount], std::string& vertex, std::string& fragment) const {
    if (m_GetModelShaderBuffer == nullptr || flags == nullptr) return false;
    std::lock_guard lock(ShaderBufferMutex());
    void* buffer = nullptr;
    u32 size = 0;
    if (!m_GetModelShaderBuffer(flags, &buffer, &size)) return false;
    if (buffer == nullptr || size > kModelShaderBufferSize) return false;
    return SplitShaderStages(static_cast<const char*>(buffer), size, vertex, fragment);
}

bool GetModelShader(const u8 flags[kModelShaderFlagCount], std::string& vertex, std::string& fragment) {
    return PluginHost::Default().GetModelShader(flags, vertex, fragment);
}

// A match inside a line is passed over: only one at the start of the text or right after a newline
// counts. The separator goes to neither stage, and both outputs stay untouched when none is found.
bool SplitShaderStages(const char* text, u32 size, std::string& vertex, std::string& fragment) {
    const std::string_view shader(text, size);
    const std::string_view separator = kModelShaderStageSeparator;
    // The separator is a line of its own.
    std::size_t at = shader.find(separator);
    while (at != std::string_view::npos && at != 0 && shader[at - 1] != '\n') at = shader.find(separator, at + 1);
    if (at == std::string_view::npos) return false;
    vertex.assign(shader.substr(0, at));
    fragment.assign(shader.substr(at + separator.size()));
    return true;
}

}  // namespace Engine::Plugin
