/*
 * Carries out load requests on one worker thread, fed through two linked lists. Push appends to
 * the list that m_nPushIndex selects; the loader flips that index under m_Lock, works through the
 * list it took without holding the lock, and clears that list's head under the lock when done.
 * Loading therefore never blocks a Push for longer than a few pointer steps. Stop lets the running
 * batch finish, after which whatever is still queued is deleted unexecuted.
 */
#include "Core/CResourceManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Core/Assert.h"
#include "Core/cResRequest.h"
#include "GlobalAccess.h"
#include "Platform/Dialogs.h"
#include "Platform/Time.h"
#include "vant/cVant_Mgr.h"

namespace {

constexpr s32 kDialogTextSize = 4096;
constexpr s32 kStatusDone = 100;
constexpr s32 kBrowseChosen = 1;
constexpr s32 kBrowseCancelled = 2;
constexpr s32 kBrowseTextSize = 256;
constexpr UINT kBrowseFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS | BIF_BROWSEFORCOMPUTER;
constexpr int kInvalidKindExitStatus = 3;

// The folder browser's callback: once it is up, select the path handed in as its data.
int BrowseCallback(HWND window, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED && data != 0) {
        // The 1 tells the browser that data is a path string and not an item list.
        SendMessageA(window, BFFM_SETSELECTIONA, 1, data);
    }
    return 0;
}

void DeleteList(cResRequest* head) {
    while (head) {
        cResRequest* next = head->m_pNext;
        delete head;
        head = next;
    }
}

}  // namespace

CResourceManager::CResourceManager(Engine::ICore* core, Engine::IFileAccess* fileAccess,
                                   Engine::IGraphicsDevice* device, Engine::IRenderer* renderer,
                                   cGlobalAccess* globalAccess)
    : m_pCore(core),
      m_pDevice(device),
      m_pFileAccess(fileAccess),
      m_pRenderer(renderer),
      m_pGlobalAccess(globalAccess),
      m_pGameMgr(nullptr),
      m_Thread(),
      m_Lock(),
      m_StopEvent(0, 1),
      m_WakeEvent(0, 0),
      m_pList{},
      m_nPushIndex(0),
      m_bStarted(false),
      m_bStopped(false) {
    std::printf("BOOT ResourceManager\n");
}

CResourceManager::~CResourceManager() { Stop(); }

void CResourceManager::Start() {
    // One start per object: a second call is ignored, and so is a start after Stop.
    if (m_bStarted || m_bStopped) return;
    m_bStarted = true;
    m_Thread.Start(&CResourceManager::ThreadEntry, this);
}

void CResourceManager::Stop() {
    if (m_bStopped) return;
    m_bStopped = true;
    std::printf("ABORT CResourceManager\n");
    // The stop is signalled before the wake: a loader woken first could find no stop yet and go
    // back to its idle wait. Push, ThreadMain and IsStopping all rely on this one signal, so the
    // event has to stay set.
    m_StopEvent.Signal(0);
    m_WakeEvent.Signal(0);  // an idle loader sees the stop now rather than after its wait
    // The loader tests the stop between batches, so this wait can last as long as the loads of the
    // batch in progress.
    while (m_Thread.IsFinished() == 0) {
        Sleep(kStopPollMs);
    }
    // A manager that never started has no thread to drop its queue.
    if (!m_bStarted) DropQueued();
    std::printf("EXIT ResourceManager\n");
}

void CResourceManager::ThreadEntry(void* manager) {
    Engine::System::SetThreadCPUNo(kLoaderCpu);
    static_cast<CResourceManager*>(manager)->ThreadMain();
}

void CResourceManager::Push(cResRequest* request) {
    // Push owns the request from here on, so a refused one is deleted and its out pointer is never
    // written.
    if (m_StopEvent.Wait(0)) {
        delete request;
        return;
    }
    // Fetched on the first push, as the constructor leaves it null. Execute calls the game manager
    // without a null test and relies on this having run before a request is queued.
    if (!m_pGameMgr) {
        m_pGameMgr = cGlobalAccess::GetGameManager();
        VANT_ASSERT(m_pGameMgr != nullptr, "ポインタがNULLです");
    }
    {
        Engine::Thread::CLock lock(m_Lock);
        request->m_pNext = nullptr;
        // Walks the links themselves and not the requests, so an empty list needs no special case:
        // link then still points at the head slot, and the same assignment fills it.
        cResRequest** link = &m_pList[m_nPushIndex];
        while (*link) {
            link = &(*link)->m_pNext;
        }
        *link = request;
        // Printed while the lock is held: once it is released the loader may take the request and
        // delete it.
        std::printf("CResourceManager : PUSH [%s]\n", request->m_szFile);
    }
    // Comes after the append so that a woken loader finds the request. A missed wake costs at most
    // the 250 ms idle wait.
    m_WakeEvent.Signal(0);
}

s32 CResourceManager::IsBusy() {
    Engine::Thread::CLock lock(m_Lock);
    // One list may be waiting while the other is being carried out, so both heads count.
    return (m_pList[0] || m_pList[1]) ? 1 : 0;
}

s32 CResourceManager::IsLoading() { return IsBusy(); }

void CResourceManager::ThreadMain() {
    while (!m_StopEvent.Wait(0)) {
        s32 batchList = 0;
        cResRequest* head = TakeBatch(&batchList);
        if (!head) {
            // Ends early when a request is pushed; with nothing pushed this is the 250 ms idle poll.
            m_WakeEvent.Wait(kIdleWaitMs);
            continue;
        }
        RunBatch(head);
        FinishBatch(batchList);
    }
    DropQueued();
}

cResRequest* CResourceManager::TakeBatch(s32* batchList) {
    Engine::Thread::CLock lock(m_Lock);
    *batchList = m_nPushIndex;
    // With index 0 the loader takes list 0 and Push moves to list 1; the next call takes list 1
    // and Push returns to list 0. The list Push moves to is empty, because it was either cleared
    // by FinishBatch or found empty when last taken.
    m_nPushIndex = 1 - m_nPushIndex;
    return m_pList[*batchList];
}

void CResourceManager::RunBatch(cResRequest* head) {
    // The batch's head stays set until FinishBatch so that IsBusy reports 1 throughout;
    // Push only ever links into the other list.
    while (head) {
        // Set anew for each request, whatever its kind, so that one request's options do not carry
        // over to the next load.
        m_pRenderer->SetTextureLoadOptions(&head->m_RenderParam);
        Execute(head);
        cResRequest* next = head->m_pNext;
        delete head;
        head = next;
    }
}

void CResourceManager::FinishBatch(s32 batchList) {
    // Under the lock: whoever sees IsBusy return 0 also sees every result of the batch.
    Engine::Thread::CLock lock(m_Lock);
    // RunBatch has already deleted the requests, so until this line the head is a stale pointer
    // that other code may test for null but must not follow.
    m_pList[batchList] = nullptr;
}

void CResourceManager::DropQueued() {
    for (s32 i = 0; i < kListCount; ++i) {
        cResRequest* head = nullptr;
        {
            // The list is detached under the lock and deleted outside it, which keeps the lock
            // short.
            Engine::Thread::CLock lock(m_Lock);
            head = m_pList[i];
            m_pList[i] = nullptr;
        }
        DeleteList(head);
    }
}

void CResourceManager::Execute(cResRequest* request) {
    const s32 kind = request->m_nKind;
    if (kind < cResRequest::kKindTexture || kind > cResRequest::kKindFolderBrowser) {
        StopOnInvalidKind();
    }
    // The loads below get just a file name, so the request's folder is made current first. Kinds 6
    // and 8 do nothing and a comic release only passes on a number, so they leave the current
    // folder alone.
    if (kind != 6 && kind != 8 && kind != cResRequest::kKindComicRelease) {
        m_pFileAccess->SetCurrentFolder(request->m_szFolder);
    }
    const char* file = request->m_szFile;
    switch (kind) {
        case cResRequest::kKindTexture: {
            Engine::ITexture* texture = m_pRenderer->LoadTexture(file);
            if (!texture) StopOnMissingFile(request);
            cResRequest::Store(request->m_ppTexture, texture);
            break;
        }
        case cResRequest::kKindModel: {
            Engine::IModelData* model = m_pRenderer->LoadModel(file);
            if (!model) StopOnMissingFile(request);
            cResRequest::Store(request->m_ppModel, model);
            break;
        }
        case cResRequest::kKindSound:
            cResRequest::Store(request->m_ppSound, m_pCore->CreateSoundEffect(file, request->m_nArgs[0], 0));
            break;
        case cResRequest::kKindStream:
            cResRequest::Store(request->m_ppStream, m_pCore->CreateAudioStream(file, 1, "OggVorbis"));
            break;
        case cResRequest::kKindResource: {
            Engine::IEngineObject* resource = m_pRenderer->LoadResourceFile(file);
            if (request->m_ppResource) cResRequest::Store(request->m_ppResource, resource);
            break;
        }
        case cResRequest::kKindDialogText:
            LoadDialogText(request);
            break;
        case cResRequest::kKindStatus:
            // Requests run in push order, so a status of 100 also tells the requester that
            // everything pushed before this one has been carried out.
            if (request->m_pStatus) *request->m_pStatus = kStatusDone;
            break;
        case cResRequest::kKindCourseComics:
            m_pGameMgr->LoadCourseComics();
            break;
        case cResRequest::kKindStoryComic:
            m_pGameMgr->LoadStoryComic();
            break;
        case cResRequest::kKindComicRelease:
            m_pGameMgr->ReleaseComicScript(request->m_nArgs[0]);
            break;
        case cResRequest::kKindFolderBrowser:
            BrowseFolder(request);
            break;
        default:  // 6 and 8: nothing to do
            break;
    }
}

// The stop names the file, so that a missing or broken picture or model is found at once.
void CResourceManager::StopOnMissingFile(const cResRequest* request) {
    ::Assert::FailFile(request->m_szFolder, request->m_szFile, __LINE__, __FILE__);
}

void CResourceManager::LoadDialogText(cResRequest* request) {
    // A missing target or a failed open is only logged here and the loader goes on, whereas a
    // missing texture or model stops the program.
    if (!request->m_pDLG_STR) {
        std::printf("                 : -> %s\n", "m_pDLG_STR:NULL");
        return;
    }
    Engine::IFileReader* reader = m_pFileAccess->OpenFile(request->m_szFile);
    if (!reader) {
        std::printf("                 : -> %s\n", "OpenFailed");
        return;
    }
    // Read and dropped: no requester says how large its text buffer is, so nothing is copied.
    char text[kDialogTextSize] = {};
    const u32 size = reader->GetSize();
    // Reads at most the buffer: 300 bytes of a 300-byte file, 4096 of a 10000-byte one. Comparing
    // as u32 keeps a very large size from turning negative.
    reader->Read(text, size < u32(kDialogTextSize) ? size : u32(kDialogTextSize));
    reader->Release();
}

// Runs on the loader thread, so requests behind this one wait, and IsBusy stays 1, until the user
// closes the dialog.
void CResourceManager::BrowseFolder(cResRequest* request) {
    char selection[kBrowseTextSize] = {};
    BROWSEINFOA browse = {};
    browse.hwndOwner = static_cast<HWND>(m_pCore->GetWindowHandle());
    browse.pidlRoot = nullptr;
    browse.lpszTitle = "ルートフォルダ設定";
    browse.ulFlags = kBrowseFlags;
    browse.lpfn = &BrowseCallback;
    browse.lParam = reinterpret_cast<LPARAM>(selection);
    // Stays cancelled (2) when the dialog is dismissed, when there is no path buffer, or when the
    // item has no file system path. It becomes 1 only once the path has been written, and is
    // handed out last.
    s32 status = kBrowseCancelled;
    if (PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&browse)) {
        if (request->m_pPathOut && SHGetPathFromIDListA(item, request->m_pPathOut)) {
            status = kBrowseChosen;
        }
    }
    if (request->m_pStatus) *request->m_pStatus = status;
}

void CResourceManager::StopOnInvalidKind() {
    // Stops like a fatal assertion, without the box.
    std::printf("ERROR : CResouceManager Invalid Data Type\n");
    std::fflush(stdout);
    std::fprintf(stderr, "ASSERT : %4d, %s\n", __LINE__, __FILE__);
    std::fflush(stderr);
    // The same status, 3, as a failed assertion. _Exit skips destructors, so nothing is torn down
    // from the loader thread.
    std::_Exit(kInvalidKindExitStatus);
}
