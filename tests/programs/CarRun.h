#pragma once
// The cars of a race's trains without the race scene: what the formations will do for them,
// done here as a driver. The model slots of a train are filled from the packs, its formation on
// a race session gets its cars (head, last, then the middle cars) standing at a place on the
// rails, and each frame steps them the way the formation update does: the drive step by the
// held buttons, every car's move by the train's distance, the pose, and the squeal reports.
// Sounds go to a log in place of the race's train sounds. The car tests, the benchmark and the
// window run use it.
#include <vector>

#include "Engine/Engine.h"
#include "vant/MapData.h"
#include "vant/cTrainSoundTap.h"

class cScene3D;
class cTrainState;
class cVant_Game;
class cVant_Mgr;
class cVant_Train;

// Every positional sound a run asked for.
class cSoundLog : public cTrainSoundTap {
public:
    struct Call {
        bool play;  // PlaySE3D, else UpdateSE3D
        Engine::Math::Vector3D position;
        s32 train;
        s32 sound;
        f32 volume;
        f32 fadeTime;
    };
    void PlaySE3D(Engine::Math::Vector3D position, s32 train, s32 sound, f32 volume, f32 fadeTime) override {
        calls.push_back({true, position, train, sound, volume, fadeTime});
    }
    void UpdateSE3D(Engine::Math::Vector3D position, s32 train, s32 sound, f32 volume, f32 fadeTime) override {
        calls.push_back({false, position, train, sound, volume, fadeTime});
    }
    std::vector<Call> calls;
};

// Loads a train's models from "Vant/Model" into the manager's slots: bodies and collision
// shapes of the three car kinds, the bogie, the extra parts, the option parts of the course's
// suffix, the markers, arc and sparks.
void LoadTrainModels(cVant_Mgr* mgr, s32 train, Engine::IRenderer* renderer, Engine::IFileAccess* files);

// The formation of `train` in the session's view: its records, its cars created from the
// manager's model slots, the course map and the session handed to them.
// A given state stands in for the manager's (more trains than the race has, for benchmarks).
void BuildCars(cVant_Train* formation, cVant_Mgr* mgr, s32 train, cScene3D* scene, s32 view, cVant_Game* game,
               cTrainState* state = nullptr);
// The head car at the point of the rail position, each other car coupled behind the one ahead.
void PlaceCars(cVant_Train* formation, const Engine::Math::Vector3D& point, const cRailPos& pos);

// The drive step of a train by held buttons: 0x10 power, 0x20 service brake, 0x40 emergency,
// none coasts.
void DriveTrain(cVant_Mgr* mgr, s32 train, u32 held, f32 dt);
// One frame of the cars of a view-0 formation: the status flags the cars read, each car's move
// by the train's distance, the pose, the squeal reports and the end-of-frame flag clearing.
void StepCars(cVant_Train* formation, f32 dt);
// Releases the actors of every car (before the view's engine scene lets them go).
void ReleaseCars(cVant_Train* formation);
// The other view's formation copies the pose of every car.
void PoseCopies(cVant_Train* formation);
