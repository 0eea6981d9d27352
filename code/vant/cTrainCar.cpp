// The car object: its actors, their creation and release, the links it reads through its
// formation, and the bone-index cache shared by the views.
#include "vant/cTrainCar.h"

#include <cstdio>

#include "Core/Assert.h"
#include "Core/cScene3D.h"
#include "vant/Vant_Struct.h"
#include "vant/cVant_Train.h"

namespace {

constexpr const char* kDriftModelName = "Track_Drift.smf";
constexpr const char* kDerailModelName = "Track_Out.smf";

// A required bone missing from a model stops the game with the bone and the model named.
[[noreturn]] void MissingBone(const char* bone, const char* model) {
    static char message[160];
    std::snprintf(message, sizeof(message), "ボーン%sがありません(%s)", bone, model != nullptr ? model : "");
    VANT_FATAL(message);
}

const char* Named(const char* name) { return name != nullptr ? name : "?"; }

}  // namespace

cTrainCar::cTrainCar()
    : m_pMgr(nullptr),
      m_pBodyActor(nullptr),
      m_pCollisionActor(nullptr),
      m_pBogieActor{},
      m_pDriftActor(nullptr),
      m_pDerailActor(nullptr),
      m_pSparkActor{},
      m_pExtraActor(nullptr),
      m_pArcActor(nullptr),
      m_pOptionActor{},
      m_pRailPos(nullptr),
      m_pState(nullptr),
      m_ViewNo(0),
      m_CarNo(0),
      m_pKindInfo(nullptr),
      m_pGame(nullptr),
      m_pMapData(nullptr),
      m_pTrain(nullptr) {}

cCarState* cTrainCar::GetState() {
    VANT_ASSERT(m_pState != nullptr, "ポインタがNULLです");
    return m_pState;
}

cFormationInfo* cTrainCar::GetFormationInfo() const {
    VANT_ASSERT(m_pTrain != nullptr, "ポインタがNULLです");
    return m_pTrain->GetFormationInfo();
}

s32 cTrainCar::GetBogieCount() const { return GetFormationInfo()->m_BogieCount; }

s32 cTrainCar::GetCarCount() const { return GetFormationInfo()->m_CarCount; }

Engine::ISceneActor* cTrainCar::GetBogieActor(s32 i) {
    VANT_ASSERT(i >= 0 && i < GetBogieCount() && i < 2, "パラメーターが異常です");
    return m_pBogieActor[i];
}

namespace {

Engine::ISceneActor* NewActor(Engine::IWorldScene* world, Engine::IModelData* model, const char* error) {
    Engine::ISceneActor* actor = model != nullptr ? world->CreateActor(model) : nullptr;
    VANT_ASSERT(actor != nullptr, error);
    return actor;
}

}  // namespace

void cTrainCar::Create(s32 view, s32 car, cVant_Mgr* manager, cScene3D* scene, Engine::IModelData* body,
                       Engine::IModelData* collision, cCarKindInfo* kind, Engine::IModelData* bogie,
                       cCarRailPos* railPos, cCarState* state, Engine::IModelData* spark, Engine::IModelData* drift,
                       Engine::IModelData* derail, Engine::IModelData* extra, Engine::IModelData* arc,
                       Engine::IModelData* option0, Engine::IModelData* option1, Engine::IModelData* option2,
                       cVant_Train* train) {
    m_ViewNo = view;
    m_CarNo = car;
    m_pMgr = manager;
    m_pRailPos = railPos;
    m_pState = state;
    m_pKindInfo = kind;
    SetTrain(train);
    for (Engine::ISceneActor* option : m_pOptionActor) VANT_ASSERT(option == nullptr, "既に実体があります");
    VANT_ASSERT(scene != nullptr && train != nullptr && train->GetFormationInfo() != nullptr, "ポインタがNULLです");
    const s32 bogies = GetBogieCount();
    VANT_ASSERT(bogies >= 1 && bogies <= 2, "トラック番号が異常です");

    Engine::IWorldScene* world = scene->GetScene();
    m_pBodyActor = NewActor(world, body, "アクターが存在しません");
    m_pCollisionActor = NewActor(world, collision, "アクターが存在しません");
    m_pCollisionActor->InitAfterCreate();
    for (s32 b = 0; b < bogies; ++b) m_pBogieActor[b] = NewActor(world, bogie, "構築失敗");
    for (s32 e = 0; e < bogies * 4; ++e) {
        m_pSparkActor[e] = NewActor(world, spark, "構築失敗");
        // A new actor shows every mesh: the emitters wait hidden until the sparks show them.
        HideSparks(m_pSparkActor[e]);
    }
    m_pDriftActor = NewActor(world, drift, "構築失敗");
    m_pDriftActor->InitAfterCreate();
    m_pDerailActor = NewActor(world, derail, "構築失敗");
    m_pDerailActor->InitAfterCreate();
    if (extra != nullptr) {
        m_pExtraActor = NewActor(world, extra, "アクターが存在しません");
        m_pExtraActor->InitAfterCreate();
        if (m_pExtraActor->FindBone("PANTA") >= 0 && arc != nullptr) m_pArcActor = world->CreateActor(arc);
    }
    Engine::IModelData* options[3] = {option0, option1, option2};
    for (s32 k = 0; k < 3; ++k) {
        if (options[k] != nullptr) m_pOptionActor[k] = NewActor(world, options[k], "アクターが存在しません");
    }
    CheckModelBones(extra);

    m_pBodyActor->ResetTransform();
    m_pBodyActor->SetTranslation(Engine::Math::Vector3D(0.0f, 0.0f, 0.0f));
    m_pBodyActor->UpdateTransform();
    m_pBodyActor->SetCreateOption(1);
    UpdatePose(nullptr, 1.0f);
}

// The bones the car needs in every frame, checked once here rather than found missing
// mid-race. Bones needed only in some situations are checked where they are first needed: the
// front camera's look point in camera mode 11, the wheel sides while drifting, the derail
// bone while derailed; the bogie centre and TRACK0 by the placement, the couplers by the
// coupling of the car behind (a last car needs no rear coupler, a head car no front one).
void cTrainCar::CheckModelBones(Engine::IModelData*) {
    const cFormationInfo* info = GetFormationInfo();
    const char* bodyName = BodyModelName();
    if (GetBogieCount() > 1) RequireBone(m_pBodyActor, kBoneTrack1, bodyName);
    if (m_CarNo == 0) {
        for (s32 slot : {kBoneTop, kBoneC00Pos, kBoneC01Pos, kBoneC02Pos, kBoneCenterCam, kBoneCenterCamDir,
                         kBonePointLight}) {
            RequireBone(m_pBodyActor, slot, bodyName);
        }
    }
    if (m_CarNo == GetCarCount() - 1) {
        RequireBone(m_pBodyActor, kBoneCLast, bodyName);
        RequireBone(m_pBodyActor, kBoneLast, bodyName);
        for (s32 k = 0; k < info->m_TailLampCount && k < kCarTailLampMax; ++k) {
            char name[16];
            std::snprintf(name, sizeof(name), "TAIL%02d", k);
            FindRequiredBone(m_pBodyActor, name, bodyName);
        }
    }
    for (s32 slot : {kBoneOut, kBoneFireR00, kBoneFireR01}) RequireBone(m_pBogieActor[0], slot, BogieModelName());
    if (Bone(m_pDriftActor, kBoneNl) >= 0) {
        for (s32 slot : {kBoneNr, kBoneNl2, kBoneNr2}) RequireBone(m_pDriftActor, slot, kDriftModelName);
    }
    // The derail marker's probe reads its bones 1 and 2.
    if (m_pDerailActor->GetBoneCount() < 3) MissingBone("1, 2", kDerailModelName);
}

s32 cTrainCar::FindRequiredBone(Engine::ISceneActor* actor, const char* name, const char* model) {
    const s32 bone = actor->FindBone(name);
    if (bone < 0) MissingBone(name, model);
    return bone;
}

const char* cTrainCar::BodyModelName() const { return Named(m_pKindInfo != nullptr ? m_pKindInfo->m_pBodyModel : nullptr); }

const char* cTrainCar::BogieModelName() const { return Named(GetFormationInfo()->m_pBogieModel); }

s32 cTrainCar::Bone(Engine::ISceneActor* actor, s32 slot) {
    s32* cached = GetState()->GetBoneSlot(slot);
    if (*cached == kBoneNotLooked && actor != nullptr) *cached = actor->FindBone(kCarBoneNames[slot]);
    return *cached;
}

s32 cTrainCar::RequireBone(Engine::ISceneActor* actor, s32 slot, const char* part) {
    const s32 bone = Bone(actor, slot);
    if (bone < 0) MissingBone(kCarBoneNames[slot], part);
    return bone;
}

void cTrainCar::Release() {
    auto release = [](Engine::ISceneActor*& actor) {
        if (actor != nullptr) {
            actor->Release();
            actor = nullptr;
        }
    };
    // The counts are those the car was made with: a car never created holds no actor at all.
    for (Engine::ISceneActor*& bogie : m_pBogieActor) release(bogie);
    for (Engine::ISceneActor*& spark : m_pSparkActor) release(spark);
    release(m_pDriftActor);
    release(m_pDerailActor);
    for (Engine::ISceneActor*& option : m_pOptionActor) release(option);
    release(m_pArcActor);
    release(m_pExtraActor);
    release(m_pCollisionActor);
    release(m_pBodyActor);
}
