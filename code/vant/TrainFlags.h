#pragma once
// The three flag words of a running train: the train's own (cTrainState::m_Flags) and the two
// of each car (cCarState::m_Flags, m_Flags2). A bit is set or cleared only through the record's
// SetFlag and read through its TestFlag.
#include "Engine/Types.h"

// Train flag word. The formation's status pass clears kTrainFlagStatusFrame at the start of
// every race frame, its sound step clears kTrainFlagBrakeFrame at the end.
enum : u32 {
    kTrainFlagBrake = 0x2,              // service brake applied (also set by the emergency brake)
    kTrainFlagEmergency = 0x4,          // emergency braking, or the turn of a track change
    kTrainFlagNoTraction = 0x10,        // touched by another train: the power step adds nothing
    kTrainFlagHeadDerailed = 0x20,      // the head car is off the rails: derailment drag
    kTrainFlagCarDerailed = 0x40,       // a car behind the head is off the rails: derailment drag
    kTrainFlagStopped = 0x100,          // stopped for good: the power step holds speed 0
    kTrainFlagHeadContact = 0x200,      // the head car touched another train (read by nothing)
    kTrainFlagHeadBridge = 0x400,       // the head car runs on a bridge rail
    kTrainFlagCarBridge = 0x800,        // another car runs on a bridge rail
    kTrainFlagHeadCrossing = 0x1000,    // the head car is on a level crossing seen from its view
    kTrainFlagCarEffect = 0x2000,       // story: every car gets kCarFlagTrainEffect each frame
    kTrainFlagOut = 0x4000,             // out of the race: no movement, pose, sound, contact, drawing
    kTrainFlagSparkVariant = 0x8000,    // story: every car gets kCarFlag2SparkVariant
    kTrainFlagSmoothing = 0x10000,      // story: smoothing mode, every car runs its multiplier down
    kTrainFlagContactCrash = 0x20000,   // story: a contact crashes the touching car
    kTrainFlagLeanMinus = 0x40000,      // body lean to one side (track change of "H2300")
    kTrainFlagLeanPlus = 0x80000,       // body lean to the other side
    kTrainFlagContactSideA = 0x2000000, // the head car was touched on its parts 3..5 (read by nothing)
    kTrainFlagContactSideB = 0x4000000, // ... on its parts 6..8 (read by nothing)

    kTrainFlagStatusFrame = kTrainFlagHeadDerailed | kTrainFlagCarDerailed | kTrainFlagHeadBridge |
                            kTrainFlagCarBridge | kTrainFlagHeadCrossing,
    kTrainFlagBrakeFrame = kTrainFlagBrake | kTrainFlagEmergency,
};

// First car flag word. The formation's sound step clears kCarFlagEffectFrame of every car of a
// train in the race at the end of each frame.
enum : u32 {
    kCarFlagTransferFront = 0x1,          // the front bogie is in a rail transfer
    kCarFlagTransferRear = 0x2,           // the rear bogie is in a rail transfer
    kCarFlagHop = 0x4,                    // the transfer is a hop (lift started with it)
    kCarFlagStraddle = 0x8,               // the car straddles two tracks
    kCarFlagChangePlus = 0x10,            // a track change toward the positive yaw side runs
    kCarFlagChangeMinus = 0x20,           // ... toward the negative yaw side
    kCarFlagChangeRequestPlus = 0x40,     // a track change toward the positive side is requested
    kCarFlagChangeRequestMinus = 0x80,    // ... toward the negative side
    kCarFlagBraking = 0x100,              // the train brakes (train flag 0x2 or 0x4)
    kCarFlagTrainEffect = 0x200,          // train flag kTrainFlagCarEffect is set
    kCarFlagSparkOneSide = 0x400,         // wheel sparks of the frame on one side
    kCarFlagSparkOtherSide = 0x800,       // ... on the other side
    kCarFlagSparkBothSides = 0x1000,      // ... on both sides
    kCarFlagDriftPlus = 0x2000,           // drifting to the positive side (angle above 2.0)
    kCarFlagDriftMinus = 0x4000,          // drifting to the negative side (angle below -2.0)
    kCarFlagDriftSettling = 0x8000,       // the drift settles (m_DriftSettle is shown)
    kCarFlagDriftEndedMinus = 0x10000,    // a drift on the negative side just ended (cool-down left)
    kCarFlagDriftEndedPlus = 0x20000,     // a drift on the positive side just ended (cool-down right)
    kCarFlagContact = 0x40000,            // a contact reached the car (from kTrainFlagNoTraction)
    kCarFlagTransferCancelled = 0x80000,  // that contact cancelled a running rail transfer
    kCarFlagDerailedMinus = 0x100000,     // derailed toward the negative drift side
    kCarFlagDerailedPlus = 0x200000,      // derailed toward the positive drift side
    kCarFlagRerailing = 0x400000,         // the derailment recovery lift runs
    kCarFlagPacing = 0x800000,            // copy of the train's CPU pacing flag
    kCarFlagCrossing = 0x1000000,         // on a level-crossing rail
    kCarFlagTouchedA = 0x2000000,         // another train touched the car's parts 3..5
    kCarFlagTouchedB = 0x4000000,         // ... its parts 6..8
    kCarFlagCatchUp = 0x8000000,          // the car runs with extra speed to close a gap
    kCarFlagBridge = 0x10000000,          // on a bridge rail
    kCarFlagSpanTorn = 0x20000000,        // the bogie span tore
    kCarFlagCrash = 0x40000000,           // the car crashes
    kCarFlagCrashStarted = 0x80000000,    // slow motion, event camera and clash sound have run

    kCarFlagDerailed = kCarFlagDerailedMinus | kCarFlagDerailedPlus,
    kCarFlagEffectFrame = kCarFlagBraking | kCarFlagTrainEffect | kCarFlagContact | kCarFlagSpanTorn,
};

// Second car flag word.
enum : u32 {
    kCarFlag2JumpEntered = 0x1,    // the front axle entered a jump rail
    kCarFlag2JumpLift = 0x2,       // the jump lift runs
    kCarFlag2SparkVariant = 0x4,   // train flag kTrainFlagSparkVariant has been set
    kCarFlag2Smoothing = 0x8,      // train flag kTrainFlagSmoothing has been set
    kCarFlag2HeavyBrakeRail = 0x10 // on a rail with rail flag 0x200; cleared by the sound step
};
