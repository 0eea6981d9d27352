#pragma once
// Stand-ins the framework tests drive the game code with: a renderer that records what is
// drawn, a sound effect that records how it is played, and an application whose engine
// objects are a headless core with both player inputs.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "Application.h"
#include "Engine/Engine.h"
#include "support/NullRenderer.h"
#include "Engine/Headless.h"

// A renderer that keeps every filled rectangle and blend mode in order. Reference counted for
// real: it deletes itself when the last holder lets go.
class FakeRenderer : public NullRenderer {
public:
    struct Fill {
        Rect2D<f32> rect;
        cArgbColor color;
        s32 blendMode;
    };

    s32 Release() override {
        const s32 left = --m_nRefs;
        if (left == 0) delete this;
        return left;
    }
    s32 AddRef() override { return ++m_nRefs; }
    s32 RefCount() const { return m_nRefs; }

    void SetBlendMode(s32 mode) override { m_nBlendMode = mode; }
    void FillRect(const Rect2D<f32>& rect, cArgbColor color) override { fills.push_back({rect, color, m_nBlendMode}); }

    std::vector<Fill> fills;

private:
    s32 m_nRefs = 1;
    s32 m_nBlendMode = -1;
};

class MockSound : public Engine::ISoundEffect {
public:
    MOCK_METHOD(s32, Release, (), (override));
    MOCK_METHOD(s32, AddRef, (), (override));
    MOCK_METHOD(void, Play, (s32 channel, u8 flag), (override));
    MOCK_METHOD(void, Stop, (s32 channel), (override));
    MOCK_METHOD(s32, IsPlaying, (s32 channel), (override));
    MOCK_METHOD(void, SetChannelValue, (s32 channel, f32 value), (override));
    MOCK_METHOD(void, SetChannelMode, (s32 channel, s32 mode), (override));
    MOCK_METHOD(void, SetVolume, (s32 channel, f32 volume), (override));
};

// DirectInput codes the tests press.
enum : s32 {
    kKeyZ = 0x2C,
    kKeyX = 0x2D,
    kKeyC = 0x2E,
    kKeyComma = 0x33,
    kKeyPeriod = 0x34,
    kKeyUp = 0xC8,
    kKeyDown = 0xD0,
    kKeyLeft = 0xCB,
    kKeyRight = 0xCD,
};

// An application as start-up leaves it, on a headless core: both player inputs with the
// game's key maps, the fade controller on a FakeRenderer, the global access and a registered
// game manager. The start folder is whatever the test sets.
class TestApp : public CApplication {
public:
    explicit TestApp(const Engine::Headless::Options& options = {});

    // One frame: the core's step, then both inputs take their snapshot.
    void StepFrame();
    void SetStartFolder(const std::string& folder);
    // As when the core gives that player no input.
    void RemoveInput(s32 player);
    FakeRenderer* Renderer() { return m_pFake; }
    Engine::ICore* Core() { return m_pCore; }

private:
    FakeRenderer* m_pFake;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_Path; }  // ends with '/'
    std::string File(const std::string& name) const { return m_Path + name; }

private:
    std::string m_Path;
};

std::vector<u8> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<u8>& bytes);
