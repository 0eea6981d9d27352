/*
 * Holds the driving values of one train, its CPU pacing block and two parallel arrays with one
 * entry per car. A race start runs Reset, then CreateCars and SetStartValues, because Reset zeroes
 * the gauges and drops the array pointers. During the race the cars' running factors are averaged
 * into the train's speed factor, while contacts overwrite speed and factor directly and start a
 * separate easing factor.
 */
#include "vant/TrainState.h"

#include <cstddef>
#include <new>

#include "Core/Assert.h"

namespace {

using Assert::kBadParameter;

// The bounds of a train's speed factor.
constexpr f32 kSpeedFactorMin = 0.5f;
constexpr f32 kSpeedFactorMax = 2.0f;
// A contact's running-distance factor eases back to 1.0 over this many time units.
constexpr f32 kContactEase = 60.0f;

}  // namespace

// ---- CPU behaviour ----

void cCpuBehaviour::Reset() {
    m_Flags = 0;
    m_Mode = 0;
    for (f32& p : m_Param) p = 0.0f;
    m_DecisionTimer = 0.0f;
    m_Spare = 0.0f;
}

void cCpuBehaviour::Set(s32 mode, const f32 params[kCpuParamCount]) {
    m_Mode = mode;
    for (s32 i = 0; i < kCpuParamCount; ++i) m_Param[i] = params[i];
    // Flags and timer are left out here: clearing the timer would force a decision at once instead
    // of letting the current wait run out.
    m_Spare = 0.0f;
}

// ---- train state ----

// Every field gets a defined value, so that a state read before its Reset (the first drive
// step reads the derailed-car count, which Reset leaves alone) holds no garbage.
cTrainState::cTrainState()
    : m_Flags(0),
      m_DriveKind(0),
      m_Notch(0),
      m_PlayNotch(0),
      m_BrakeNotch(0),
      m_BrakeTime(0.0f),
      m_LastBrakeTime(0.0f),
      m_ContactFactor(),
      m_Speed(0.0f),
      m_SpeedFactor(0.0f),
      m_PowerGauge(0.0f),
      m_BrakePressure(0.0f),
      m_CompressorLatch(0),
      m_CarCount(0),
      m_Cpu(),
      m_DerailedCars(0),
      m_TailLampLevel(),
      m_pCarRailPos(nullptr),
      m_pCarStates(nullptr) {
    m_Cpu.Reset();
}

void cTrainState::Reset() {
    m_Flags = 0;
    m_DriveKind = 0;
    m_Notch = 0;
    m_PlayNotch = 0;
    m_BrakeNotch = 0;
    m_BrakeTime = 0.0f;
    m_LastBrakeTime = 0.0f;
    m_ContactFactor.Set(kEaseLinear, 1.0f, 1.0f, 0.0f);
    m_Speed = 0.0f;
    m_SpeedFactor = 1.0f;
    m_PowerGauge = 0.0f;
    m_BrakePressure = 0.0f;
    m_CompressorLatch = 0;
    m_CarCount = 0;
    m_pCarRailPos = nullptr;
    m_pCarStates = nullptr;
    m_Cpu.Reset();
    m_TailLampLevel.Jump(1.0f);
}

void cTrainState::CreateCars(s32 count) {
    // Only the rail positions are tested, so free both arrays before creating cars again.
    VANT_ASSERT(m_pCarRailPos == nullptr, "既に存在します");
    m_CarCount = count;
    // A negative count (a car-count byte of 0x80 or more) cannot be allocated.
    VANT_ASSERT(count >= 0, "構築失敗");
    // The nothrow form returns null on failure, which lets the assert report it. A count of 0
    // still yields a non-null array and passes.
    m_pCarRailPos = new (std::nothrow) cCarRailPos[std::size_t(count)];
    VANT_ASSERT(m_pCarRailPos != nullptr, "構築失敗");
    m_pCarStates = new (std::nothrow) cCarState[std::size_t(count)];
    VANT_ASSERT(m_pCarStates != nullptr, "構築失敗");
    for (s32 car = 0; car < count; ++car) {
        m_pCarRailPos[car].Reset();
        m_pCarStates[car].Reset();
    }
}

void cTrainState::FreeRailPos() {
    // Deleting null does nothing, so a second call is harmless. The car count stays, so the
    // getters' range check still passes afterwards and they must not be used until cars exist
    // again.
    delete[] m_pCarRailPos;
    m_pCarRailPos = nullptr;
}

void cTrainState::FreeCarStates() {
    delete[] m_pCarStates;
    m_pCarStates = nullptr;
}

cCarState* cTrainState::GetCarState(s32 car) {
    VANT_ASSERT(car >= 0 && car < m_CarCount, kBadParameter);
    return &m_pCarStates[car];
}

cCarRailPos* cTrainState::GetCarRailPos(s32 car) {
    VANT_ASSERT(car >= 0 && car < m_CarCount, kBadParameter);
    return &m_pCarRailPos[car];
}

cCarRailPos* cTrainState::GetLastCarRailPos() {
    VANT_ASSERT(m_CarCount >= 1, kBadParameter);
    return &m_pCarRailPos[m_CarCount - 1];
}

void cTrainState::SetStartValues(f32 powerGauge, f32 brakePressure, s32 driveKind) {
    m_PowerGauge = powerGauge;
    m_BrakePressure = brakePressure;
    m_DriveKind = driveKind;
}

void cTrainState::UpdateSpeedFactor() {
    f32 sum = 0.0f;
    for (s32 car = 0; car < m_CarCount; ++car) sum += m_pCarStates[car].m_RunFactor;
    // Needs at least one car, since the sum is divided by the count. Factors 3.0, 2.0 and 2.5
    // average 2.5, which is then limited to 2.0.
    m_SpeedFactor = sum / f32(m_CarCount);
    if (m_SpeedFactor < kSpeedFactorMin) m_SpeedFactor = kSpeedFactorMin;
    if (m_SpeedFactor >= kSpeedFactorMax) m_SpeedFactor = kSpeedFactorMax;
}

void cTrainState::SetContactSlow(f32 speed, f32 speedFactor) { SetContact(speed, speedFactor, 0.9f); }

void cTrainState::SetContactFast(f32 speed, f32 speedFactor) { SetContact(speed, speedFactor, 1.1f); }

void cTrainState::SetContact(f32 speed, f32 speedFactor, f32 from) {
    m_Speed = speed;
    // Stored without the 0.5 to 2.0 limits, and it lasts only until the next UpdateSpeedFactor
    // replaces it with the cars' mean.
    m_SpeedFactor = speedFactor;
    m_ContactFactor.Set(kEaseQuadIn, from, 1.0f, kContactEase);
}
