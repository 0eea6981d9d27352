#pragma once
// What every backend's core shares: the file access it was handed (also seen by the renderer
// and its loads through a slot), the sound mixer and the sound factories, the mouse snapshot and
// the end request. A backend adds its window (or none), clock, input devices and drawing.
#include <memory>
#include <string>

#include "RefCounted.h"
#include "audio/Mixer.h"
#include "file/FileAccessSlot.h"
#include "input/KeyMessages.h"
#include "input/MouseInput.h"
#include "Engine/ICore.h"

namespace Engine {

class CoreBase : public RefCounted<ICore> {
public:
    void SetCoreFlag(s32 flag) override;
    IFileAccess* CreateFileAccess() override;
    void SetFileAccess(IFileAccess* access) override;
    s32 GetCoreValue() override;
    ISoundEffect* CreateSoundEffect(const char* file, s32 channels, s32 flags) override;
    IAudioStream* CreateAudioStream(const char* file, s32 flags, const char* decoder) override;
    IMouseInput* GetMouse() override { return m_pMouse; }
    bool PopKeyMessage(KeyMessage* message) override { return m_KeyMessages.Pop(message); }

    bool IsQuitRequested() const { return m_bQuit; }

protected:
    explicit CoreBase(std::string dataFolder);
    ~CoreBase() override;

    // Drops the file access (the renderer's slot too); backends call it before tearing down
    // what still reads files.
    void ReleaseFileAccess();

    std::string m_DataFolder;
    MouseInput* m_pMouse;
    KeyMessageQueue m_KeyMessages;
    IFileAccess* m_pFileAccess = nullptr;
    // The file access as the renderer and its loads see it (they may outlive the core).
    std::shared_ptr<FileAccessSlot> m_pFileSlot = std::make_shared<FileAccessSlot>();
    // Shared with every sound, so a sound released after the core still finds its mixer.
    std::shared_ptr<Audio::Mixer> m_pMixer = std::make_shared<Audio::Mixer>();
    bool m_bQuit = false;
};

}  // namespace Engine
