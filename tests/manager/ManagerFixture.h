#pragma once
// What the game manager tests stand on: an application on a headless core whose file access
// mounts a folder "Vant_Data" under a fresh temporary folder, so a test can put the formation
// file there (written with the formation writer) and build a game manager on it.
#include <gmock/gmock.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "FormationWriter.h"
#include "support/FatalCatcher.h"
#include "vant/cVant_Mgr.h"

class ManagerTestApp : public CApplication {
public:
    // `dataFolder` holds the pack folders; "Vant_Data" is mounted when it exists.
    explicit ManagerTestApp(const std::string& dataFolder);
};

class ManagerFixture : public ::testing::Test {
protected:
    ManagerFixture();
    ~ManagerFixture() override;

    // Puts `bytes` as "Vant/train_data.bin" in the mounted folder.
    void PutFormationFile(const std::vector<std::uint8_t>& bytes);
    void PutFormations(const std::vector<formation::Formation>& formations) {
        PutFormationFile(formation::Encode(formations));
    }
    // A manager that has run Create on the current file.
    std::unique_ptr<cVant_Mgr> CreateManager();
    // The message of the fatal assertion that Create stops with ("" when it does not).
    std::string CreateFails();
    // Creates the manager on one formation and returns its record 0.
    cFormationInfo* LoadOne(const formation::Formation& f);

    std::string m_Root;
    std::unique_ptr<ManagerTestApp> m_pApp;
    std::unique_ptr<cVant_Mgr> m_pManager;
    ScopedFatalThrow m_Fatal;
};

// A formation with every list filled, for spot checks.
formation::Formation FullFormation();

class MockModel : public Engine::IModelData {
public:
    MOCK_METHOD(s32, Release, (), (override));
    MOCK_METHOD(s32, AddRef, (), (override));
};

class MockStream : public Engine::IAudioStream {
public:
    MOCK_METHOD(s32, Release, (), (override));
    MOCK_METHOD(s32, AddRef, (), (override));
    MOCK_METHOD(void, PlayBlocks, (const cStreamBlock* blocks, s32 count), (override));
    MOCK_METHOD(void, SetBlocks, (const cStreamBlock* blocks, s32 count), (override));
    MOCK_METHOD(void, JumpToBlock, (s32 index), (override));
    MOCK_METHOD(void, Play, (s32 value), (override));
    MOCK_METHOD(void, PlayAlt, (s32 value), (override));
    MOCK_METHOD(void, Stop, (), (override));
    MOCK_METHOD(void, SetVolume, (f32 volume), (override));
    MOCK_METHOD(s32, IsPlaying, (), (override));
};
