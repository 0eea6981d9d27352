// The formation's life: its cars, lights and trails, its placement on the rails, its accessors
// and the box test of the anime objects. The track change is in cVant_TrainTrack.cpp, the
// frame in cVant_TrainUpdate.cpp, the cameras in cVant_TrainCamera.cpp, drawing and the lens
// flares in cVant_TrainDraw.cpp.
#include "vant/cVant_Train.h"

#include <cstdio>
#include <new>

#include "Core/Assert.h"
#include "Core/cScene3D.h"
#include "vant/Vant_Struct.h"
#include "vant/cLensFlear.h"
#include "vant/cVant_Mgr.h"

namespace {

using Assert::kBadParameter;
using Assert::kBuildFailed;

// The values double as indices: CreateCar passes them to the manager's model getters and to
// GetKind, and multiplies them by 3 for the option parts. Renumbering them would give cars another
// kind's models.
enum : s32 { kCarKindHead = 0, kCarKindMiddle = 1, kCarKindTail = 2 };

// The manager hands out the address of a model slot. A null address becomes a null model here, so
// CreateCar can pass on a model that does not exist without testing each one.
Engine::IModelData* Model(Engine::IModelData** slot) { return slot ? *slot : nullptr; }

}  // namespace

// Every owned pointer must start null, because Bind calls Release before it builds anything and
// the destructor calls it even on a train that was never bound.
cVant_Train::cVant_Train()
    : m_pMgr(nullptr), m_TrainNo(0), m_pCars(nullptr), m_pInfo(nullptr), m_pGame(nullptr), m_pState(nullptr),
      m_OutsideCamPoint(6), m_pHeadLights(nullptr), m_pTailLamps(nullptr), m_pTrails(nullptr), m_CamTargetY(8.0f),
      m_pExtraSpeed(nullptr), m_nCarCount(0), m_pMap(nullptr), m_pJoints(nullptr), m_pJointBone(nullptr) {}

// Frees only the arrays the train allocated itself; the manager, formation, state, map and session
// are borrowed and stay set. Each pointer is nulled after its delete, so a second call does
// nothing, and the zero count makes the loops over the cars run empty.
void cVant_Train::Release() {
    delete[] m_pExtraSpeed;
    m_pExtraSpeed = nullptr;
    delete[] m_pCars;
    m_pCars = nullptr;
    delete[] m_pTrails;
    m_pTrails = nullptr;
    delete[] m_pTailLamps;
    m_pTailLamps = nullptr;
    delete[] m_pHeadLights;
    m_pHeadLights = nullptr;
    delete[] m_pJoints;
    m_pJoints = nullptr;
    delete[] m_pJointBone;
    m_pJointBone = nullptr;
    m_nCarCount = 0;
}

// Can be called again on a bound train, since it first drops the old arrays. The cars keep
// pointers into the train state's records, so that state has to outlive them.
void cVant_Train::Bind(cVant_Mgr* mgr, s32 train, cFormationInfo* info, cTrainState* state) {
    Release();
    m_pMgr = mgr;
    m_TrainNo = train;
    m_pInfo = info;
    m_pState = state;
    const s32 count = info->m_CarCount;
    VANT_ASSERT(count >= 1, "編成数が少ないです");
    // The state may hold more car records than the formation has cars but never fewer, as the loop
    // below links one record to each car.
    VANT_ASSERT(state->m_CarCount >= count, kBadParameter);
    m_pCars = new (std::nothrow) cTrainCar[size_t(count)];
    VANT_ASSERT(m_pCars != nullptr, "編成作成に失敗しました");
    // The trailing parentheses zero the array, so each car starts with a catch-up distance of 0.
    m_pExtraSpeed = new (std::nothrow) f32[size_t(count)]();
    VANT_ASSERT(m_pExtraSpeed != nullptr, kBuildFailed);
    // Two entries per car, one for each coupler bone: a formation of 3 cars gets 6 matrices and 6
    // bone indices.
    m_pJoints = new (std::nothrow) Engine::Math::Matrix[size_t(count) * 2];
    m_pJointBone = new (std::nothrow) s32[size_t(count) * 2];
    VANT_ASSERT(m_pJoints != nullptr && m_pJointBone != nullptr, kBuildFailed);
    for (s32 i = 0; i < count * 2; ++i) m_pJointBone[i] = kBoneNotLooked;
    m_nCarCount = count;
    for (s32 k = 0; k < count; ++k) {
        // Links only: Create gives every car its actors.
        m_pCars[k].m_CarNo = k;
        m_pCars[k].m_pMgr = mgr;
        m_pCars[k].m_pState = state->GetCarState(k);
        m_pCars[k].m_pRailPos = state->GetCarRailPos(k);
        m_pCars[k].SetTrain(this);
    }
}

// The order matters: SetMapData loops over the cars, so it needs the array from Bind, and it runs
// before CreateCars so that the cars already have the map when their actors are built.
void cVant_Train::Create(u8 view, cScene3D* scene, cVant_Mgr* mgr, s32 train, CResourceManager*) {
    Bind(mgr, train, mgr->GetFormationInfo(train), mgr->GetTrainState(train));
    SetMapData(mgr->GetMapData());
    CreateCars(view, scene);
}

// A formation of one car gets only a head, and one of two cars a head and a tail, the middle loop
// then running zero times. With 4 cars the order is 0, 3, 1, 2.
void cVant_Train::CreateCars(u8 view, cScene3D* scene) {
    CreateCar(view, scene, 0, kCarKindHead);
    if (m_nCarCount > 1) CreateCar(view, scene, m_nCarCount - 1, kCarKindTail);
    for (s32 k = 1; k < m_nCarCount - 1; ++k) CreateCar(view, scene, k, kCarKindMiddle);
}

void cVant_Train::CreateCar(u8 view, cScene3D* scene, s32 car, s32 kind) {
    const s32 t = m_TrainNo;
    Engine::IModelData* extra = nullptr;
    const s32 extraIndex = m_pInfo->GetCarExtraIndex(car);
    // A tail car goes without the extra model when the formation counts no extras, even if its own
    // index is valid. Head and middle cars depend on the index alone.
    const bool tailWithoutExtras = kind == kCarKindTail && m_pInfo->m_ExtraCount < 1;
    if (extraIndex >= 0 && !tailWithoutExtras) extra = Model(m_pMgr->GetCarExtraModel(t, extraIndex));
    Engine::IModelData* option[3] = {nullptr, nullptr, nullptr};
    for (s32 slot = 0; slot < 3; ++slot) {
        // Option parts lie in groups of three per kind, so slot 1 of a tail car is entry 2 * 3 + 1
        // = 7. A negative index means no part, and the option stays null.
        const s32 index = m_pInfo->GetOptionPartIndex(kind * 3 + slot);
        if (index >= 0) option[slot] = Model(m_pMgr->GetOptionPartModel(t, index));
    }
    // Body and collision models are chosen by kind, not by car number, so all middle cars of a
    // train share theirs. The rail position and state are the same records that Bind linked.
    m_pCars[car].Create(view, car, m_pMgr, scene, Model(m_pMgr->GetCarBodyModel(t, kind)),
                        Model(m_pMgr->GetCarCollisionModel(t, kind)), m_pInfo->GetKind(kind),
                        Model(m_pMgr->GetBogieModel(t)), m_pState->GetCarRailPos(car), m_pState->GetCarState(car),
                        Model(m_pMgr->GetWheelFireModel()), Model(m_pMgr->GetTrackDriftModel(t)),
                        Model(m_pMgr->GetTrackOutModel(t)), extra, Model(m_pMgr->GetArcModel()), option[0], option[1],
                        option[2], this);
}

// Reaches only the cars that exist now. Bind builds new cars without passing the session on, so
// this has to be called after it.
void cVant_Train::SetGame(cVant_Game* game) {
    m_pGame = game;
    for (s32 k = 0; k < m_nCarCount; ++k) m_pCars[k].SetGame(game);
}

void cVant_Train::SetMapData(cMapData* map) {
    m_pMap = map;
    for (s32 k = 0; k < m_nCarCount; ++k) m_pCars[k].SetMapData(map);
}

// The caller owns the returned array and frees it with delete[]. Both texture lists and the lights
// must hold at least `count` entries.
cFlareData* cVant_Train::CreateFlares(u8 count, cTrainSpecLight* lights, Engine::ITexture* const first[],
                                      Engine::ITexture* const second[]) {
    cFlareData* flares = new (std::nothrow) cFlareData[count];
    VANT_ASSERT(flares != nullptr, kBuildFailed);
    for (s32 i = 0; i < count; ++i) {
        flares[i].SetTextures(first[i], second[i]);
        flares[i].SetShape(lights[i].GetSize(), lights[i].GetRange(), lights[i].GetColor());
    }
    return flares;
}

// A formation must have head lights: a count of zero is fatal here, whereas CreateTailLamps simply
// returns. A repeated call replaces the earlier flares.
void cVant_Train::CreateHeadLights(Engine::ITexture* const first[], Engine::ITexture* const second[]) {
    VANT_ASSERT(m_pInfo->m_HeadLightCount != 0, "レンズフレア数なし");
    VANT_ASSERT(m_pInfo->m_HeadLightCount <= kHeadLightMax, kBadParameter);
    delete[] m_pHeadLights;
    m_pHeadLights = CreateFlares(m_pInfo->m_HeadLightCount, m_pInfo->m_pHeadLight, first, second);
}

void cVant_Train::CreateTailLamps(Engine::ITexture* const first[], Engine::ITexture* const second[]) {
    if (m_pInfo->m_TailLampCount == 0) return;
    VANT_ASSERT(m_pInfo->m_TailLampCount <= kTailLampMax, kBadParameter);
    delete[] m_pTailLamps;
    m_pTailLamps = CreateFlares(m_pInfo->m_TailLampCount, m_pInfo->m_pTailLamp, first, second);
}

// Needs the tail car's body actor, so it must come after CreateCars. In a formation of one car the
// tail is car 0.
void cVant_Train::CreateTailLampTrails(cScene3D* scene) {
    const s32 lamps = m_pInfo->m_TailLampCount;
    if (lamps == 0) return;
    VANT_ASSERT(lamps <= kTailLampMax, kBadParameter);
    delete[] m_pTrails;
    m_pTrails = new (std::nothrow) cLensFlear[size_t(lamps)];
    VANT_ASSERT(m_pTrails != nullptr, kBuildFailed);
    cTrainCar* tail = GetCar(m_nCarCount - 1);
    Engine::ISceneActor* body = tail->GetBodyActor();
    VANT_ASSERT(body != nullptr, "アクターが存在しません");
    for (s32 i = 0; i < lamps; ++i) {
        char name[16];
        // Lamp 0 looks for bone "TAIL00", lamp 1 for "TAIL01". The body model needs one such bone
        // for every lamp the formation counts, or the build stops.
        std::snprintf(name, sizeof name, "TAIL%02d", i);
        const s32 bone = body->FindBone(name);
        VANT_ASSERT(bone >= 0, "テールランプなし");
        m_pTrails[i].Create(m_pInfo->m_TrailLength, body, bone, scene, Model(m_pMgr->GetTailLampModel(m_TrainNo, i)),
                            tail->GetState());
        body->SetCreateOption(0);
    }
}

// ---- placement ----

void cVant_Train::PlaceAt(Engine::Math::Vector3D position, const cRailPos* railPos) {
    m_pCars[0].PlaceAt(position, railPos, 0.0f);
    // Front to back, because each car is placed from the one ahead, which must already stand in
    // its new place.
    for (s32 k = 1; k < m_nCarCount; ++k) m_pCars[k].PlaceBehind(&m_pCars[k - 1]);
}

void cVant_Train::PlaceOnRail(s32 rail, s32 lanePoint) {
    m_pCars[0].PlaceOnRailPos(cRailPos(rail, lanePoint));
    for (s32 k = 1; k < m_nCarCount; ++k) m_pCars[k].PlaceBehind(&m_pCars[k - 1]);
}

// Stores km/h / 60 * 1.11, so 120 km/h becomes 2.22. GetSpeedKmh reverses this with the same
// factor, and the two must change together. The speed lives in the shared train state, so the
// train's formation in the other view sees it too.
void cVant_Train::SetSpeedKmh(f32 kmh) { m_pState->m_Speed = f32(f64(kmh) / 60.0 * f64(1.11f)); }

// ---- accessors ----

cTrainCar* cVant_Train::GetCar(s32 i) {
    VANT_ASSERT(m_pCars != nullptr && i >= 0 && i < m_nCarCount, kBadParameter);
    return &m_pCars[i];
}

void cVant_Train::SetStateFlag(u32 bits, bool on) { m_pState->SetFlag(bits, on); }
bool cVant_Train::TestStateFlag(u32 bits) const { return m_pState->TestFlag(bits); }

s32 cVant_Train::GetHeadRail() { return GetCar(0)->GetState()->m_Track[0].m_Bogie[0].m_FrontRailPos.m_nRail; }

Engine::Math::Vector3D cVant_Train::GetHeadPosition() {
    return GetCar(0)->GetState()->m_TailMatrix[2].GetTranslation();
}

Engine::Math::Vector3D cVant_Train::GetHeadLightPosition(s32 i) {
    // Two limits apply: the formation's own light count and the size of the car state's matrix
    // array.
    VANT_ASSERT(i >= 0 && i < m_pInfo->m_HeadLightCount && i < kCarHeadLightMax, kBadParameter);
    return GetCar(0)->GetState()->m_LightMatrix[i].GetTranslation();
}

Engine::Math::Matrix cVant_Train::GetTailLampMatrix(s32 i) {
    VANT_ASSERT(i >= 0 && i < m_pInfo->m_TailLampCount && i < kCarTailLampMax, kBadParameter);
    return GetCar(m_nCarCount - 1)->GetState()->m_TailLampMatrix[i];
}

Engine::Math::Vector3D cVant_Train::GetCarPoint(s32 car, s32 i) {
    const cCarTrack& track = GetCar(car)->GetState()->m_Track[0];
    switch (i) {
        case 0: return track.m_Bogie[0].m_FrontAxle;
        case 1: return track.m_Bogie[0].m_RearAxle;
        case 2: return track.m_Bogie[1].m_FrontAxle;
        case 3: return track.m_Bogie[1].m_RearAxle;
        case 4: return track.m_Bogie[0].m_Center;
        case 5: return track.m_Bogie[1].m_Center;
        default: return track.m_Position;
    }
}

Engine::Math::Vector3D cVant_Train::GetPosition() { return GetCarPoint(0, 0); }

cRailPos cVant_Train::GetRailPos() { return GetCar(0)->GetState()->m_Track[0].m_Bogie[0].m_FrontRailPos; }

f32 cVant_Train::GetSpeedKmh() const { return f32(f64(m_pState->m_Speed) * 60.0 / f64(1.11f)); }

f32 cVant_Train::GetCatchUp(s32 car) const {
    VANT_ASSERT(car >= 0 && car < m_nCarCount, kBadParameter);
    return m_pExtraSpeed[car];
}

void cVant_Train::SetCatchUp(s32 car, f32 distance) {
    VANT_ASSERT(car >= 0 && car < m_nCarCount, kBadParameter);
    m_pExtraSpeed[car] = distance;
}

u32 cVant_Train::RailFlags(s32 rail) {
    // No rail, no map yet or a rail past the map's end all give 0, so a caller testing a bit finds
    // it clear. The map is tested before its rail count is read.
    if (rail < 0 || m_pMap == nullptr || rail >= m_pMap->m_nRailCount) return 0;
    return m_pMap->GetRail(rail)->m_nFlags;
}

// ---- anime objects ----

bool cVant_Train::HitTestObject(Engine::Collision::CBox box, f32* speed, f32* yaw, s32* car) {
    for (s32 k = 0; k < m_nCarCount; ++k) {
        Engine::ISceneActor* actor = m_pCars[k].GetCollisionActor();
        // A car without a collision actor is passed over and the search goes on with the next one.
        if (!actor || !actor->HitTestBox(box)) continue;
        // The step comes from the car's own record, not from the train's speed: a last step of 2.0
        // reports 2.1.
        const cCarState* state = m_pCars[k].GetState();
        *speed = state->m_LastStep * 1.05f;
        *yaw = state->m_Track[0].m_Angles.y;
        *car = k;
        return true;
    }
    // With no car hit, the three outputs keep what the caller had in them.
    return false;
}
