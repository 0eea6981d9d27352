#pragma once
// The command codes of the comic scripts: one table of the 127 codes the script runner
// carries out, each with its name and the names of the operands it reads in file order. The
// script reader checks every command's operand count against it, the runner dispatches on its
// codes, and the script assembler (tools/comic) reads and writes commands by its names. The
// table is checked when it is compiled: codes ascending, names unique, the operand counts
// within a command's limit, and the codes of each group exactly the ones the runner handles.
//
// Every operand is a 32-bit float; a command that needs an integer truncates it toward zero.
// Codes missing from the table stop the runner with "コマンドがありません" when they are run.
#include <array>
#include <cstddef>
#include <initializer_list>

#include "Engine/Types.h"

// The three groups of commands.
enum : u8 {
    kComicGroupFlow = 0,     // end, waits, labels, jumps, blocks and conditions
    kComicGroupPicture = 1,  // actors, camera, sound, music, cut-ins, screen, game objects
    kComicGroupRace = 2,     // race control
};

// What an operand holds, for the assembler, which writes labels, block ids and the script's
// own sprites, sound effects and music by name.
enum : u8 {
    kComicOperandNumber = 0,
    kComicOperandLabel = 1,   // the value of a label command (193)
    kComicOperandBlock = 2,   // the id that ties a wait, block or branch to its markers
    kComicOperandSprite = 3,  // index of one of the script's sprites
    kComicOperandSound = 4,   // index of one of the script's sound effects
    kComicOperandMusic = 5,   // index of one of the script's music entries
};

enum : s32 {
    kComicMaxOperands = 15,       // the most operands a command may carry in a file
    kComicMaxNamedOperands = 10,  // the most any code reads (82)
    kComicCodeLimit = 205,        // every handled code lies below this
    kComicCodeCount = 127,
};

struct cComicOperand {
    const char* m_pName = nullptr;
    u8 m_nKind = kComicOperandNumber;
};

struct cComicCode {
    s16 m_nCode = -1;
    const char* m_pName = nullptr;
    u8 m_nGroup = kComicGroupFlow;
    // The operands the code reads, p0 first; a command must carry at least this many.
    u8 m_nOperandCount = 0;
    cComicOperand m_Operand[kComicMaxNamedOperands] = {};

    constexpr cComicCode() = default;
    constexpr cComicCode(s16 code, const char* name, u8 group, std::initializer_list<cComicOperand> operands)
        : m_nCode(code), m_pName(name), m_nGroup(group), m_nOperandCount(u8(operands.size())) {
        u8 k = 0;
        for (const cComicOperand& operand : operands) m_Operand[k++] = operand;
    }
};

// The codes by name, for the runner's dispatch.
namespace ComicCode {
enum : s16 {
    PlayRaceBgm = 7, StartRace = 30, EndRace = 33, CameraMove = 47, CameraLookAt = 48, WaitCamera = 49,
    ActorSprite = 50, ActorMove = 51, ActorFade = 52, WaitActor = 53, ActorRaceView = 54, ShowOverlay = 56,
    End = 57, CameraToView = 58, ActorRaceViewOff = 59, WaitButton = 60, CameraPan = 61, CameraZoom = 62,
    FadeOverlay = 63, WaitOverlay = 64, StartSignal = 65, WaitCameraPan = 66, WaitFrames = 67, CutIn = 68,
    WaitCutIn = 69, CloseMessage = 70, StopCutIn = 71, SkipTarget = 72, AllowSkip = 73, PlaySE = 74,
    StopSE = 75, PlayBgm = 76, StopBgm = 77, FadeBgm = 78, HideActors = 79, RaceBgmVolume = 80,
    CpuFlags = 81, CpuBehaviour = 82, WaitCpuNear = 83, EndWaitCpuNear = 84, WaitCpuOrder = 85,
    EndWaitCpuOrder = 86, WaitPlayerAction = 87, EndWaitPlayerAction = 88, SlowMotion = 89,
    EventCamera = 90, Replay = 102, Goal = 104, IfGoalTrain = 105, EndIfGoalTrain = 106,
    SpawnObject = 107, ObjectPosition = 108, ResetClock = 109, MoveObject = 110, WaitClock = 111,
    StopObject = 112, Fade = 113, PlayObject = 114, SpeedTween = 115, SetTrainFlags = 116,
    LightTween = 117, ViewCameraOffset = 118, ViewCameraTurnX = 119, ViewCameraTurnY = 120,
    ViewCameraTurnZ = 121, TrackChangeRight = 122, TrackChangeLeft = 123, PlaceOnRail = 125,
    SetOutOfRace = 126, SpawnFreeObject = 129, WaitDerail = 138, EndWaitDerail = 139, WaitSpeed = 140,
    EndWaitSpeed = 142, TweenObjectX = 146, TweenObjectY = 147, TweenObjectZ = 148, ActorAltDraw = 149,
    ActorBlur = 153, ActorBlurSpeed = 154, BogieMarkers = 155, ObjectsStopFollowCamera = 156,
    AddCounter = 157, IfCounter = 158, ElseCounter = 159, ElseIfCounter = 160, EndIfCounter = 161,
    RestartScript = 162, ActorShake = 163, OpenStory = 164, OpenMode = 165, OpenChar = 166,
    SaveSystem = 167, StartSignalAlt = 168, PlayRandomSE = 169, Notify = 170, SetTrainFlags2 = 171,
    RandomIf = 172, RandomElse = 173, RandomEnd = 174, WaitEmergencyBrake = 175,
    EndWaitEmergencyBrake = 176, WaitTrackChange = 177, EndWaitTrackChange = 178, HideRaceDisplay = 179,
    OpenCourse = 183, EndSpeedTween = 184, IfPlayTime = 185, EndIfPlayTime = 186, StopScript = 187,
    WaitOnRail = 188, EndWaitOnRail = 189, ActorScale = 190, StartSignalB = 191, WaitRandomSE = 192,
    Label = 193, Goto = 194, GotoByFormation = 195, GotoRandom = 196, GotoByButton = 197,
    WaitOnRailAny = 198, TrackChange = 199, SkipStations = 200, ShowCarPart = 201, TailLampTween = 202,
    MoveHuta = 203, MoveGn = 204,
};
}  // namespace ComicCode

namespace ComicCodeTable {

constexpr cComicOperand N(const char* name) { return {name, kComicOperandNumber}; }
constexpr cComicOperand L(const char* name) { return {name, kComicOperandLabel}; }
constexpr cComicOperand B(const char* name) { return {name, kComicOperandBlock}; }
constexpr u8 kFlow = kComicGroupFlow;
constexpr u8 kPicture = kComicGroupPicture;
constexpr u8 kRace = kComicGroupRace;

// In code order.
inline constexpr std::array<cComicCode, kComicCodeCount> kCodes = {{
    {7, "PlayRaceBgm", kPicture, {}},
    {30, "StartRace", kRace, {}},
    {33, "EndRace", kRace, {N("value")}},
    {47, "CameraMove", kPicture, {N("x"), N("y"), N("z"), N("time"), N("ease")}},
    {48, "CameraLookAt", kPicture, {N("x"), N("y"), N("z"), N("time"), N("ease")}},
    {49, "WaitCamera", kPicture, {}},
    {50, "ActorSprite", kPicture, {N("actor"), {"sprite", kComicOperandSprite}}},
    {51, "ActorMove", kPicture, {N("actor"), N("x"), N("y"), N("time"), N("ease")}},
    {52, "ActorFade", kPicture, {N("actor"), N("from"), N("to"), N("time"), N("ease")}},
    {53, "WaitActor", kPicture, {N("actor"), N("hurry")}},
    {54, "ActorRaceView", kPicture, {N("actor"), N("width"), N("height")}},
    {56, "ShowOverlay", kPicture, {N("on")}},
    {57, "End", kFlow, {}},
    {58, "CameraToView", kRace, {N("on")}},
    {59, "ActorRaceViewOff", kPicture, {N("actor")}},
    {60, "WaitButton", kFlow, {}},
    {61, "CameraPan", kPicture, {N("x"), N("y"), N("time"), N("ease")}},
    {62, "CameraZoom", kPicture, {N("zoom"), N("time"), N("ease")}},
    {63, "FadeOverlay", kPicture, {N("alpha"), N("time"), N("ease"), N("priority")}},
    {64, "WaitOverlay", kPicture, {}},
    {65, "StartSignal", kRace, {}},
    {66, "WaitCameraPan", kPicture, {}},
    {67, "WaitFrames", kFlow, {N("frames")}},
    {68, "CutIn", kPicture, {N("id")}},
    {69, "WaitCutIn", kPicture, {N("id")}},
    {70, "CloseMessage", kPicture, {}},
    {71, "StopCutIn", kPicture, {N("id")}},
    {72, "SkipTarget", kFlow, {}},
    {73, "AllowSkip", kFlow, {N("on")}},
    {74, "PlaySE", kPicture,
     {{"effect", kComicOperandSound}, N("channel"), N("flag"), N("wait"), N("noskip")}},
    {75, "StopSE", kPicture, {{"effect", kComicOperandSound}, N("channel")}},
    {76, "PlayBgm", kPicture, {{"music", kComicOperandMusic}, N("value"), N("volume")}},
    {77, "StopBgm", kPicture, {{"music", kComicOperandMusic}, N("time")}},
    {78, "FadeBgm", kPicture, {{"music", kComicOperandMusic}, N("volume"), N("time")}},
    {79, "HideActors", kPicture, {}},
    {80, "RaceBgmVolume", kPicture, {N("volume"), N("time")}},
    {81, "CpuFlags", kRace, {N("bits")}},
    {82, "CpuBehaviour", kRace,
     {N("train"), N("mode"), N("v0"), N("v1"), N("v2"), N("v3"), N("v4"), N("v5"), N("v6"), N("v7")}},
    {83, "WaitCpuNear", kFlow, {N("distance"), B("id"), N("timeout")}},
    {84, "EndWaitCpuNear", kFlow, {B("id")}},
    {85, "WaitCpuOrder", kFlow, {N("kind"), B("id"), N("timeout")}},
    {86, "EndWaitCpuOrder", kFlow, {B("id")}},
    {87, "WaitPlayerAction", kFlow, {N("kind"), N("timeout"), B("id")}},
    {88, "EndWaitPlayerAction", kFlow, {B("id")}},
    {89, "SlowMotion", kRace, {N("scale"), N("time"), N("hold")}},
    {90, "EventCamera", kRace, {N("camera"), N("kind"), N("target")}},
    {102, "Replay", kRace, {N("on")}},
    {104, "Goal", kRace, {}},
    {105, "IfGoalTrain", kFlow, {N("train"), B("id")}},
    {106, "EndIfGoalTrain", kFlow, {B("id")}},
    {107, "SpawnObject", kPicture, {N("slot"), N("data"), N("anime"), N("pattern")}},
    {108, "ObjectPosition", kPicture, {N("slot"), N("x"), N("y"), N("z")}},
    {109, "ResetClock", kFlow, {}},
    {110, "MoveObject", kPicture, {N("slot"), N("x"), N("y"), N("z"), N("time"), N("ease")}},
    {111, "WaitClock", kFlow, {N("frames")}},
    {112, "StopObject", kPicture, {N("slot")}},
    {113, "Fade", kPicture, {N("out"), N("red"), N("green"), N("blue"), N("frames")}},
    {114, "PlayObject", kPicture, {N("slot"), N("anime"), N("pattern")}},
    {115, "SpeedTween", kRace, {N("train"), N("kmh"), N("time"), N("ease")}},
    {116, "SetTrainFlags", kRace, {N("train"), N("effects"), N("variant")}},
    {117, "LightTween", kRace, {N("view"), N("target"), N("time"), N("ease")}},
    {118, "ViewCameraOffset", kRace, {N("target"), N("time"), N("ease")}},
    {119, "ViewCameraTurnX", kRace, {N("target"), N("time"), N("ease")}},
    {120, "ViewCameraTurnY", kRace, {N("target"), N("time"), N("ease")}},
    {121, "ViewCameraTurnZ", kRace, {N("target"), N("time"), N("ease")}},
    {122, "TrackChangeRight", kRace, {N("train")}},
    {123, "TrackChangeLeft", kRace, {N("train")}},
    {125, "PlaceOnRail", kRace, {N("train"), N("rail"), N("point")}},
    {126, "SetOutOfRace", kRace, {N("train"), N("on")}},
    {129, "SpawnFreeObject", kPicture, {N("anime"), N("pattern"), N("x"), N("y"), N("z")}},
    {138, "WaitDerail", kFlow, {B("id"), N("train"), N("kind"), N("timeout")}},
    {139, "EndWaitDerail", kFlow, {B("id")}},
    {140, "WaitSpeed", kFlow, {B("id"), N("train"), N("kmh"), N("timeout")}},
    {142, "EndWaitSpeed", kFlow, {B("id")}},
    {146, "TweenObjectX", kPicture, {N("slot"), N("target"), N("time"), N("ease")}},
    {147, "TweenObjectY", kPicture, {N("slot"), N("target"), N("time"), N("ease")}},
    {148, "TweenObjectZ", kPicture, {N("slot"), N("target"), N("time"), N("ease")}},
    {149, "ActorAltDraw", kPicture, {N("actor")}},
    {153, "ActorBlur", kPicture, {N("actor"), N("on")}},
    {154, "ActorBlurSpeed", kPicture, {N("actor"), N("speed"), N("time"), N("ease")}},
    {155, "BogieMarkers", kRace, {N("train")}},
    {156, "ObjectsStopFollowCamera", kPicture, {}},
    {157, "AddCounter", kFlow, {N("counter"), N("value")}},
    {158, "IfCounter", kFlow, {N("counter"), N("value")}},
    {159, "ElseCounter", kFlow, {N("counter")}},
    {160, "ElseIfCounter", kFlow, {N("counter"), N("value")}},
    {161, "EndIfCounter", kFlow, {N("counter")}},
    {162, "RestartScript", kRace, {N("script")}},
    {163, "ActorShake", kPicture, {N("actor"), N("on")}},
    {164, "OpenStory", kRace, {N("story")}},
    {165, "OpenMode", kRace, {N("mode")}},
    {166, "OpenChar", kRace, {N("char")}},
    {167, "SaveSystem", kRace, {}},
    {168, "StartSignalAlt", kRace, {}},
    {169, "PlayRandomSE", kPicture,
     {{"first", kComicOperandSound}, {"last", kComicOperandSound}, N("channel")}},
    {170, "Notify", kFlow, {}},
    {171, "SetTrainFlags2", kRace, {N("train"), N("crash")}},
    {172, "RandomIf", kFlow, {B("id")}},
    {173, "RandomElse", kFlow, {B("id")}},
    {174, "RandomEnd", kFlow, {B("id")}},
    {175, "WaitEmergencyBrake", kFlow, {N("train"), N("timeout"), B("id")}},
    {176, "EndWaitEmergencyBrake", kFlow, {B("id")}},
    {177, "WaitTrackChange", kFlow, {N("train"), N("timeout"), B("id")}},
    {178, "EndWaitTrackChange", kFlow, {B("id")}},
    {179, "HideRaceDisplay", kRace, {}},
    {183, "OpenCourse", kRace, {N("course")}},
    {184, "EndSpeedTween", kRace, {N("train")}},
    {185, "IfPlayTime", kFlow, {N("seconds")}},
    {186, "EndIfPlayTime", kFlow, {}},
    {187, "StopScript", kRace, {N("script")}},
    {188, "WaitOnRail", kFlow, {N("train"), N("rail"), N("point"), N("timeout")}},
    {189, "EndWaitOnRail", kFlow, {N("train")}},
    {190, "ActorScale", kPicture, {N("actor"), N("x"), N("y"), N("time"), N("ease")}},
    {191, "StartSignalB", kRace, {}},
    {192, "WaitRandomSE", kPicture, {}},
    {193, "Label", kFlow, {L("label")}},
    {194, "Goto", kFlow, {L("label")}},
    {195, "GotoByFormation", kFlow, {N("train"), N("formation"), L("then"), L("else")}},
    {196, "GotoRandom", kFlow, {N("count")}},
    {197, "GotoByButton", kFlow, {N("unused"), N("window"), L("held"), L("released")}},
    {198, "WaitOnRailAny", kFlow, {N("train"), N("rail"), N("timeout")}},
    {199, "TrackChange", kRace, {N("train"), N("direction")}},
    {200, "SkipStations", kRace, {}},
    {201, "ShowCarPart", kRace, {N("train"), N("on")}},
    {202, "TailLampTween", kRace, {N("train"), N("ease"), N("target"), N("time")}},
    {203, "MoveHuta", kRace, {N("train")}},
    {204, "MoveGn", kRace, {N("train")}},
}};

// Position of each code in kCodes, -1 for codes the runner does not handle.
constexpr std::array<s16, kComicCodeLimit> BuildIndex() {
    std::array<s16, kComicCodeLimit> index{};
    for (s16& i : index) i = -1;
    for (s32 k = 0; k < kComicCodeCount; ++k) index[std::size_t(kCodes[std::size_t(k)].m_nCode)] = s16(k);
    return index;
}
inline constexpr std::array<s16, kComicCodeLimit> kIndex = BuildIndex();

}  // namespace ComicCodeTable

// The table entry of a code; null for a code the runner does not handle.
constexpr const cComicCode* FindComicCode(s32 code) {
    if (code < 0 || code >= kComicCodeLimit) return nullptr;
    const s16 k = ComicCodeTable::kIndex[std::size_t(code)];
    return k < 0 ? nullptr : &ComicCodeTable::kCodes[std::size_t(k)];
}

// The operands a command of this code must carry: the table's count, 0 for unhandled codes
// (those stop the runner only when they are run).
constexpr s32 GetComicOperandCount(s32 code) {
    const cComicCode* entry = FindComicCode(code);
    return entry ? entry->m_nOperandCount : 0;
}

// The wait-until commands: each watches a condition for at most a time-out and, when the time
// runs out, jumps forward to its END marker, the first command of `m_nEndCode` whose p0
// equals the wait's id.
struct cComicWaitUntil {
    s16 m_nCode;
    u8 m_nTimeoutOperand;
    u8 m_nIdOperand;
    s16 m_nEndCode;
};
inline constexpr std::array<cComicWaitUntil, 9> kComicWaitUntil = {{
    {ComicCode::WaitCpuNear, 2, 1, ComicCode::EndWaitCpuNear},
    {ComicCode::WaitCpuOrder, 2, 1, ComicCode::EndWaitCpuOrder},
    {ComicCode::WaitPlayerAction, 1, 2, ComicCode::EndWaitPlayerAction},
    {ComicCode::WaitDerail, 3, 0, ComicCode::EndWaitDerail},
    {ComicCode::WaitSpeed, 3, 0, ComicCode::EndWaitSpeed},
    {ComicCode::WaitEmergencyBrake, 1, 2, ComicCode::EndWaitEmergencyBrake},
    {ComicCode::WaitTrackChange, 1, 2, ComicCode::EndWaitTrackChange},
    {ComicCode::WaitOnRail, 3, 0, ComicCode::EndWaitOnRail},
    {ComicCode::WaitOnRailAny, 2, 0, ComicCode::EndWaitOnRail},
}};

// The wait-until entry of a code; null for other codes.
constexpr const cComicWaitUntil* FindComicWaitUntil(s32 code) {
    for (const cComicWaitUntil& wait : kComicWaitUntil) {
        if (wait.m_nCode == code) return &wait;
    }
    return nullptr;
}
