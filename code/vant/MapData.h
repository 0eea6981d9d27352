#pragma once
// The course of a race as the course map file "Rail%03d.bin" gives it: the course models, the
// music, the car-model suffix, the sky layers, the start positions, the rail sections with
// their lane links and objects, the stations, the camera paths, the event triggers and the
// check points. The game manager reads the file into one cMapData per race; the race session
// places the rails from the bones of their models and fills each rail's point store, which the
// rail walks of the trains then read.
#include "Core/AnimeRecords.h"
#include "Engine/Engine.h"

// Limits of the course records.
enum : s32 {
    kCourseModelNameMax = 31,   // longest model name (the record keeps 32 bytes)
    kCourseTextMax = 63,        // longest text of the file (the reader's buffer holds 64)
    kCourseDecorMax = 16,       // decorations of one course model
    kSkyValueMax = 15,          // values of one sky layer
    kRailLaneMax = 6,           // lanes of one rail
    kRailObjectMax = 16,        // objects of one rail
    kLanePointLimit = 600,      // lane × 100 + point: lanes 0..5
    kSpareStartCount = 6,
    kTriggerParamCount = 8,
};

// The course map file of map `map`: "Rail%03d.bin" in folder "Vant".
inline constexpr char kCourseFolder[] = "Vant";
struct cCourseFileName {
    explicit cCourseFileName(s32 map);
    char m_szText[32];
};

// A position on the course: a rail and lane × 100 + point index on it; (-1, -1) is none.
struct cRailPos {
    s32 m_nRail;
    s32 m_nLanePoint;

    cRailPos() : m_nRail(-1), m_nLanePoint(-1) {}
    cRailPos(s32 rail, s32 lanePoint) : m_nRail(rail), m_nLanePoint(lanePoint) {}
    void Clear() { m_nRail = -1; m_nLanePoint = -1; }
    void Set(s32 rail, s32 lanePoint) { m_nRail = rail; m_nLanePoint = lanePoint; }
    bool operator==(const cRailPos& o) const { return m_nRail == o.m_nRail && m_nLanePoint == o.m_nLanePoint; }
    bool operator!=(const cRailPos& o) const { return !(*this == o); }
};

// One entry of the course model table. The engine model is loaded while the file is read and
// released with the course; a model that did not load stays null until something uses it.
class cMapModelData {
public:
    cMapModelData() { Clear(); }

    void Clear();
    void SetJointCount(u8 count) { m_nJointCount = count; }
    void SetHiddenMesh(u8 mesh) { m_nHiddenMesh = s8(mesh); }
    // The loaded model; a model that failed to load stops here with its name.
    Engine::IModelData* GetModel() const;

    char m_szName[kCourseModelNameMax + 1];
    Engine::IModelData* m_pModel;
    u8 m_nJointCount;   // joint bones a rail with this model bends on; a lane has count + 1 points
    s8 m_nHiddenMesh;   // mesh hidden on rails with flag 0x20; -1 none
};

// The decorations of one course model: what the rail sections place at its "N%02d" bones.
class cMapDecorData {
public:
    cMapDecorData() : m_nCount(0), m_pEntries(nullptr) {}
    ~cMapDecorData() { Release(); }
    cMapDecorData(const cMapDecorData&) = delete;
    cMapDecorData& operator=(const cMapDecorData&) = delete;

    // count := n; up to 16 entries of (-1, -1); above 16 none (the list is then never used).
    void Create(u8 n);
    void Set(s32 i, s16 anime, s16 pattern);
    const ANIME_POS& Get(s32 i) const;
    void Release();

    u8 m_nCount;
    ANIME_POS* m_pEntries;
};

// One sky layer: the anime object that shows it and the lifts of its bones.
class cSkyLayerData {
public:
    cSkyLayerData() : m_nAnime(0), m_nPattern(0), m_nValueCount(0), m_pValues(nullptr) {}
    ~cSkyLayerData() { Release(); }
    cSkyLayerData(const cSkyLayerData&) = delete;
    cSkyLayerData& operator=(const cSkyLayerData&) = delete;

    void Release();

    u8 m_nAnime;
    u8 m_nPattern;
    u8 m_nValueCount;
    f32* m_pValues;
};

// Where train i stands when the race starts, and how fast it is going.
struct cStartPosData {
    cRailPos m_Pos;
    f32 m_fSpeed;   // km/h
    u8 m_nFlag;     // not used by the race

    cStartPosData() { Clear(); }
    void Clear() { m_Pos.Clear(); m_fSpeed = 0.0f; m_nFlag = 1; }
};

// Where a lane goes on beyond its last point (next) and before its point 0 (previous).
// A negative rail means the lane ends there.
struct cRailLink {
    s16 m_nNextRail;
    s16 m_nNextPoint;
    s16 m_nPrevRail;
    s16 m_nPrevPoint;

    cRailLink() { Clear(); }
    cRailLink(s16 nextRail, s16 nextPoint, s16 prevRail, s16 prevPoint)
        : m_nNextRail(nextRail), m_nNextPoint(nextPoint), m_nPrevRail(prevRail), m_nPrevPoint(prevPoint) {}
    void Clear() { m_nNextRail = m_nNextPoint = m_nPrevRail = m_nPrevPoint = -1; }
};

// Placement of a rail relative to its base rail's first joint.
struct cRailOffset {
    Engine::Math::Vector3D m_vOffset;
    Engine::Math::Vector3D m_vRotation;
};

// An object the rail sections place on a rail: kind = code % 100, group 1 from code 100 on.
// A negative pattern makes a model object of course model `anime`.
struct cRailObjectData {
    u8 m_nCode;
    u16 m_nBone;
    s8 m_nAnime;
    s8 m_nPattern;

    cRailObjectData() { Clear(); }
    void Clear() { m_nCode = 0; m_nBone = 0; m_nAnime = 0; m_nPattern = 0; }
};

// The rail points of one rail: joint count + 1 points per lane (the "R" bones of the posed
// model) and the line points (the "L" bones), filled by the course build.
class cRailPoints {
public:
    cRailPoints() : m_nPointsPerLane(0), m_nLinePointsPerLane(0), m_nLaneCount(0), m_fLength(0.0f),
                    m_pPoints(nullptr), m_pLinePoints(nullptr) {}
    ~cRailPoints() { Release(); }
    cRailPoints(const cRailPoints&) = delete;
    cRailPoints& operator=(const cRailPoints&) = delete;

    // Both arrays with every point (0, 0, 0); either array present already is fatal.
    void Create(u8 pointsPerLane, u8 laneCount, u8 linePointsPerLane);
    void Release();

    Engine::Math::Vector3D GetPoint(s32 lane, s32 point) const;
    Engine::Math::Vector3D GetLastPoint(s32 lane) const;
    void SetPoint(s32 point, s32 lane, const Engine::Math::Vector3D& v);
    Engine::Math::Vector3D GetLinePoint(s32 lane, s32 point) const;
    void SetLinePoint(s32 point, s32 lane, const Engine::Math::Vector3D& v);

    u8 m_nPointsPerLane;
    u8 m_nLinePointsPerLane;
    u8 m_nLaneCount;
    f32 m_fLength;
    Engine::Math::Vector3D* m_pPoints;
    Engine::Math::Vector3D* m_pLinePoints;
};

// Rail flags the game acts on.
enum : u32 {
    kRailSkipPick = 0x1,          // rail picking's second phase passes over the rail
    kRailBridge = 0x2,
    kRailAttachLast00 = 0x4,      // attach at the previous rail's "LAST00"
    kRailAttachLast01 = 0x8,      // ... "LAST01"
    kRailAttachLastPos = 0x10,    // ... "LAST_POS"
    kRailHideMesh = 0x20,         // the main model's hidden mesh is switched off
    kRailCarFlag40 = 0x40,
    kRailCrossing = 0x80,
    kRailWidePick = 0x100,        // rail picking triples the lateral offset
    kRailHeavyBrake = 0x200,
    kRailShake = 0x400,
    kRailJump = 0x800,
    kRailFast = 0x1000,
    kRailPickShown = 0x4000,      // rail picking also searches the sections on display
    kRailCarCamera2 = 0x8000,
};

// One rail section of the course. A copy owns copies of the links, objects, offset block and
// point store, so no two records ever free the same array.
class cRailData {
public:
    cRailData() : m_pLinks(nullptr), m_pObjects(nullptr), m_pPoints(nullptr), m_pOffset(nullptr) { Clear(); }
    ~cRailData() { Release(); }
    cRailData(const cRailData& other);
    cRailData& operator=(const cRailData& other);

    // Every field to its cleared value; owned arrays must have been released.
    void Clear();
    // Frees the offset block (base rail -1), the point store, the objects and the links.
    void Release();

    void CreateLinks(s8 n);
    void SetLink(s32 j, const cRailLink& link);
    const cRailLink& GetLink(s32 j) const;
    void SetOffset(const cRailOffset& offset);
    void CreateObjects(s8 n);
    void SetObject(s32 j, const cRailObjectData* object);
    const cRailObjectData& GetObject(s32 j) const;

    // ---- the point store ----
    void CreatePoints(s32 pointsPerLane, s32 linePointsPerLane);
    Engine::Math::Vector3D GetPoint(s32 lane, s32 point) const;
    Engine::Math::Vector3D GetLastPoint(s32 lane) const;
    void SetPoint(s32 point, s32 lane, const Engine::Math::Vector3D& v);
    void SetLinePoint(s32 point, s32 lane, const Engine::Math::Vector3D& v);
    Engine::Math::Vector3D GetLinkPoint(s32 lane, s32 point) const;
    void SetPointsLength(f32 length);
    // The length the course build measured; a rail without a point store stops here.
    f32 GetLength() const;
    void ReleasePoints();

    Engine::Math::Vector3D m_vPosition;   // start of a rail placed freely
    Engine::Math::Vector3D m_vBend;       // degrees over the whole rail; z is the bank change
    Engine::Math::Matrix m_mtxStart;
    Engine::Math::Matrix m_mtxEnd;
    Engine::Math::Matrix m_mtxFirstJoint;
    s8 m_nModel;
    s16 m_nPrevRail;
    s8 m_nPoleModel;
    s8 m_nLineModel;
    s8 m_nSpareModel1;
    Engine::Math::Vector3D m_vSpare1;
    s8 m_nSpareModel2;
    Engine::Math::Vector3D m_vSpare2;
    s8 m_nCompanionModel;
    s8 m_nLaneCount;
    cRailLink* m_pLinks;
    s8 m_nObjectCount;
    cRailObjectData* m_pObjects;
    f32 m_fLengthScale;
    u32 m_nFlags;
    u8 m_bPlaced;
    cRailPoints* m_pPoints;
    u8 m_nLinePointCount;
    s32 m_nLegacyPrev;
    s32 m_nLegacyNext;
    Engine::Math::Vector3D m_vRotation;   // degrees at the rail's start; z is the bank there
    s32 m_nSpare3;
    s32 m_nSpare4;
    s16 m_nBaseRail;
    cRailOffset* m_pOffset;

private:
    void CopyFrom(const cRailData& other);
    const cRailPoints* RequirePoints() const;
};

// A station: its caption (types 0 and 1) or the goal (type 2).
class cStationData {
public:
    cStationData() : m_pName(nullptr) { Clear(); }
    ~cStationData() { Release(); }
    cStationData(const cStationData&) = delete;
    cStationData& operator=(const cStationData&) = delete;

    void Clear();
    void Release();
    void Set(u8 length, const char* name, s8 type, s16 rail, const Engine::Math::Vector3D& position,
             const Engine::Math::Vector3D& rotation);

    char* m_pName;
    s32 m_nType;
    s16 m_nRail;
    Engine::Math::Vector3D m_vPosition;
    Engine::Math::Vector3D m_vRotation;
};

// A point of a camera path: an eye position, the frames of the tween to it and its easing.
struct cCameraPathPoint {
    Engine::Math::Vector3D m_vPosition;
    f32 m_fDuration;
    s32 m_nEasing;

    cCameraPathPoint() : m_fDuration(0.0f), m_nEasing(0) {}
};

class cCameraPathData {
public:
    cCameraPathData() : m_nPointCount(0), m_pPoints(nullptr) {}
    ~cCameraPathData() { Release(); }
    cCameraPathData(const cCameraPathData&) = delete;
    cCameraPathData& operator=(const cCameraPathData&) = delete;

    void Set(const Engine::Math::Vector3D& position, u8 count);
    void SetPoint(s32 j, const Engine::Math::Vector3D& position, f32 duration, s32 easing);
    const cCameraPathPoint& GetPoint(s32 j) const;
    void Release();

    Engine::Math::Vector3D m_vPosition;   // the path's anchor
    u8 m_nPointCount;
    cCameraPathPoint* m_pPoints;
};

// A box on the course that hands a CPU behaviour to one train.
struct cEventTriggerData {
    s16 m_nRail;
    Engine::Math::Vector3D m_vPosition;
    Engine::Math::Vector3D m_vRotation;
    s8 m_nTrain;
    s32 m_nMode;
    f32 m_fParams[kTriggerParamCount];

    cEventTriggerData() { Clear(); }
    void Clear();
    void Set(s16 rail, const Engine::Math::Vector3D& position, const Engine::Math::Vector3D& rotation, s8 train,
             s32 mode, const f32* params);
};

// A check point: a box the trains pass in order, with the story script it starts.
struct cChkPointData {
    s16 m_nComic;
    u8 m_nType;
    s16 m_nRail;
    Engine::Math::Vector3D m_vPosition;
    Engine::Math::Vector3D m_vSize;
    Engine::Math::Vector3D m_vRotation;

    cChkPointData() { Clear(); }
    void Clear();
    void Set(s16 comic, u8 type, s16 rail, const Engine::Math::Vector3D& position, const Engine::Math::Vector3D& size,
             const Engine::Math::Vector3D& rotation);
};

// The course of one race. Every count is the number of entries its array holds; every indexed
// accessor checks its index against it.
class cMapData {
public:
    cMapData() : m_pBgmName(nullptr), m_pSubName(nullptr), m_pCarSuffix(nullptr), m_pModels(nullptr),
                 m_pDecors(nullptr), m_pRails(nullptr), m_pStarts(nullptr), m_pSkyLayers(nullptr),
                 m_pStations(nullptr), m_pCameraPaths(nullptr), m_pTriggers(nullptr), m_pCheckPoints(nullptr) {
        Init();
    }
    ~cMapData() { Release(); }
    cMapData(const cMapData&) = delete;
    cMapData& operator=(const cMapData&) = delete;

    // Every field to its empty value (a fresh record; owned data is not freed).
    void Init();
    // Frees everything in the fixed order of the course teardown.
    void Release();

    void CreateModels(u8 n);
    void SetBgmName(u8 length, const char* text) { SetText(&m_pBgmName, length, text); }
    void SetSubName(u8 length, const char* text) { SetText(&m_pSubName, length, text); }
    void SetCarSuffix(u8 length, const char* text) { SetText(&m_pCarSuffix, length, text); }
    void CreateSkyLayers(u8 n);
    void SetSkyLayer(s32 i, u8 anime, u8 pattern, u8 count, const f32* values);
    void CreateStartPositions(u8 n);
    void SetStartPosition(s32 i, s16 rail, s16 lanePoint, u8 flag, f32 speed);
    void CreateRails(s16 n);
    void SetRail(s32 i, const cRailData& rail);
    void SetRailLink(s32 i, s32 j, const cRailLink& link);
    void SetRailScale(s32 i, f32 scale);
    void SetRailFlags(s32 i, u32 flags);
    void SetRailOffset(s32 i, const cRailOffset& offset);
    void CreateStations(u8 n);
    void CreateCameraPaths(u8 n);
    void CreateEventTriggers(u8 n);
    void CreateCheckPoints(u8 n);

    // ---- indexed access (every index checked) ----
    cMapModelData* GetModel(s32 i);
    cMapDecorData* GetDecor(s32 i);
    cSkyLayerData* GetSkyLayer(s32 i);
    cStartPosData* GetStartPos(s32 i);
    cRailData* GetRail(s32 i);
    cStationData* GetStation(s32 i);
    cCameraPathData* GetCameraPath(s32 i);
    cEventTriggerData* GetTrigger(s32 i);
    cChkPointData* GetCheckPoint(s32 i);
    // The joint count of rail i's main model; a rail whose model is outside the table, or whose
    // model has no joints, stops here (every walk divides and counts by it).
    s32 GetRailJointCount(s32 i);

    s8 m_nVersion;                        // 1 or 101; below 1: no course read
    cArgbColor m_BackColor;
    Engine::Math::Vector3D m_vFogColor;
    cPointF m_FogRange;
    Engine::Math::Vector3D m_vLight1;
    Engine::Math::Vector3D m_vLight2;
    Engine::Math::Vector3D m_vLightDir;
    Engine::Math::Vector3D m_vAmbient;
    char* m_pBgmName;
    char* m_pSubName;
    char* m_pCarSuffix;
    u8 m_nModelCount;
    cMapModelData* m_pModels;
    cMapDecorData* m_pDecors;
    s16 m_nRailCount16;
    cRailData* m_pRails;
    u8 m_nStartCount;
    cStartPosData* m_pStarts;
    u8 m_nSkyLayerCount;
    cSkyLayerData* m_pSkyLayers;
    s32 m_nRailCount;
    cRailPos m_SpareStarts[kSpareStartCount];
    f32 m_fSpareSpeeds[kSpareStartCount];
    u8 m_nStationCount;
    cStationData* m_pStations;
    u8 m_nCameraPathCount;
    cCameraPathData* m_pCameraPaths;
    u8 m_nTriggerCount;
    cEventTriggerData* m_pTriggers;
    u8 m_nCheckPointCount;
    cChkPointData* m_pCheckPoints;

private:
    void SetText(char** field, u8 length, const char* text);
    void ReleaseModels();
    cRailData* RequireRail(s32 i);
};
