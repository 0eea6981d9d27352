#pragma once
// The real application inside the test process on the headless engine, over the generated data
// folders and an opening script of the test's own ("Comic999.bin": wait for decide, notify,
// end). The demo race is built in the game manager as the game loading scene builds it, and
// the title is put in the top menu's place as that scene puts it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Application.h"
#include "support/FatalCatcher.h"

class CSceneVant_Title;

enum : s32 { kKeyZ = 0x2C };

class TitleApp : public CApplication {
public:
    ~TitleApp() override;
    bool Start() { return StartUp(); }
    bool Frame() { return RunOneFrame(); }
    CSceneBase* Root() { return m_pSceneRoot; }
    Engine::ICore* Core() { return m_pCore; }
    bool WaitIdle() {
        WaitForIdleLoader();
        return true;
    }
};

class TitleTest : public testing::Test {
public:
    TitleTest();
    ~TitleTest() override;
    void SetUp() override;

    // Starts the application, prepares the demo race and hands the root over to a title.
    void StartTitle();
    void Frame();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Tap(s32 key);
    bool RunUntil(const std::function<bool()>& done, int limit = 600);
    CSceneVant_Title* Title();
    CSceneBase* Find(s32 id);
    // Full-screen covers the screen controller drew in the last frame (their alpha), -1 none.
    s32 LastCoverAlpha();

    std::string m_Root;
    std::string m_Previous;
    std::unique_ptr<TitleApp> m_pApp;
    ScopedFatalThrow m_Fatal;
};
