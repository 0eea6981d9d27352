#pragma once
// A headless application for the scene benchmarks: renderer, screen fades, resource loader and
// the game manager over the pack folder "<root>/Vant_Data".
#include <unistd.h>

#include <string>

#include "Application.h"
#include "Core/CResourceManager.h"
#include "Core/ScreenController.h"
#include "Engine/Headless.h"
#include "GlobalAccess.h"
#include "vant/cVant_Mgr.h"

class ResourceBenchApp : public CApplication {
public:
    explicit ResourceBenchApp(const std::string& root) {
        Engine::Headless::Options options;
        options.dataFolder = root;
        m_pCore = Engine::Headless::CreateCore(options);
        m_pFileAccess = m_pCore->CreateFileAccess();
        m_pCore->SetFileAccess(m_pFileAccess);
        m_pFileAccess->MountPack(0, "Vant_Data", "");
        m_pDevice = m_pCore->CreateGraphicsDevice(0);
        m_pRenderer = m_pDevice->CreateRenderer(0, 1);
        m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
        m_pScreenController = new CScreenController(m_pRenderer);
        m_pResourceManager = new CResourceManager(m_pCore, m_pFileAccess, m_pDevice, m_pRenderer, m_pGlobalAccess);
        m_pResourceManager->Start();
        m_pGameManager = new cVant_Mgr(m_pGlobalAccess);
        cGlobalAccess::SetGameManager(m_pGameManager);
        m_pGameManager->Create();
    }
    ~ResourceBenchApp() override {
        delete m_pResourceManager;
        m_pResourceManager = nullptr;
        cGlobalAccess::SetGameManager(nullptr);
    }
    // Waits (up to five seconds) until the loader has nothing queued.
    void WaitIdle() {
        for (s32 i = 0; i < 500 && m_pResourceManager->IsBusy(); ++i) usleep(10000);
    }
};
