#pragma once
// The background loader: the program's one worker thread. Any code hands it load requests
// (cResRequest) with Push; the thread carries them out in batches, in the order they were
// pushed, writes each created engine object through the request's out pointer and deletes the
// request. While a batch waits or runs the loader is busy; scenes and the "Now Loading"
// overlay poll that. The application builds exactly one during start-up and destroys it
// late in shut-down, once the loader is idle.
#include "Engine/Engine.h"

class cGlobalAccess;
class cResRequest;
class cVant_Mgr;

class CResourceManager {
public:
    enum : s32 { kListCount = 2, kLoaderCpu = 2, kIdleWaitMs = 250, kStopPollMs = 100 };

    // Prints "BOOT ResourceManager". The thread starts only with Start, once the object (and any
    // class built on it) is complete: a thread started here would call into a half-built object.
    CResourceManager(Engine::ICore* core, Engine::IFileAccess* fileAccess, Engine::IGraphicsDevice* device,
                     Engine::IRenderer* renderer, cGlobalAccess* globalAccess);
    // Stops the thread if Stop has not already done so.
    virtual ~CResourceManager();
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    // Starts the loader thread; called once, right after construction.
    void Start();
    // Signals the stop and waits for the thread to finish (polled every 100 ms); requests still
    // queued are deleted without their work. The owner calls it before deleting the manager, so
    // the thread has ended before any part of the object is destroyed. A second call does nothing.
    void Stop();

    // Hands a request over; the caller keeps only its out pointer. Callable from the main
    // thread and from the loader thread itself (the request then joins a later batch).
    // After the stop was signalled the request is deleted at once.
    virtual void Push(cResRequest* request);
    // 1 while requests wait or a batch is being carried out, else 0.
    virtual s32 IsBusy();
    virtual s32 IsLoading();
    // 1 once Stop has signalled the stop: from then on Push drops its requests.
    s32 IsStopping() { return m_StopEvent.Wait(0) ? 1 : 0; }
    // The loader loop, on the loader thread.
    virtual void ThreadMain();

    static void ThreadEntry(void* manager);

private:
    // Takes the list that Push has been filling and points Push at the other one.
    cResRequest* TakeBatch(s32* batchList);
    void RunBatch(cResRequest* head);
    void FinishBatch(s32 batchList);
    void DropQueued();
    void Execute(cResRequest* request);
    void LoadDialogText(cResRequest* request);
    void BrowseFolder(cResRequest* request);
    [[noreturn]] void StopOnInvalidKind();
    [[noreturn]] static void StopOnMissingFile(const cResRequest* request);

    Engine::ICore* m_pCore;
    Engine::IGraphicsDevice* m_pDevice;
    Engine::IFileAccess* m_pFileAccess;
    Engine::IRenderer* m_pRenderer;
    cGlobalAccess* m_pGlobalAccess;
    cVant_Mgr* m_pGameMgr;
    Engine::Thread::CThread m_Thread;
    Engine::Thread::CCriticalSection m_Lock;
    Engine::Thread::CEvent m_StopEvent;
    // Set by Push so that an idle loader starts at once instead of at the end of its 250 ms wait.
    Engine::Thread::CEvent m_WakeEvent;
    cResRequest* m_pList[kListCount];
    s32 m_nPushIndex;
    bool m_bStarted;
    bool m_bStopped;
};
