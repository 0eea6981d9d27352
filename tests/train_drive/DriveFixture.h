#pragma once
// What the drive tests stand on: an application on a headless core with both players' pads,
// whose file access mounts "Vant_Data" under a fresh temporary folder holding a formation file
// written with the formation writer; a game manager created on it with the race's trains,
// their states, the pad sampler, the CPU driver and the train sound manager; and a course of
// one rail under every head car, whose flags the test chooses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "FormationWriter.h"
#include "support/FatalCatcher.h"
#include "vant/cVant_Mgr.h"

class DriveTestApp : public CApplication {
public:
    explicit DriveTestApp(const std::string& dataFolder);
    // One frame: the core's step, then both pads take their snapshot.
    void StepFrame();
    void SetKey(s32 player, s32 keyCode, bool down);
    // Hands the application a resource loader, which it then owns.
    void SetResourceManager(CResourceManager* loader) { m_pResourceManager = loader; }
};

// Keys of the default key maps: power, service brake and emergency brake of players 0 and 1.
constexpr s32 kKeyPower[2] = {0x2C, 0x33};
constexpr s32 kKeyBrake[2] = {0x2D, 0x34};
constexpr s32 kKeyEmergency[2] = {0x2E, 0x35};

// The six-car formation of the drive table: notches 40/70/100/120/130 km/h with values
// 1010/989/974/956/933 over base 1000 and slope 40, acceleration 0.03 full and 0.015 empty,
// gauge 50, brakes 0.005 / 0.012 / 0.02, drags 0.01, derailed floor 40 km/h.
formation::Formation SixCarFormation();

class DriveFixture : public ::testing::Test {
protected:
    DriveFixture();
    ~DriveFixture() override;

    // Writes the formation file, creates the manager and builds a race of one train per entry
    // of `formations` (train i uses formation i), the first `players` of them human. Every
    // train gets its formation's full gauge and pressure; every head car stands on rail 0 of a
    // course of `rails` rails.
    void BuildRace(const std::vector<formation::Formation>& formations, s32 players, s32 rails = 1);
    void BuildOneTrain() { BuildRace({SixCarFormation()}, 1); }

    cTrainState* State(s32 train = 0) { return manager->GetTrainState(train); }
    void SetRailFlags(u32 flags) { manager->GetMapData()->SetRailFlags(0, flags); }
    cFormationInfo* Info(s32 train = 0) { return manager->GetFormationInfo(train); }

    std::string m_Root;
    std::unique_ptr<DriveTestApp> app;
    std::unique_ptr<cVant_Mgr> manager;
    ScopedFatalThrow fatal;
};
