#pragma once
// What the battle tests stand on: an application as start-up leaves it on a headless core with
// the real renderer, loader thread and game manager, over a fresh data folder that holds the
// battle's files, made here: the battle font, the field model with its two position bones, the
// party train with its weapon bones, two weapons and the enemy (anime files whose attack
// patterns carry the hit and end commands), the focus-lines picture and a formation file.
// The music is left out: a piece that does not load keeps its player silent.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BattleData.h"
#include "Application.h"
#include "Rpg/cRpgMgr.h"
#include "support/FatalCatcher.h"

// Keys of player 0 (the game's default map): decide Z, cancel X and the arrows.
enum : s32 { kKeyDecide = 0x2C, kKeyCancel = 0x2D, kKeyUp = 0xC8, kKeyDown = 0xD0, kKeyLeft = 0xCB, kKeyRight = 0xCD };


// Draws from a fixed list, then repeats the last value; records every range asked for.
class ScriptedRandom : public cRpgRandom {
public:
    // Values in 0..1: the draw is lo + (hi - lo) × value.
    explicit ScriptedRandom(std::vector<f32> values) : m_Values(std::move(values)) {}
    f32 GetFloat(f32 lo, f32 hi) override;
    std::vector<std::pair<f32, f32>> ranges;

private:
    std::vector<f32> m_Values;
    size_t m_nNext = 0;
};

class BattleTestApp : public CApplication {
public:
    explicit BattleTestApp(const std::string& dataFolder);
    ~BattleTestApp() override;
    Engine::ICore* Core() { return m_pCore; }
    // The inputs take their snapshot of the frame.
    void StepInput();
};

// A parent for the battle scene, and the top menu that replaces it (a stand-in with the top
// menu's id).
class BattleFixture : public ::testing::Test {
protected:
    BattleFixture();
    ~BattleFixture() override;

    // Writes every battle file; `anime` replaces the anime files, `fieldBones` the field's bones.
    void WriteData(const BattleAnimeFiles& anime = DefaultBattleAnime(),
                   const std::vector<std::string>& fieldBones = {"P_POS00", "E_POS00"},
                   const std::vector<std::string>& trainBones = {"MAIN_W", "SUB_W"});
    void StartApp();
    // Builds the battle scene under the parent (the loading scene's part).
    void StartBattleScene();
    // One frame of the program: input, logic pass, the three draw passes, the fade.
    void Frame();
    // Frames until `done` holds or `limit` frames have run; true when it held.
    bool RunUntil(const std::function<bool()>& done, s32 limit = 600);
    // Holds a key for one frame and lets it go in the next.
    void Tap(s32 key);
    void WaitForLoader();

    cRpgMgr* Battle();
    s32 ProcState();
    // The scene id of the parent's first child (8 battle, 9 the top menu).
    s32 CurrentSceneId();

    std::string m_Root;
    std::unique_ptr<BattleTestApp> m_pApp;
    CSceneBase* m_pParent = nullptr;
    ScopedFatalThrow m_Fatal;
};

// The message of the fatal assertion that `f` stops with ("" when it does not).
std::string FatalOf(const std::function<void()>& f);
