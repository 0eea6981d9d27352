/*
 * Builds small box-and-bone models and a straight two-lane course for the car tests, and drives
 * one train along it. BuildCourse has to run first, since it makes the session that BuildTrain
 * hands to the cars; FillModels then loads the manager's slots from which the cars are created.
 * Place sets the finished cars on a lane and Run steps them frame by frame. NextCase drops the
 * cars but keeps course, session and models, so a test can loop over cases without laying the
 * rails again.
 */
#include "CarFixture.h"

#include "Core/cVant_Game.h"
#include "vant/Vant_Struct.h"
#include "vant/cVant_Mgr.h"

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;
using ModelWriter::MakeBox;
using ModelWriter::ModelBuilder;

// Adds the bones of a spec in order; a left-out bone's children hang from its parent.
class Bones {
public:
    // Both arguments are held by reference, so the builder and the spec must outlive this object.
    Bones(ModelBuilder& b, const CarModelSpec& spec) : m_B(b), m_Without(spec.without) {}
    s32 Add(const std::string& name, s32 parent, const Vector3D& at = {}) {
        // The left-out bone's offset is lost along with it: without TOP, L00_POS sits at (-1, 0,
        // 0) from HAKO_BANK instead of (-1, 1, 8).
        if (m_Without.count(name)) return parent;
        return m_B.AddBone(name, parent, Matrix::GetTranslation(at.x, at.y, at.z));
    }

private:
    ModelBuilder& m_B;
    const std::set<std::string>& m_Without;
};

}  // namespace

ModelBuilder BodyModel(const CarModelSpec& spec) {
    ModelBuilder b;
    Bones bones(b, spec);
    // ROOT goes straight to the builder, so a spec can't leave it out and the other bones always
    // find a parent.
    const s32 root = b.AddBone("ROOT", -1);
    // The inner call runs first, which gives BODY_DIR its index before BODY_BANK hangs from it.
    const s32 bank = bones.Add("BODY_BANK", bones.Add("BODY_DIR", root));
    const s32 hako = bones.Add("HAKO_BANK", bank);
    for (const char* name : {"HAKO_ROT_RD", "HAKO_ROT_LD", "HUTA", "GN"}) bones.Add(name, hako);
    bones.Add("F_JOINT", hako, {0, 0, kHalfLength});
    bones.Add("B_JOINT", hako, {0, 0, -kHalfLength});
    bones.Add("FOR00", hako, {0, 3, 0});
    const s32 top = bones.Add("TOP", hako, {0, 1, kHalfLength});
    for (const char* name : {"C00_POS", "C01_POS", "C02_POS", "FRONT_CAM_DIR"}) bones.Add(name, top);
    bones.Add("CENTER_CAM_DIR", bones.Add("CENTER_CAM", hako, {0, 3, 0}), {0, 0, 10});
    bones.Add("POINT_LIGHT", top);
    bones.Add("L00_POS", top, {-1, 0, 0});
    bones.Add("C_LAST", hako, {0, 3, -kHalfLength});
    bones.Add("LAST", hako, {0, 1, -kHalfLength});
    bones.Add("TAIL00", hako, {-1, 1, -kHalfLength});
    if (spec.bogies > 1) {
        // The bogie seats hang from ROOT, not from the body chain, so turning BODY_DIR or a HAKO
        // bone doesn't move them. With a spacing of 10 they lie at z = 5 and z = -5.
        bones.Add("TRACK0_POS", bones.Add("TRACK0", root, {0, 0, kBogieSpacing / 2}));
        bones.Add("TRACK1_POS", bones.Add("TRACK1", root, {0, 0, -kBogieSpacing / 2}));
    } else {
        // A single bogie sits at the body's origin, with neither a TRACK0 nor a TRACK1 bone.
        bones.Add("TRACK0_POS", root);
    }
    b.AddMesh("BODY", MakeBox({-1.4f, 0.5f, -kHalfLength}, {1.4f, 3.5f, kHalfLength}), 0);
    return b;
}

ModelBuilder BogieModel(const CarModelSpec& spec) {
    ModelBuilder b;
    Bones bones(b, spec);
    const s32 root = b.AddBone("ROOT", -1);
    // LW and RW hang from the end of this chain and turn with TRACK_DIR; OUT and the FIRE bones
    // below hang from ROOT and don't.
    const s32 frame = bones.Add("OUT_BONE", bones.Add("TRACK_DIR", bones.Add("N_CENTER", root)));
    bones.Add("LW", frame, {-0.55f, 0, 0});
    bones.Add("RW", frame, {0.55f, 0, 0});
    const f32 a = kAxleSpacing / 2;
    bones.Add("OUT", root, {0, 0, a});
    bones.Add("FIRE_L00", root, {-0.55f, 0, a});
    bones.Add("FIRE_L01", root, {-0.55f, 0, -a});
    bones.Add("FIRE_R00", root, {0.55f, 0, a});
    bones.Add("FIRE_R01", root, {0.55f, 0, -a});
    b.AddMesh("FRAME", MakeBox({-1, 0.2f, -1.5f}, {1, 0.8f, 1.5f}), 0);
    return b;
}

ModelBuilder DriftModel(const CarModelSpec& spec) {
    ModelBuilder b;
    Bones bones(b, spec);
    const s32 root = b.AddBone("ROOT", -1);
    bones.Add("NL", root, {-2, 0, 0});
    bones.Add("NR", root, {2, 0, 0});
    // The outer bones lie 4 beyond the inner ones, the same as the distance between two lanes of
    // the course.
    bones.Add("NL2", root, {-6, 0, 0});
    bones.Add("NR2", root, {6, 0, 0});
    b.AddMesh("PLATE_L", MakeBox({-6, -3.5f, -0.05f}, {-2, 1.5f, 0.05f}), 0);
    b.AddMesh("PLATE_R", MakeBox({2, -3.5f, -0.05f}, {6, 1.5f, 0.05f}), 0);
    return b;
}

ModelBuilder DerailModel() {
    ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    b.AddBone("OUT_L", root, Matrix::GetTranslation(-1.8f, 0, 0));
    b.AddBone("OUT_R", root, Matrix::GetTranslation(1.8f, 0, 0));
    b.AddMesh("PLATE", MakeBox({-1.8f, -1.5f, -0.05f}, {1.8f, 1.5f, 0.05f}), 0);
    return b;
}

ModelBuilder SparkModel() {
    ModelBuilder b;
    b.AddBone("ROOT", -1);
    // Twelve meshes, a count the spark visibility test relies on. Each box is 0.1 longer than the
    // one before: FIRE0 reaches z = -0.1, FIRE11 z = -1.2.
    for (s32 m = 0; m < 12; ++m) {
        b.AddMesh("FIRE" + std::to_string(m), MakeBox({0, 0, -0.1f * f32(m + 1)}, {0.1f, 0.1f, 0}), 0);
    }
    return b;
}

ModelBuilder ArcModel() {
    ModelBuilder b;
    b.AddBone("ROOT", -1);
    b.AddMesh("ARC0", MakeBox({-0.3f, 0, -0.1f}, {0.3f, 0.5f, 0.1f}), 0);
    b.AddMesh("ARC1", MakeBox({-0.5f, 0, -0.1f}, {0.5f, 0.3f, 0.1f}), 0);
    return b;
}

ModelBuilder ExtraModel(bool pantograph) {
    ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    // The bone decides whether a car given an arc model makes an arc actor.
    if (pantograph) b.AddBone("PANTA", root, Matrix::GetTranslation(0, 5.5f, 0));
    b.AddMesh("HEAD", MakeBox({-1, 5.0f, -0.3f}, {1, 6.0f, 0.3f}), 0);
    return b;
}

ModelBuilder TrailModel(s32 bones, bool animated) {
    ModelBuilder b;
    s32 parent = b.AddBone("ROOT", -1);
    std::vector<s32> joints;
    // ROOT counts as one of the bones, so the loop starts at 1. J1 lies on ROOT and each later
    // joint 1 behind its parent: four bones give J1 to J3 at z = 0, -1 and -2.
    for (s32 k = 1; k < bones; ++k) {
        parent = b.AddBone("J" + std::to_string(k), parent, Matrix::GetTranslation(0, 0, k == 1 ? 0.0f : -1.0f));
        joints.push_back(parent);
    }
    b.AddMesh("RIBBON", MakeBox({-0.1f, 0, -1}, {0.1f, 0.2f, 0}), 0);
    if (animated) {
        const s32 anim = b.AddAnimation("FLICKER");
        b.AddKeys(anim, 0, ModelWriter::Channel::Scale, {0.0f, 10.0f}, {1, 1, 1, 1.2f, 1.2f, 1.2f});
    }
    return b;
}

CarFixture::~CarFixture() {
    // The manager holds the address of a member of this fixture, so the tap is cleared before that
    // member is destroyed.
    m_pManager->SetTrainSoundTap(nullptr);
    // The cars' actors live in the view's engine scene: they go before it does.
    for (s32 car = 0; car < train.GetCarCount(); ++car) train.GetCar(car)->Release();
    // Ends the session while `train` still exists; left to member destruction, `train`, declared
    // after it, would go first.
    game.reset();
}

void CarFixture::BuildCourse(s32 rails, s32 cars, s32 bogies) {
    RailModelSpec spec;
    spec.lanes = 2;
    MakeCourse({{"rail", RailModel(spec), u8(spec.joints), -1, {}}}, rails);
    for (s32 i = 0; i < rails; ++i) {
        std::vector<cRailLink> links;
        for (s16 l = 0; l < 2; ++l) {
            // A link names the next rail and its lane point, then the previous ones, with -1 at
            // either end of the course. Lane points are lane * 100 + point: with three rails, lane
            // 1 of rail 1 gets {2, 100, 0, 107}, where 7 is the last of a rail's eight points.
            links.push_back({s16(i + 1 < rails ? i + 1 : -1), s16(i + 1 < rails ? l * 100 : -1), s16(i - 1),
                             s16(i > 0 ? l * 100 + 7 : -1)});
        }
        cRailData* rail = SetRail(i, 0, 2, links);
        rail->m_nPrevRail = s16(i - 1);
    }
    cFormationInfo* info = Info();
    info->m_CarCount = s8(cars);
    info->m_BogieCount = s8(bogies);
    info->m_HeadLightCount = 1;
    info->m_TailLampCount = 1;
    info->m_DriftDecay = 0.5f;
    // The drive table's six-car formation: notches it climbs from a standstill and its brakes.
    if (info->m_NotchCount != 5) {
        delete[] info->m_pNotch;
        info->m_pNotch = nullptr;
        info->CreateNotchTable(5);
        const f32 kmh[5] = {40.0f, 70.0f, 100.0f, 120.0f, 130.0f};
        const f32 value[5] = {1010.0f, 989.0f, 974.0f, 956.0f, 933.0f};
        // Notches count from 1 and the arrays from 0, so notch 1 takes 40 and 1010.
        for (s32 k = 1; k <= 5; ++k) info->SetNotch(k, kmh[k - 1], value[k - 1]);
    }
    info->m_AccelFull = 0.03f;
    info->m_AccelEmpty = 0.015f;
    info->m_BrakeWeak = 0.005f;
    info->m_BrakeStrong = 0.012f;
    info->m_BrakeEmergency = 0.02f;
    SetTrains(1);
    State()->SetStartValues(info->m_GaugeFull, info->m_PressureFull, 0);
    game = NewSession();
    game->BuildRails();
    m_pManager->SetTrainSoundTap(&sounds);
}

void CarFixture::FillModels(const CarModelSpec& spec) {
    cVant_Mgr* mgr = m_pManager;
    // Releases the slot's old model before taking the new one, so the models can be refilled for
    // each case without piling up.
    auto fill = [](Engine::IModelData** slot, Engine::IModelData* model) {
        if (*slot != nullptr) (*slot)->Release();
        *slot = model;
    };
    for (s32 kind = 0; kind < 3; ++kind) {
        fill(mgr->GetCarBodyModel(0, kind), LoadModel(BodyModel(spec)));
        // The collision body keeps all its bones whatever the spec leaves out, so a missing-bone
        // case concerns the body model alone. The bogie count still has to match.
        fill(mgr->GetCarCollisionModel(0, kind), LoadModel(BodyModel({{}, spec.bogies})));
    }
    fill(mgr->GetBogieModel(0), LoadModel(BogieModel(spec)));
    fill(mgr->GetTrackDriftModel(0), LoadModel(DriftModel(spec)));
    fill(mgr->GetTrackOutModel(0), LoadModel(DerailModel()));
    fill(mgr->GetWheelFireModel(), LoadModel(SparkModel()));
    fill(mgr->GetArcModel(), LoadModel(ArcModel()));
}

void CarFixture::BuildTrain(cVant_Train* formation, s32 view) {
    // The destructor and NextCase release only the cars of `train`; a test that passes another
    // formation releases those cars itself.
    BuildCars(formation, m_pManager, 0, m_pScene3D, view, game.get());
}

void CarFixture::Place(s32 rail, s32 lanePoint) {
    // Splits the lane point again: 105 is lane 1, point 5.
    PlaceCars(&train, LanePoint(rail, lanePoint / 100, lanePoint % 100), cRailPos(rail, lanePoint));
}

void CarFixture::NextCase() {
    // With no cars built yet this loop does nothing, so a test may call NextCase before its first
    // case too.
    for (s32 car = 0; car < train.GetCarCount(); ++car) train.GetCar(car)->Release();
    train.Release();
    // Counted by the train state, as the formation has just been released.
    for (s32 car = 0; car < State()->m_CarCount; ++car) {
        CarState(car)->Reset();
        State()->GetCarRailPos(car)->Reset();
    }
    State()->m_Speed = 0.0f;
    sounds.calls.clear();
}

void CarFixture::Run(s32 frames, u32 held, f32 dt) {
    for (s32 f = 0; f < frames; ++f) {
        DriveTrain(m_pManager, 0, held, dt);
        // Steps only the cars of `train`; copies for another view must be posed by the test.
        StepCars(&train, dt);
    }
}
