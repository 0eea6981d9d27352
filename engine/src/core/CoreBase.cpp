/*
 * Keeps one reference to the current file access and mirrors the pointer into the shared slot;
 * sounds are created from whichever access is set at that moment.
 */
#include "CoreBase.h"

#include "audio/SoundFactory.h"
#include "file/FileAccess.h"

namespace Engine {

CoreBase::CoreBase(std::string dataFolder) : m_DataFolder(std::move(dataFolder)), m_pMouse(new MouseInput) {}

CoreBase::~CoreBase() {
    ReleaseFileAccess();
    m_pMouse->Release();
}

void CoreBase::ReleaseFileAccess() {
    // Cleared first, so a load that outlives the core finds null in the slot. Repeated calls are
    // harmless.
    m_pFileSlot->Set(nullptr);
    if (m_pFileAccess) {
        m_pFileAccess->Release();
        m_pFileAccess = nullptr;
    }
}

void CoreBase::SetCoreFlag(s32) {}

IFileAccess* CoreBase::CreateFileAccess() { return new FileAccess(m_DataFolder); }

void CoreBase::SetFileAccess(IFileAccess* access) {
    // Added before the old reference is dropped, so passing the current access again cannot
    // destroy it.
    if (access) {
        access->AddRef();
    }
    if (m_pFileAccess) {
        m_pFileAccess->Release();
    }
    m_pFileAccess = access;
    m_pFileSlot->Set(access);
}

s32 CoreBase::GetCoreValue() {
    // Calling this is itself the end request; nothing here clears it again.
    m_bQuit = true;
    return 1;
}

ISoundEffect* CoreBase::CreateSoundEffect(const char* file, s32 channels, s32) {
    return Audio::CreateSoundEffectFromFile(m_pFileAccess, m_pMixer, file, channels);
}

IAudioStream* CoreBase::CreateAudioStream(const char* file, s32, const char* decoder) {
    return Audio::CreateAudioStreamFromFile(m_pFileAccess, m_pMixer, file, decoder);
}

}  // namespace Engine
