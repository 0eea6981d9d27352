#pragma once
// The engine's side of its plug-ins: loads "Wave.ssp" and "shaderpack.ssp" from one folder
// (the program's own, or one a test names), resolves their exports and hands out what they make.
#include <filesystem>
#include <memory>
#include <string>

#include "Engine/ShaderPlugin.h"
#include "Engine/SoundDecoder.h"
#include "plugin/PluginLibrary.h"

namespace Engine::Plugin {

inline constexpr char kWavePluginFile[] = "Wave.ssp";
inline constexpr char kShaderPluginFile[] = "shaderpack.ssp";

// Ends a plug-in's decoder with its Release and keeps the library that made it loaded until then.
class SoundDecoderRelease {
public:
    SoundDecoderRelease() = default;
    explicit SoundDecoderRelease(std::shared_ptr<const PluginLibrary> library) : m_Library(std::move(library)) {}
    void operator()(ISoundStreamDecoder* decoder) const {
        if (decoder != nullptr) decoder->Release();
    }

private:
    std::shared_ptr<const PluginLibrary> m_Library;
};
using SoundDecoderPtr = std::unique_ptr<ISoundStreamDecoder, SoundDecoderRelease>;

class PluginHost {
public:
    // Loads whichever of the plug-ins the folder holds; a missing one only disables its service.
    explicit PluginHost(const std::filesystem::path& folder);
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // The host of the plug-ins beside the running program, loaded at its first use.
    static PluginHost& Default();

    bool HasSoundDecoder() const { return m_CreateSoundDecoder != nullptr; }
    bool HasModelShaders() const { return m_GetModelShaderBuffer != nullptr; }

    // A new wave decoder; null when "Wave.ssp" is missing or could not make one.
    SoundDecoderPtr CreateSoundDecoder() const;

    // The model shader of seven material flag bytes, split into its two stages and copied out
    // of the plug-in's shared buffer at once. False when the plug-in is missing or fails.
    bool GetModelShader(const u8 flags[kModelShaderFlagCount], std::string& vertex, std::string& fragment) const;

private:
    std::shared_ptr<PluginLibrary> m_Wave;
    std::shared_ptr<PluginLibrary> m_Shaders;
    CreateSoundStreamDecoderFn m_CreateSoundDecoder = nullptr;
    GetModelShaderBufferFn m_GetModelShaderBuffer = nullptr;
};

// The model shader of the flags from the plug-ins beside the program (see PluginHost).
bool GetModelShader(const u8 flags[kModelShaderFlagCount], std::string& vertex, std::string& fragment);

// Splits a decoded shader at its stage separator; false when the separator is missing.
bool SplitShaderStages(const char* text, u32 size, std::string& vertex, std::string& fragment);

}  // namespace Engine::Plugin
