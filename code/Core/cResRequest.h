#pragma once
// One load request for the background loader (CResourceManager). The requester builds it with
// `new`, naming a folder, a file and the address of its own pointer that is to receive the
// created engine object, and hands it over with CResourceManager::Push; from then on the loader
// owns the request and deletes it once it has been carried out.
//
// The requester's pointer reads null from the moment the request is built until the loader has
// written the result. The loader thread writes it once, atomically; code on the main thread that
// polls such a pointer while the loader may still be working reads it with cResRequest::Loaded.
// Code that first waits for CResourceManager::IsBusy to return 0 may read it directly.
#include <atomic>

#include "Engine/Engine.h"

class cResRequest {
public:
    enum : s32 {
        kKindTexture = 1,
        kKindModel = 2,
        kKindSound = 3,
        kKindStream = 4,
        kKindResource = 5,
        kKindDialogText = 7,
        kKindStatus = 9,
        kKindCourseComics = 10,
        kKindStoryComic = 11,
        kKindComicRelease = 12,
        kKindFolderBrowser = 13,
    };
    enum : s32 { kNameSize = 260, kArgCount = 4 };

    // Texture (kind 1) with the caller's render setting, or the default one.
    cResRequest(const char* folder, const char* file, const cRenderParam& param, Engine::ITexture** out);
    cResRequest(const char* folder, const char* file, Engine::ITexture** out);
    // Model (kind 2).
    cResRequest(const char* folder, const char* file, const cRenderParam& param, Engine::IModelData** out);
    // Sound effect (kind 3) on `channels` channels; with a render setting and no count it has
    // one channel (a cut-in voice plays on channel 0 only).
    cResRequest(const char* folder, const char* file, Engine::ISoundEffect** out, s32 channels);
    cResRequest(const char* folder, const char* file, const cRenderParam& param, Engine::ISoundEffect** out,
                s32 channels = 1);
    // Streamed sound (kind 4).
    cResRequest(const char* folder, const char* file, Engine::IAudioStream** out);
    cResRequest(const char* folder, const char* file, const cRenderParam& param, Engine::IAudioStream** out);
    // A bare kind (course comics 10, story comic 11), or a kind with four values (comic release
    // 12 with the runner index as its first value); folder and file stay empty.
    explicit cResRequest(s32 kind);
    cResRequest(s32 kind, s32 a, s32 b, s32 c, s32 d);
    ~cResRequest() {}
    cResRequest(const cResRequest&) = delete;
    cResRequest& operator=(const cResRequest&) = delete;

    // The render setting of requests built without one: mode 3, colour 0, 0, 0.
    static cRenderParam DefaultRenderParam();

    // Writes a result the way the loader does: one atomic store that the main thread can poll.
    template <typename T>
    static void Store(T** slot, T* value) {
        std::atomic_ref<T*>(*slot).store(value, std::memory_order_release);
    }
    // Reads a result pointer that the loader may be writing at the same moment; null = not yet.
    template <typename T>
    static T* Loaded(T* const& slot) {
        return std::atomic_ref<T*>(const_cast<T*&>(slot)).load(std::memory_order_acquire);
    }

    cResRequest* m_pNext;
    s32 m_nKind;
    cRenderParam m_RenderParam;
    char m_szFolder[kNameSize];
    char m_szFile[kNameSize];
    // Kind 13: receives the chosen folder (at least 260 characters); set by the requester.
    char* m_pPathOut;
    // Kinds 9 and 13: receives the result code; set by the requester.
    s32* m_pStatus;
    s32 m_nArgs[kArgCount];
    Engine::ITexture** m_ppTexture;
    Engine::IModelData** m_ppModel;
    Engine::IEngineObject** m_ppResource;
    Engine::ISoundEffect** m_ppSound;
    Engine::IAudioStream** m_ppStream;
    // Kind 7: dialog text; set by the requester.
    char* m_pDLG_STR;

private:
    // Every field cleared, the kind, names (cut to 259 characters) and render setting set.
    void Clear(s32 kind, const char* folder, const char* file, const cRenderParam& param);
};
