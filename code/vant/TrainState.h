#pragma once
// What a race knows of one running train: its flags, notches, brakes, speed, gauges, the CPU
// driver's behaviour block and its two car arrays. The game manager owns one per train; the
// drive model, the CPU driver, the formations and the story scripts work on it.
#include "Engine/Types.h"
#include "Tween.h"
#include "vant/CarState.h"
#include "vant/TrainFlags.h"

enum : u32 {
    kCpuFlagPacing = 0x1,  // the CPU train paces itself against train 0
};

enum : s32 {
    kCpuParamCount = 8,  // near, far, upper km/h, lower km/h, then four carried but unread
};

// How a CPU train paces itself, set by the course's event triggers and the story scripts.
struct cCpuBehaviour {
    u32 m_Flags;
    s32 m_Mode;  // 1..5
    f32 m_Param[kCpuParamCount];
    f32 m_DecisionTimer;  // time units left until the next decision
    f32 m_Spare;          // written by Reset and Set, read by nothing

    // Flags, mode, parameters and the timer all 0.
    void Reset();
    // A new mode and parameters; flags and decision timer stay, so the behaviour takes effect
    // at the next decision.
    void Set(s32 mode, const f32 params[kCpuParamCount]);
    void SetFlag(u32 bits, bool on) { m_Flags = on ? (m_Flags | bits) : (m_Flags & ~bits); }
    bool TestFlag(u32 bits) const { return (m_Flags & bits) != 0; }
};

// The driving state of one train. Copies (the CPU driver's last decision, the replay's
// snapshots) share the car arrays: destroying a state never frees them, only FreeRailPos and
// FreeCarStates do, and only the manager and the replay call those on the states they own.
class cTrainState {
public:
    cTrainState();

    // The start values of a race; the car arrays are forgotten, not freed (their owner frees
    // them first), and the derailed-car count is left to the status pass.
    void Reset();
    // Both car arrays of `count` cars with their start values; arrays already there are fatal.
    void CreateCars(s32 count);
    void FreeRailPos();
    void FreeCarStates();
    // Car 0..m_CarCount-1; any other index is fatal.
    cCarState* GetCarState(s32 car);
    cCarRailPos* GetCarRailPos(s32 car);
    // The last car's snapshot; fatal without cars.
    cCarRailPos* GetLastCarRailPos();

    bool TestFlag(u32 bits) const { return (m_Flags & bits) != 0; }
    void SetFlag(u32 bits, bool on) { m_Flags = on ? (m_Flags | bits) : (m_Flags & ~bits); }
    void SetCpuFlag(u32 bits, bool on) { m_Cpu.SetFlag(bits, on); }
    void SetCpuBehaviour(s32 mode, const f32 params[kCpuParamCount]) { m_Cpu.Set(mode, params); }
    // At the race start: the formation's full gauge and pressure and the train's driver.
    void SetStartValues(f32 powerGauge, f32 brakePressure, s32 driveKind);

    // The speed factor: the cars' mean running factor, kept within 0.5 .. 2.0.
    void UpdateSpeedFactor();
    // A contact hands the train a new speed and factor; its running distance then eases back
    // from 0.9 (slow) or 1.1 (fast) to normal over 60 time units.
    void SetContactSlow(f32 speed, f32 speedFactor);
    void SetContactFast(f32 speed, f32 speedFactor);
    void UpdateContactFactor(f32 dt) { m_ContactFactor.Update(dt); }
    void ClearDerailCount() { m_DerailedCars = 0; }
    void AddDerailCount() { ++m_DerailedCars; }

    u32 m_Flags;
    s32 m_DriveKind;  // 0 human (pads), 2 CPU driver
    s8 m_Notch;
    s8 m_PlayNotch;
    s8 m_BrakeNotch;  // 0 released, 4 service, 5 emergency
    f32 m_BrakeTime;
    f32 m_LastBrakeTime;
    cTween m_ContactFactor;
    f32 m_Speed;        // internal units per time unit
    f32 m_SpeedFactor;  // the cars' mean running factor
    f32 m_PowerGauge;
    f32 m_BrakePressure;
    u8 m_CompressorLatch;
    s32 m_CarCount;
    cCpuBehaviour m_Cpu;
    s32 m_DerailedCars;
    cTween m_TailLampLevel;
    cCarRailPos* m_pCarRailPos;
    cCarState* m_pCarStates;

private:
    void SetContact(f32 speed, f32 speedFactor, f32 from);
};
