#pragma once
// What the car tests stand on: the race session fixture with a straight course of chained
// two-lane rails along +z (lane l at x = 4 l, points 6 apart, 48 to a rail), the formation of
// train 0 shaped by the test, small car models made with the model writer (every bone the car
// code reads, any of them left out on demand) in the manager's model slots, a view-0 session
// and the train's formation on it, and the positional sounds caught in a log.
#include <set>
#include <string>

#include "CarRun.h"
#include "SessionFixture.h"
#include "vant/TrainState.h"
#include "vant/cTrainCar.h"
#include "vant/cVant_Train.h"

// Bogies 10 apart, couplers 8 before and behind the body's centre, axles 2 apart.
constexpr f32 kBogieSpacing = 10.0f;
constexpr f32 kHalfLength = 8.0f;
constexpr f32 kAxleSpacing = 2.0f;
constexpr f32 kRailLength = 48.0f;

struct CarModelSpec {
    std::set<std::string> without;  // bones left out (their children hang from their parent)
    s32 bogies = 2;
};

ModelWriter::ModelBuilder BodyModel(const CarModelSpec& spec);
ModelWriter::ModelBuilder BogieModel(const CarModelSpec& spec);
ModelWriter::ModelBuilder DriftModel(const CarModelSpec& spec);
ModelWriter::ModelBuilder DerailModel();
ModelWriter::ModelBuilder SparkModel();
ModelWriter::ModelBuilder ArcModel();
ModelWriter::ModelBuilder ExtraModel(bool pantograph);
// A ribbon of `bones` bones in a chain along -z, with a looping animation 0 when asked.
ModelWriter::ModelBuilder TrailModel(s32 bones, bool animated);

class CarFixture : public SessionFixture {
protected:
    ~CarFixture() override;

    // `rails` straight two-lane rails, the formation of train 0 (`cars` cars on `bogies`
    // bogies, one head light, one tail lamp), its records and a view-0 session on the course.
    void BuildCourse(s32 rails, s32 cars, s32 bogies);
    // The car models of `spec` in train 0's slots.
    void FillModels(const CarModelSpec& spec);
    // Train 0's formation of `view` (the fixture's own for view 0) with its cars created.
    void BuildTrain(cVant_Train* formation, s32 view = 0);
    // Train 0's head car on lane point (rail, lanePoint), the others coupled behind it.
    void Place(s32 rail, s32 lanePoint);
    // Between the cases of a table: the cars released, the car states back at their start
    // values (bone caches included), the train at rest.
    void NextCase();
    // Frames of train 0: its drive step by `held`, then its cars.
    void Run(s32 frames, u32 held, f32 dt = 1.0f);

    cFormationInfo* Info() { return m_pManager->GetFormationInfo(0); }
    cTrainState* State() { return m_pManager->GetTrainState(0); }
    cTrainCar* Car(s32 i) { return train.GetCar(i); }
    cCarState* CarState(s32 i) { return State()->GetCarState(i); }
    Engine::Math::Vector3D LanePoint(s32 rail, s32 lane, s32 point) { return Map()->GetRail(rail)->GetPoint(lane, point); }

    std::unique_ptr<cVant_Game> game;
    cVant_Train train;
    cSoundLog sounds;
};
