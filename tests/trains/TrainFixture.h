#pragma once
// What the formation tests stand on: the drive tests' game manager with the race's formations
// and train states, and one formation object per train bound to them without engine actors.
// Each car gets a recording collision actor that touches only the actors a test names.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DriveFixture.h"
#include "anime/AnimeFakes.h"
#include "vant/cVant_Train.h"

// A collision shape whose contacts the test chooses.
class ContactActor : public FakeActor {
public:
    bool HitTestActor(Engine::ISceneActor* other) override { return touches.count(other) > 0; }
    Engine::cContact GetContact() override { return contact; }

    std::set<Engine::ISceneActor*> touches;
    Engine::cContact contact{};
};

// A formation of `cars` cars with `bogies` bogies per car.
formation::Formation TestFormation(const char* name, s32 cars, s32 bogies = 2);

class TrainFixture : public DriveFixture {
protected:
    // Builds the race and binds one formation object per train; every car gets a contact actor.
    void MakeTrains(const std::vector<formation::Formation>& formations, s32 players = 1);
    cVant_Train& Train(s32 t) { return m_pTrains[t]; }
    cCarState* Car(s32 t, s32 k) { return State(t)->GetCarState(k); }
    ContactActor& Collision(s32 t, s32 k) { return *m_Actors[std::size_t(t)][std::size_t(k)]; }
    cCameraState* Camera(s32 view = 0) { return manager->GetCameraState(view); }
    // The message of the fatal assertion `run` stops with ("" when it does not).
    template <class Run>
    static std::string Fails(Run run) {
        try {
            run();
        } catch (const FatalError& e) {
            return e.Message();
        }
        return "";
    }

    std::vector<std::vector<std::unique_ptr<ContactActor>>> m_Actors;
    std::unique_ptr<cVant_Train[]> m_pTrains;
};
