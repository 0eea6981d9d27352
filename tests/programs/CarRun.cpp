/*
 * Fills a train's model slots, builds and places its cars, and then advances them frame by frame.
 * LoadTrainModels must come before BuildCars, since the cars are made from those slots, and
 * PlaceCars must come before the first step. In each frame DriveTrain goes ahead of StepCars,
 * which passes the train's brake flags to the cars and clears them at the end. The manager's train
 * state, or one given to BuildCars, links the two. PoseCopies then brings a second view's
 * formation up to date.
 */
#include "CarRun.h"

#include <cstdio>
#include <string>

#include "Core/Assert.h"
#include "Core/cVant_Game.h"
#include "vant/TrainState.h"
#include "vant/Vant_Struct.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

Engine::IModelData* Load(Engine::IRenderer* renderer, const char* name) {
    // A null name means the train has no such model and leaves the slot empty; a name that fails
    // to load is an error.
    if (name == nullptr) return nullptr;
    Engine::IModelData* model = renderer->LoadModel(name);
    VANT_ASSERT(model != nullptr, "モデルが読めません");
    return model;
}

void Fill(Engine::IModelData** slot, Engine::IRenderer* renderer, const char* name) {
    // A filled slot is kept, so loading a second train does not reload the arc and wheel fire
    // models, whose slots take no train index.
    if (*slot == nullptr) *slot = Load(renderer, name);
}

}  // namespace

void LoadTrainModels(cVant_Mgr* mgr, s32 train, Engine::IRenderer* renderer, Engine::IFileAccess* files) {
    files->SetCurrentFolder("Vant/Model");
    const cFormationInfo* info = mgr->GetFormationInfo(train);
    for (s32 kind = 0; kind < 3; ++kind) {
        Fill(mgr->GetCarBodyModel(train, kind), renderer, info->m_Kind[kind].m_pBodyModel);
        Fill(mgr->GetCarCollisionModel(train, kind), renderer, info->m_Kind[kind].m_pCollisionModel);
    }
    Fill(mgr->GetBogieModel(train), renderer, info->m_pBogieModel);
    for (s32 j = 0; j < info->m_ExtraCount; ++j) Fill(mgr->GetCarExtraModel(train, j), renderer, info->m_ppExtraModel[j]);
    const char* suffix = mgr->GetMapData()->m_pCarSuffix;
    // Without a course suffix the loop does not run. Otherwise a train "A" with suffix "b" loads
    // A_0_b.smf to A_2_b.smf.
    for (s32 k = 0; k < 3 && suffix != nullptr; ++k) {
        char name[64];
        std::snprintf(name, sizeof(name), "%s_%d_%s.smf", info->m_pName, k, suffix);
        Fill(mgr->GetOptionPartModel(train, k), renderer, name);
    }
    Fill(mgr->GetTrackDriftModel(train), renderer, "Track_Drift.smf");
    Fill(mgr->GetTrackOutModel(train), renderer, "Track_Out.smf");
    Fill(mgr->GetArcModel(), renderer, "arc00.smf");
    Fill(mgr->GetWheelFireModel(), renderer, "WheelFire00.smf");
}

void BuildCars(cVant_Train* formation, cVant_Mgr* mgr, s32 train, cScene3D* scene, s32 view, cVant_Game* game,
               cTrainState* state) {
    formation->Bind(mgr, train, mgr->GetFormationInfo(train), state != nullptr ? state : mgr->GetTrainState(train));
    formation->SetMapData(mgr->GetMapData());
    formation->CreateCars(u8(view), scene);
    formation->SetSparkMode(game);
}

// Needs at least one car. The order is front to back because each car is placed from the one
// ahead, which must already stand in its place.
void PlaceCars(cVant_Train* formation, const Engine::Math::Vector3D& point, const cRailPos& pos) {
    formation->GetCar(0)->PlaceAt(point, &pos, 0.0f);
    for (s32 car = 1; car < formation->GetCarCount(); ++car) {
        formation->GetCar(car)->PlaceBehind(formation->GetCar(car - 1));
    }
}

void DriveTrain(cVant_Mgr* mgr, s32 train, u32 held, f32 dt) {
    // The first match wins, so power together with a brake (0x30) only powers, and both brakes
    // (0x60) give the service brake.
    if (held & 0x10) {
        mgr->PowerStep(train, dt);
    } else if (held & 0x20) {
        mgr->BrakeStep(train, dt, 0.0f);
    } else if (held & 0x40) {
        mgr->EmergencyBrakeStep(train, dt);
    } else {
        mgr->CoastStep(train, dt);
    }
}

void StepCars(cVant_Train* formation, f32 dt) {
    cTrainState* state = formation->GetState();
    const s32 count = formation->GetCarCount();
    // The status the cars read: braking, and the derailed cars that drag the train.
    state->ClearDerailCount();
    // The derail count and flags are rebuilt from the cars each frame; without the reset the count
    // would grow with every step.
    state->SetFlag(kTrainFlagHeadDerailed | kTrainFlagCarDerailed, false);
    for (s32 car = 0; car < count; ++car) {
        cCarState* s = formation->GetCar(car)->GetState();
        s->SetFlag(kCarFlagBraking, state->TestFlag(kTrainFlagBrake | kTrainFlagEmergency));
        if (s->IsDerailed()) {
            state->AddDerailCount();
            state->SetFlag(car == 0 ? kTrainFlagHeadDerailed : kTrainFlagCarDerailed, true);
        }
    }
    // Worked out once, before the speed factor is updated, so all cars move by the same distance.
    const f32 distance = state->m_ContactFactor.GetValue() * state->m_Speed * state->m_SpeedFactor;
    for (s32 car = 0; car < count; ++car) formation->GetCar(car)->Move(distance, dt);
    state->UpdateSpeedFactor();
    // A separate pass, so every car has moved before the first pose is computed.
    for (s32 car = 0; car < count; ++car) formation->GetCar(car)->UpdatePose(state->GetCarRailPos(car), dt);
    for (s32 car = 0; car < count; ++car) {
        cTrainCar* c = formation->GetCar(car);
        c->UpdateSound(dt);
        c->SetFlag(kCarFlagEffectFrame, false);
        c->SetFlag2(kCarFlag2HeavyBrakeRail, false);
    }
    // Cleared only after the cars have taken over the braking status, so braking lasts one frame
    // unless it is set again.
    state->SetFlag(kTrainFlagBrake | kTrainFlagEmergency, false);
}

void PoseCopies(cVant_Train* formation) {
    for (s32 car = 0; car < formation->GetCarCount(); ++car) formation->GetCar(car)->ApplyPose();
}

void ReleaseCars(cVant_Train* formation) {
    for (s32 car = 0; car < formation->GetCarCount(); ++car) {
        formation->GetCar(car)->Release();
    }
}
