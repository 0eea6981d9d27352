#pragma once
// Records of the racing game shared by the game manager, the trains and the race code: the
// train types of the formation file, the per-train input masks, the camera state of a view,
// the streamed sounds of a train and the course of a race. The train and car state records are
// in vant/TrainState.h and vant/CarState.h.
#include "Engine/ISound.h"
#include "Engine/Math.h"
#include "Engine/Types.h"
#include "Engine/ValueTypes.h"
#include "Tween.h"
#include "vant/InputRecord.h"
#include "vant/MapData.h"
#include "vant/TrainState.h"

// ---------------------------------------------------------------------------------------------
// Train types (編成情報)
// ---------------------------------------------------------------------------------------------

enum : s32 {
    kFormationCount = 11,      // records of the formation table
    kNotchMax = 5,             // power notches of one formation
    kExtraModelMax = 7,        // extra car models of one formation
    kOptionPartCount = 9,      // option-part indices: car kind × 3 + slot
    kCarKindCount = 3,         // 0 head car, 1 middle cars, 2 last car
    kHeadLightMax = 4,         // head lights the car state can place
    kTailLampMax = 3,          // tail lamps the car state can place
    kFormationTextMax = 64,    // longest name in the formation file
    kLightPictureTextMax = 48  // longest light picture name
};

// km/h of the data files to internal units per frame: km/h / 60 × 1.11 in double, stored as
// f32. 1.11 is taken as the float the data tools wrote it with.
f32 KmhToInternal(f32 kmh);

// One power notch: the speed the power step accelerates toward (internal units) and the value
// the automatic notch stepping compares with.
struct cTrainSpecNotch {
    f32 m_fSpeed;
    f32 m_fValue;
};

// Size, reference distance and colour of a light's flare.
class cLightShape {
public:
    cLightShape() : m_fSize(32.0f), m_fRange(100.0f), m_Color(255, 255, 255, 128) {}

    f32 m_fSize;
    f32 m_fRange;
    cArgbColor m_Color;
};

// One head light or tail lamp: two flare pictures and the flare's shape.
class cTrainSpecLight {
public:
    cTrainSpecLight() : m_pPictureA(nullptr), m_pPictureB(nullptr), m_pShape(nullptr) {}
    ~cTrainSpecLight() { Release(); }
    cTrainSpecLight(const cTrainSpecLight&) = delete;
    cTrainSpecLight& operator=(const cTrainSpecLight&) = delete;

    // Copies both pictures (stored even when empty) and creates the shape with its defaults.
    // A definition that already holds any of them is fatal.
    void Set(s32 lengthA, const char* textA, s32 lengthB, const char* textB);
    void Release();

    void SetSize(f32 size);
    void SetRange(f32 range);
    void SetColor(u32 argb);
    f32 GetSize() const;
    f32 GetRange() const;
    u32 GetColor() const;
    const char* GetPictureA() const { return m_pPictureA; }
    const char* GetPictureB() const { return m_pPictureB; }

    char* m_pPictureA;
    char* m_pPictureB;
    cLightShape* m_pShape;
};

// Models of one car kind, and the axle spacing the rail walk measures when it places a car.
class cCarKindInfo {
public:
    cCarKindInfo() { Clear(); }
    ~cCarKindInfo() { Release(); }
    cCarKindInfo(const cCarKindInfo&) = delete;
    cCarKindInfo& operator=(const cCarKindInfo&) = delete;

    void Clear();
    void Release();
    void SetAxleSpacing(f32 spacing) { m_fAxleSpacing = spacing; }

    char* m_pBodyModel;
    char* m_pCollisionModel;
    f32 m_fAxleSpacing;
};

// One train type: name, notches, physics constants, cars and their models, sounds and lights.
// The game manager holds kFormationCount of them for the whole run; every string it owns is a
// terminated copy.
class cFormationInfo {
public:
    cFormationInfo() { Clear(); }
    ~cFormationInfo() { Release(); }
    cFormationInfo(const cFormationInfo&) = delete;
    cFormationInfo& operator=(const cFormationInfo&) = delete;

    // The defaults, and the car kinds cleared. Run on a fresh record only: owned data is not freed.
    void Init();
    // Frees everything the record owns; the counts keep their values.
    void Release();

    void SetName(s32 length, const char* text);
    void CreateNotchTable(u8 n);
    cTrainSpecNotch* GetNotch(s32 k);
    void SetNotch(s32 k, f32 kmh, f32 value);
    f32 GetTopSpeed();
    void SetKindBodyModel(s32 kind, s32 length, const char* text);
    void SetKindCollisionModel(s32 kind, s32 length, const char* text);
    void CreateExtraModels(u8 m);
    void SetExtraModel(s32 k, s32 length, const char* text);
    void SetCarExtra(s32 car, u8 index);
    s32 GetCarExtraIndex(s32 car) const;
    void SetOptionPart(s32 j, u8 index);
    s32 GetOptionPartIndex(s32 j) const;

    // Names that stay null when empty; a name already set is fatal.
    void SetBogieModel(s32 length, const char* text) { SetOptionalText(&m_pBogieModel, length, text); }
    void SetRunStream(s32 length, const char* text) { SetOptionalText(&m_pRunStream, length, text); }
    void SetSoundName2(s32 length, const char* text) { SetOptionalText(&m_pSoundName2, length, text); }
    void SetNotchStem(s32 length, const char* text) { SetOptionalText(&m_pNotchStem, length, text); }
    void SetSoundName4(s32 length, const char* text) { SetOptionalText(&m_pSoundName4, length, text); }
    void SetStream1(s32 length, const char* text) { SetOptionalText(&m_pStream1, length, text); }
    void SetStream1Blocks(s32 length, const char* text) { SetOptionalText(&m_pStream1Blocks, length, text); }
    void SetName7(s32 length, const char* text) { SetOptionalText(&m_pName7, length, text); }
    void SetName8(s32 length, const char* text) { SetOptionalText(&m_pName8, length, text); }
    void SetName9(s32 length, const char* text) { SetOptionalText(&m_pName9, length, text); }

    void CreateHeadLights(u8 k);
    void CreateTailLamps(u8 k);
    void SetHeadLight(s32 i, s32 lengthA, const char* textA, s32 lengthB, const char* textB);
    void SetTailLamp(s32 i, s32 lengthA, const char* textA, s32 lengthB, const char* textB);
    void SetTailLampModel(s32 i, s32 length, const char* text);
    cTrainSpecLight* GetHeadLight(s32 i);
    cTrainSpecLight* GetTailLamp(s32 i);
    const char* GetTailLampModel(s32 i) const;
    cCarKindInfo* GetKind(s32 kind);

    char* m_pName;
    u8 m_NotchCount;
    cTrainSpecNotch* m_pNotch;
    // The 30 physics values of the file, in file order.
    f32 m_NotchSlope;
    f32 m_AccelFull;
    f32 m_AccelEmpty;
    f32 m_GaugeFull;
    f32 m_SlopeNeg;
    f32 m_SlopePos;
    f32 m_NotchBase;
    f32 m_Value8;
    f32 m_BrakeWeak;
    f32 m_Value10;
    f32 m_BrakeStrong;
    f32 m_Value12;
    f32 m_Value13;
    f32 m_Value14;
    f32 m_BrakeEmergency;
    f32 m_Value16;
    f32 m_PressureFull;
    f32 m_Value18;
    f32 m_DriftSpeedMul;
    f32 m_DerailAngle;
    f32 m_StraddleSpeedMul;
    f32 m_Value22;
    f32 m_Value23;
    f32 m_DriftDecay;
    f32 m_HopSwing;
    f32 m_ChangeTime;
    f32 m_HeadDerailDrag;
    f32 m_CarDerailDrag;
    f32 m_SlideFactor;
    f32 m_DerailFloorSpeed;
    f32 m_RecoverTime;
    f32 m_RecoverSwing;
    s8 m_BogieCount;
    char* m_pBogieModel;
    s8 m_CarCount;
    s8 m_ExtraCount;
    char** m_ppExtraModel;
    s8* m_pCarExtra;
    s8 m_OptionPart[kOptionPartCount];
    char* m_pRunStream;
    char* m_pSoundName2;
    char* m_pNotchStem;
    char* m_pSoundName4;
    char* m_pStream1;
    char* m_pStream1Blocks;
    char* m_pName7;
    u8 m_Byte1;
    char* m_pName8;
    u8 m_Byte2;
    char* m_pName9;
    u8 m_HeadLightCount;
    cTrainSpecLight* m_pHeadLight;
    u8 m_TailLampCount;
    cTrainSpecLight* m_pTailLamp;
    char** m_ppTailLampModel;
    s8 m_TrailLength;
    cCarKindInfo m_Kind[kCarKindCount];

    // The physics values in the order the formation file holds them.
    static constexpr s32 kPhysicsValueCount = 30;
    static f32 cFormationInfo::* const kPhysicsValues[kPhysicsValueCount];

private:
    void Clear();
    void ReleaseData();
    void SetOptionalText(char** field, s32 length, const char* text);
};

// ---------------------------------------------------------------------------------------------
// Race state records
// ---------------------------------------------------------------------------------------------

// Camera of one view: its mode (placed by the race session and the trains), the event camera
// and the script-driven tweens.
class cCameraState {
public:
    cCameraState() { Reset(); }

    void Reset();
    // The first tween jumps to 30.0, the other three to 0.
    void ResetTweens();
    // Mode, followed train, sub-mode and offset, as a scene sets its views up; returns the
    // offset's address.
    Engine::Math::Vector3D* Set(s32 mode, s32 targetTrain, s32 subMode, const Engine::Math::Vector3D& offset);
    const Engine::Math::Vector3D& GetEye() const { return m_Eye; }
    void SetMode(s32 mode, s32 subMode) {
        m_nMode = mode;
        m_nSubMode = subMode;
    }
    // The camera button's cycle 0, 1, 2, 4, 7, 0 (roll back to 0); 5 and 6 go on to 7, any
    // mode set by a script to 0. The followed train stays.
    void NextMode();
    void SetRoll(f32 roll) { m_fRoll = roll; }
    // The scripts' event camera (mode 11) on inner train 0..2 (else fatal); the mode to come
    // back to is the timed event's return mode while one runs.
    void SetEventCamera(s32 innerTrain, s32 innerMode, s32 innerSubMode);
    // The timed event camera on a train's car; an event that interrupts another keeps the
    // first return mode.
    void SetEvent(s32 train, s32 parameter, f32 time);
    void RestoreDefaults() {
        m_nMode = m_nSavedMode;
        m_nSubMode = m_nSavedSubMode;
    }
    // The script-driven tweens: 0 pushes the head car's camera points, 1..3 turn them about
    // x, y and z; each starts from its current value.
    void StartTween0(f32 target, f32 time, s32 type) { m_Tween[0].Start(type, target, time); }
    void StartTween1(f32 target, f32 time, s32 type) { m_Tween[1].Start(type, target, time); }
    void StartTween2(f32 target, f32 time, s32 type) { m_Tween[2].Start(type, target, time); }
    void StartTween3(f32 target, f32 time, s32 type) { m_Tween[3].Start(type, target, time); }
    // Eye and look-at point; the angles (pitch, yaw, 0) follow from the direction between them.
    void SetVectors(const Engine::Math::Vector3D& eye, const Engine::Math::Vector3D& lookAt);
    void SetVectors(f32 eyeX, f32 eyeY, f32 eyeZ, f32 atX, f32 atY, f32 atZ) {
        SetVectors(Engine::Math::Vector3D(eyeX, eyeY, eyeZ), Engine::Math::Vector3D(atX, atY, atZ));
    }
    // The timed event's timer; when it runs out the return mode comes back.
    void UpdateEvent(f32 dt);
    void UpdateTweens(f32 dt);

    s32 m_nMode;
    s32 m_nTargetTrain;
    s32 m_nSubMode;
    Engine::Math::Vector3D m_Offset;
    Engine::Math::Vector3D m_Eye;
    Engine::Math::Vector3D m_LookAt;
    Engine::Math::Vector3D m_Angle;
    f32 m_fRoll;
    s32 m_nEventTrain;
    s32 m_nEventParam;
    f32 m_fEventTimer;
    s32 m_nReturnMode;
    s32 m_nSavedMode;
    s32 m_nSavedSubMode;
    s32 m_nInnerMode;
    s32 m_nInnerSubMode;
    s32 m_nInnerTrain;
    cTween m_Tween[4];
};

// What a view shows (set by the scenes) and its camera.
struct cViewSlot {
    s32 m_nViewKind = 0;
    cCameraState m_Camera;
};

// The streamed engine sound of one train and its play blocks.
class cTrainStream {
public:
    cTrainStream() : m_pStream(nullptr), m_nBlockCount(0), m_pBlock(nullptr) {}
    ~cTrainStream() { Release(); }
    cTrainStream(const cTrainStream&) = delete;
    cTrainStream& operator=(const cTrainStream&) = delete;

    // An array for the current block count, every block a new one {-1, -1.0, -1.0}; blocks
    // already there are fatal.
    void CreateBlocks();
    // Releases the stream and frees the blocks; count 0.
    void Release();

    Engine::IAudioStream* m_pStream;  // first field: the out pointer of its load request
    s8 m_nBlockCount;
    cStreamBlock* m_pBlock;
};

// The course of a race (cMapData and its records) lives in vant/MapData.h.
