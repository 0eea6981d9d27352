#pragma once
// The CPU driver of a race: it drives every train no player drives. Once per race frame it
// decides command bits for a CPU train from the train's route (the rails it drives, each with a
// speed limit, lowered where the train derails) and from its behaviour (pacing against train 0,
// set by the course's triggers and the story scripts), and carries them out through the drive
// model. The bits use the pads' encoding, so the replay records and plays CPU trains back like
// human ones. A decision holds for 10 time units.
#include "Engine/Types.h"
#include "vant/TrainState.h"
#include "vant/cCPURoute.h"

class cVant_Mgr;

// Command bits of a CPU decision: the pads' power and brake plus the driver's own two.
enum : u32 {
    kCpuCmdPower = 0x10,        // PowerStep with the fixed step 1.0
    kCpuCmdBrake = 0x20,        // BrakeStep (lights the brake: a CPU train's brake notch stays 0)
    kCpuCmdCatchUp = 0x100000,  // AccelerateTo the upper speed
    kCpuCmdFallBack = 0x200000, // DecelerateTo the lower speed while pacing, else 0 km/h
};

// What the driver remembers of a train between decisions: the train's state as it was after
// the last decision (only its flags are read: a derailment shows as the flags turning on) and
// that decision's bits. The copy shares the train's car arrays and never frees them.
struct cCPUDriveState {
    cTrainState m_State;
    u32 m_nBits = 0;

    void Reset() {
        m_State.Reset();
        m_nBits = 0;
    }
};

class cCPUTrain {
public:
    enum : s32 {
        kLookAhead = 4,  // route points the driver looks at: its own and the next three
    };
    static constexpr f32 kDecisionTime = 10.0f;     // time units a decision holds
    static constexpr f32 kPowerStep = 1.0f;         // the power step of a CPU train, whatever dt is
    static constexpr f32 kModeSwitchAhead = 150.0f; // mode 4 becomes 5 this far ahead of train 0

    explicit cCPUTrain(cVant_Mgr* manager);
    // Frees the routes with their points and the driving states.
    ~cCPUTrain();
    cCPUTrain(const cCPUTrain&) = delete;
    cCPUTrain& operator=(const cCPUTrain&) = delete;

    // A route and a cleared driving state for every train of the race; once per race.
    void Init();
    // `count` points for the train's route, each {-1, -1.0}.
    void CreateRoute(s32 train, s32 count);
    cCPURoute* GetRoute(s32 train);
    cCPUDriveState* GetDriveState(s32 train);
    s32 GetRoutePointCount(s32 train);
    cCPURoutePoint* GetRoutePoint(s32 train, s32 k);
    // Frees the points of every route (the race teardown and the manager's release).
    void ReleaseRoutes();
    s32 GetTrainCount() const { return m_nTrainCount; }

    // One frame of CPU train `train`: the decision (when its timer has run out) and its
    // actuation through the drive model.
    void Drive(s32 train, f32 dt);

private:
    enum : s32 {
        kTopMatrix = 0,   // "TOP" in cCarState::m_HeadMatrix
        kLastMatrix = 1,  // "LAST" in cCarState::m_TailMatrix
    };

    struct cDistances {
        f32 m_fFront;  // to train 0's head
        f32 m_fRear;   // to train 0's rear: greater than m_fFront when ahead of train 0
    };

    cDistances MeasureToTrain0(s32 train, cTrainState* state);
    u32 RouteCommand(cCPURoute* route, f32 limit, f32 v);
    u32 PaceCommand(cCpuBehaviour* cpu, u32 cmd, const cDistances& d, f32 vk);
    void Actuate(s32 train, f32 dt, u32 cmd, u32 previous, const cCpuBehaviour& cpu, f32 fallBackKmh);

    cVant_Mgr* m_pManager;
    s32 m_nTrainCount;
    cCPURoute* m_pRoutes;
    cCPUDriveState* m_pDriveStates;
};
