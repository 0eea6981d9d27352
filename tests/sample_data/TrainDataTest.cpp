// The trains in the packs: the formation file drives (every formation climbs its notches from a
// standstill and its brakes stop it), and every model it names is packed, required by the race and
// carries the bones the car code looks up, where the placement on the rails and the pose read
// them. The shared markers reach the lanes they must and no others, the pantographs meet the
// contact wire, and the sparks, the arc and the tail-lamp trail have the meshes and joints the
// car effects show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "PackedData.h"
#include "file/MemoryReader.h"
#include "support/FatalCatcher.h"
#include "vant/FormationFile.h"
#include "world/GlbReader.h"
#include "world/WorldFactory.h"

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;
using Engine::World::ModelData;

// The course's rail models lay neighbouring lanes this far apart, with the contact wire this high
// above the rails' top.
constexpr f32 kLaneSpacing = 4.2f;
constexpr f32 kWireHeight = 5.5f;
// The course suffix of the option parts of every sample course.
constexpr const char* kCourseSuffixes[] = {"STD"};
constexpr const char* kModelFolder = "Vant/Model/";
constexpr f32 kTol = 1e-3f;

const char* const kNames[kFormationCount] = {"E223", "DEKI", "H2300", "8200", "UV",    "K800",
                                             "7001", "86",   "E127",  "KIHA40", "EF65"};

std::string Numbered(const char* pattern, s32 n) {
    char name[32];
    std::snprintf(name, sizeof(name), pattern, int(n));
    return name;
}

struct EngineRelease {
    void operator()(Engine::IEngineObject* o) const { o->Release(); }
};
struct ActorRelease {
    void operator()(Engine::ISceneActor* a) const { a->Release(); }
};

// One model of the packs: its data for bones and meshes, and an actor at the origin for hits.
class PackedModel {
public:
    PackedModel(const std::vector<u8>& bytes, std::string& error)
        : m_pData(Engine::World::ReadGlbModel(bytes, error)),
          m_pEngineModel(Engine::World::LoadModelData(bytes, error)),
          m_pScene(Engine::World::CreateWorldScene(4, 1)) {
        if (m_pEngineModel) {
            m_pActor.reset(m_pScene->CreateActor(m_pEngineModel.get()));
            m_pActor->ResetTransform();
            m_pActor->UpdateTransform();
        }
    }
    bool Ok() const { return m_pData && m_pActor; }
    const ModelData& Data() const { return *m_pData; }

    s32 Bone(const char* name) const { return m_pData->FindBone(name); }
    bool Has(const std::string& name) const { return m_pData->FindBone(name) >= 0; }
    // Where the bone rests in the model, and in its parent.
    Vector3D At(const std::string& name) const {
        return m_pData->GetRestBoneMatrices()[size_t(m_pData->FindBone(name))].GetTranslation();
    }
    Vector3D Local(const std::string& name) const {
        return m_pData->GetBones()[size_t(m_pData->FindBone(name))].rest.GetTranslation();
    }
    // The posed drawn geometry of one mesh, or of all of them, as a box.
    std::pair<Vector3D, Vector3D> Bounds(s32 onlyMesh = -1) const {
        Vector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        const auto& rest = m_pData->GetRestBoneMatrices();
        for (s32 m = 0; m < m_pData->GetMeshCount(); ++m) {
            if (onlyMesh >= 0 && m != onlyMesh) continue;
            const auto& mesh = m_pData->GetAllMeshes()[size_t(m)];
            for (size_t v = 0; v < mesh.positions.size(); ++v) {
                const s32 slot = mesh.IsSkinned() ? mesh.joints[v][0] : 0;
                const Matrix place = mesh.IsSkinned() ? mesh.inverseBind[size_t(slot)] * rest[size_t(mesh.skinJoints[size_t(slot)])]
                                                      : rest[size_t(mesh.bone)];
                const Vector3D p = mesh.positions[v].TransformCoord(place);
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
        }
        return {lo, hi};
    }
    // Whether a long segment along z through (x, y) touches the model: a lane or a wire.
    bool Crossed(f32 x, f32 y, Engine::cHitRecord* hit = nullptr) const {
        return m_pActor->HitTestSegment({{x, y, -30.0f}, {x, y, 30.0f}}, hit);
    }

private:
    std::unique_ptr<ModelData> m_pData;
    std::unique_ptr<Engine::IModelData, EngineRelease> m_pEngineModel;
    std::unique_ptr<Engine::IWorldScene, EngineRelease> m_pScene;
    std::unique_ptr<Engine::ISceneActor, ActorRelease> m_pActor;
};

class TrainDataTest : public PackedDataTest {
protected:
    void SetUp() override {
        PackedDataTest::SetUp();
        if (!PacksReady()) {
            return;
        }
        const std::optional<std::vector<u8>> file = m_pData->Read("Vant_Data", "Vant/train_data.bin");
        ASSERT_TRUE(file.has_value());
        m_Table = std::make_unique<cFormationInfo[]>(kFormationCount);
        for (s32 i = 0; i < kFormationCount; ++i) m_Table[i].Init();
        Engine::MemoryReader* reader = new Engine::MemoryReader(*file);
        ScopedFatalThrow fatal;
        ASSERT_NO_THROW(cFormationFileReader(reader).Read(m_Table.get()));
        reader->Release();
    }

    cFormationInfo& Info(s32 i) { return m_Table[i]; }

    const PackedModel& Model(const std::string& name) {
        auto it = m_Models.find(name);
        if (it == m_Models.end()) {
            std::string error;
            const std::vector<u8> bytes = m_pData->Read("Vant_Data", kModelFolder + name).value_or(std::vector<u8>());
            it = m_Models.emplace(name, std::make_unique<PackedModel>(bytes, error)).first;
            EXPECT_TRUE(it->second->Ok()) << name << ": " << (bytes.empty() ? "not packed" : error);
        }
        return *it->second;
    }

    // Every model file the race loads for formation i (Vant/Model).
    std::set<std::string> ModelsOf(s32 i) {
        cFormationInfo& f = Info(i);
        std::set<std::string> names;
        for (s32 k = 0; k < kCarKindCount; ++k) {
            names.insert(f.m_Kind[k].m_pBodyModel);
            names.insert(f.m_Kind[k].m_pCollisionModel);
        }
        names.insert(f.m_pBogieModel ? f.m_pBogieModel : "");
        for (s32 j = 0; j < f.m_ExtraCount; ++j) names.insert(f.m_ppExtraModel[j] ? f.m_ppExtraModel[j] : "");
        for (const char* suffix : kCourseSuffixes) {
            for (s32 k = 0; k < 3; ++k) names.insert(std::string(f.m_pName) + "_" + std::to_string(k) + "_" + suffix + ".smf");
        }
        for (s32 t = 0; t < f.m_TailLampCount; ++t) names.insert(f.GetTailLampModel(t));
        return names;
    }

    // The kinds of a formation's cars, head first, as the formation creates them.
    static std::vector<s32> KindsOf(const cFormationInfo& f) {
        std::vector<s32> kinds;
        for (s32 c = 0; c < f.m_CarCount; ++c) kinds.push_back(c == 0 ? 0 : c == f.m_CarCount - 1 ? 2 : 1);
        return kinds;
    }

    // The rail walk's axle spacing: between the bogie's two right spark points.
    f32 AxleSpacing(const cFormationInfo& f) {
        const PackedModel& bogie = Model(f.m_pBogieModel);
        return std::fabs(bogie.Local("FIRE_R00").z - bogie.Local("FIRE_R01").z);
    }

    std::unique_ptr<cFormationInfo[]> m_Table;
    std::map<std::string, std::unique_ptr<PackedModel>> m_Models;
};

// --- The formation file ------------------------------------------------------------------------

TEST_F(TrainDataTest, ElevenDistinctFormationsInTheirFixedOrder) {
    std::set<std::tuple<s32, s32, std::string, f32>> seen;
    for (s32 i = 0; i < kFormationCount; ++i) {
        const cFormationInfo& f = Info(i);
        ASSERT_NE(f.m_pName, nullptr) << "formation " << i;
        EXPECT_STREQ(f.m_pName, kNames[i]);
        EXPECT_GE(f.m_CarCount, 1) << f.m_pName;
        EXPECT_LE(f.m_CarCount, 8) << f.m_pName;
        EXPECT_TRUE(f.m_BogieCount == 1 || f.m_BogieCount == 2) << f.m_pName;
        EXPECT_GE(f.m_HeadLightCount, 1) << f.m_pName;
        EXPECT_LE(f.m_HeadLightCount, 4) << f.m_pName;
        EXPECT_LE(f.m_TailLampCount, 3) << f.m_pName;
        EXPECT_TRUE(seen.insert({f.m_CarCount, f.m_NotchCount, f.m_Kind[0].m_pBodyModel, f.m_pNotch[f.m_NotchCount].m_fSpeed})
                        .second)
            << f.m_pName << " is not told apart from the formations before it";
    }
    EXPECT_EQ(Info(1).m_CarCount, 1);
    EXPECT_EQ(Info(1).m_BogieCount, 1);
    EXPECT_EQ(Info(2).m_CarCount, 2);
}

TEST_F(TrainDataTest, TheSixCarFormationHoldsTheDriveFixture) {
    cFormationInfo& f = Info(0);
    EXPECT_EQ(f.m_CarCount, 6);
    ASSERT_EQ(f.m_NotchCount, 5);
    const f32 kmh[] = {40, 70, 100, 120, 130}, value[] = {1010, 989, 974, 956, 933};
    for (s32 k = 1; k <= 5; ++k) {
        EXPECT_EQ(f.GetNotch(k)->m_fSpeed, KmhToInternal(kmh[k - 1])) << "notch " << k;
        EXPECT_EQ(f.GetNotch(k)->m_fValue, value[k - 1]) << "notch " << k;
    }
    EXPECT_EQ(f.m_NotchBase, 1000.0f);
    EXPECT_EQ(f.m_NotchSlope, 40.0f);
    EXPECT_EQ(f.m_AccelFull, 0.03f);
    EXPECT_EQ(f.m_AccelEmpty, 0.015f);
    EXPECT_EQ(f.m_GaugeFull, 50.0f);
    EXPECT_EQ(f.m_BrakeWeak, 0.005f);
    EXPECT_EQ(f.m_BrakeStrong, 0.012f);
    EXPECT_EQ(f.m_BrakeEmergency, 0.02f);
    EXPECT_EQ(f.m_HeadDerailDrag, 0.01f);
    EXPECT_EQ(f.m_CarDerailDrag, 0.01f);
    EXPECT_EQ(f.m_DerailFloorSpeed, 0.74000001f);
}

// Power from a standstill at a full gauge, as the drive model steps it without drag: the notch
// climbs (entry 1 above the base), reaches the top and the speed nears the top notch's. Then the
// service brake stops the train and the emergency brake is the stronger one.
TEST_F(TrainDataTest, EveryFormationClimbsItsNotchesAndBrakesToAStop) {
    for (s32 i = 0; i < kFormationCount; ++i) {
        cFormationInfo& f = Info(i);
        SCOPED_TRACE(f.m_pName);
        ASSERT_GE(f.m_NotchCount, 1);
        EXPECT_GT(f.GetNotch(1)->m_fValue, f.m_NotchBase);
        for (s32 k = 2; k <= f.m_NotchCount; ++k) {
            EXPECT_LT(f.GetNotch(k)->m_fValue, f.GetNotch(k - 1)->m_fValue) << "notch " << k;
            EXPECT_GT(f.GetNotch(k)->m_fSpeed, f.GetNotch(k - 1)->m_fSpeed) << "notch " << k;
        }
        s32 notch = 0;
        f32 speed = 0;
        for (s32 frame = 0; frame < 6000; ++frame) {
            const f32 x = f.m_NotchBase - speed * f.m_NotchSlope;
            if (notch < f.m_NotchCount && x < f.GetNotch(notch + 1)->m_fValue) ++notch;
            const f32 target = f.GetNotch(notch)->m_fSpeed;
            if (target > speed) speed += f.m_AccelFull * std::clamp(1.0f - speed / target, 0.0f, 1.0f);
        }
        EXPECT_EQ(notch, f.m_NotchCount);
        EXPECT_GT(speed, 0.97f * f.GetTopSpeed());
        EXPECT_GT(f.GetTopSpeed(), f.m_DerailFloorSpeed);

        for (f32 rate : {f.m_BrakeWeak, f.m_BrakeStrong, f.m_BrakeEmergency, f.m_HeadDerailDrag, f.m_CarDerailDrag}) {
            EXPECT_GT(rate, 0.0f);
            EXPECT_LT(rate, 0.05f);
        }
        EXPECT_GT(f.m_BrakeStrong, f.m_BrakeWeak);
        EXPECT_GT(f.m_BrakeEmergency, f.m_BrakeStrong);
        s32 frames = 0;
        for (f32 v = f.GetTopSpeed(); v > 0; ++frames) v -= frames < 30 ? f.m_BrakeWeak : f.m_BrakeStrong;
        EXPECT_LT(frames, 600) << "service brake from the top speed";
    }
}

TEST_F(TrainDataTest, SoundPictureAndTrailNamesFollowOneRule) {
    for (s32 i = 0; i < kFormationCount; ++i) {
        const cFormationInfo& f = Info(i);
        const std::string name = f.m_pName;
        EXPECT_STREQ(f.m_pRunStream, (name + "_Run.ogg").c_str());
        EXPECT_STREQ(f.m_pNotchStem, (name + "_Notch").c_str());
        EXPECT_STREQ(f.m_pStream1, "AirBrake.ogg");
        EXPECT_STREQ(f.m_pStream1Blocks, (name + "_Brake.sst").c_str());
        for (s32 l = 0; l < f.m_HeadLightCount; ++l) {
            EXPECT_STREQ(f.m_pHeadLight[l].GetPictureA(), "Flare00.tga") << name;
            EXPECT_STREQ(f.m_pHeadLight[l].GetPictureB(), "Flare01.tga") << name;
        }
        for (s32 l = 0; l < f.m_TailLampCount; ++l) {
            EXPECT_STREQ(f.m_pTailLamp[l].GetPictureA(), "TailFlare00.tga") << name;
            EXPECT_STREQ(f.m_pTailLamp[l].GetPictureB(), "TailFlare01.tga") << name;
            EXPECT_STREQ(f.GetTailLampModel(l), "TailTrail.smf") << name;
        }
        EXPECT_GE(f.m_TrailLength, 1) << name;
    }
}

// A flare's inner sprite is (range / distance) × size × 2 pixels from its middle to its edge, so
// it grows without bound as a lamp nears the camera. A lamp 10 units away (the camera just
// behind another train) keeps its inner sprite within 160 pixels across, its outer one within
// 240: it glows, and the track around it stays in sight.
TEST_F(TrainDataTest, LampFlaresNearTheCameraLeaveTheTrackInSight) {
    constexpr f32 kNear = 10.0f;
    const auto halfSize = [&](const cTrainSpecLight& light) { return light.GetRange() / kNear * light.GetSize() * 2.0f; };
    for (s32 i = 0; i < kFormationCount; ++i) {
        const cFormationInfo& f = Info(i);
        for (s32 l = 0; l < f.m_HeadLightCount; ++l) {
            EXPECT_LE(2.0f * halfSize(f.m_pHeadLight[l]), 160.0f) << f.m_pName << " head light " << l;
            EXPECT_GE(2.0f * halfSize(f.m_pHeadLight[l]), 30.0f) << f.m_pName << " head light " << l << " hardly shows";
        }
        for (s32 l = 0; l < f.m_TailLampCount; ++l) {
            EXPECT_LE(2.0f * halfSize(f.m_pTailLamp[l]), 160.0f) << f.m_pName << " tail lamp " << l;
            EXPECT_GE(2.0f * halfSize(f.m_pTailLamp[l]), 30.0f) << f.m_pName << " tail lamp " << l << " hardly shows";
        }
    }
}

TEST_F(TrainDataTest, PerCarIndicesNameModelsTheFormationHas) {
    for (s32 i = 0; i < kFormationCount; ++i) {
        const cFormationInfo& f = Info(i);
        SCOPED_TRACE(f.m_pName);
        for (s32 c = 0; c < f.m_CarCount; ++c) EXPECT_LT(f.GetCarExtraIndex(c), s32(f.m_ExtraCount)) << "car " << c;
        for (s32 j = 0; j < kOptionPartCount; ++j) {
            EXPECT_GE(f.GetOptionPartIndex(j), -1) << "mount " << j;
            EXPECT_LE(f.GetOptionPartIndex(j), 2) << "mount " << j;
        }
    }
}

// --- The models ----------------------------------------------------------------------------------

TEST_F(TrainDataTest, EveryModelTheFormationsNameIsPackedAndRequired) {
    std::string error;
    std::set<std::string> required;
    for (const RequiredFile& file : ReadRequiredFiles(error)) {
        if (file.pending.empty()) required.insert(file.pack + "/" + file.path);
    }
    ASSERT_TRUE(error.empty()) << error;
    std::set<std::string> names = {"Track_Drift.smf", "Track_Out.smf", "arc00.smf", "WheelFire00.smf"};
    for (s32 i = 0; i < kFormationCount; ++i) {
        for (const std::string& name : ModelsOf(i)) names.insert(name);
    }
    for (const std::string& name : names) {
        EXPECT_TRUE(Model(name).Ok());
        EXPECT_TRUE(required.count("Vant_Data/" + std::string(kModelFolder) + name)) << name << " is not required";
    }
}

TEST_F(TrainDataTest, CarBodiesCarryTheBonesThePoseAndThePlacementRead) {
    const char* const kEveryBody[] = {"BODY_DIR", "BODY_BANK", "HAKO_BANK", "HAKO_ROT_RD", "HAKO_ROT_LD", "HUTA",
                                      "GN",       "F_JOINT",   "B_JOINT",   "FOR00",       "FOR01",       "FOR02"};
    const char* const kHead[] = {"TOP",        "C00_POS",        "C01_POS",       "C02_POS",
                                 "CENTER_CAM", "CENTER_CAM_DIR", "FRONT_CAM_DIR", "POINT_LIGHT"};
    for (s32 i = 0; i < kFormationCount; ++i) {
        cFormationInfo& f = Info(i);
        const s32 lastKind = f.m_CarCount > 1 ? 2 : 0;
        f32 spacing = -1;
        for (s32 kind = 0; kind < kCarKindCount; ++kind) {
            const PackedModel& body = Model(f.m_Kind[kind].m_pBodyModel);
            if (!body.Ok()) continue;
            SCOPED_TRACE(f.m_Kind[kind].m_pBodyModel);
            EXPECT_EQ(body.Data().GetBones()[0].parent, -1);
            for (const char* bone : kEveryBody) EXPECT_TRUE(body.Has(bone)) << bone;
            // The pose sets these bones' translations outright: they rest at their parents' origins.
            for (const char* bone : {"HUTA", "GN", "HAKO_ROT_RD", "HAKO_ROT_LD"}) {
                EXPECT_LT(body.Local(bone).Length(), kTol) << bone;
            }
            // The coupling reads the couplers' local places: they must be their places on the car.
            for (const char* bone : {"F_JOINT", "B_JOINT"}) {
                EXPECT_LT((body.Local(bone) - body.At(bone)).Length(), kTol) << bone;
            }
            EXPECT_GT(body.At("F_JOINT").z, 0.0f);
            EXPECT_LT(body.At("B_JOINT").z, 0.0f);
            if (f.m_BogieCount == 2) {
                for (const char* bone : {"TRACK0", "TRACK1", "TRACK0_POS", "TRACK1_POS"}) ASSERT_TRUE(body.Has(bone)) << bone;
                const f32 s = body.Local("TRACK0").z - body.Local("TRACK1").z;
                EXPECT_GT(s, 0.0f);
                EXPECT_LT((body.At("TRACK0_POS") - Vector3D(0, 0, s / 2)).Length(), kTol);
                EXPECT_LT((body.At("TRACK1_POS") - Vector3D(0, 0, -s / 2)).Length(), kTol);
                if (spacing >= 0) {
                    EXPECT_NEAR(s, spacing, kTol) << "every car of a formation has one bogie spacing";
                }
                spacing = s;
            } else {
                ASSERT_TRUE(body.Has("TRACK0_POS"));
                EXPECT_LT(body.At("TRACK0_POS").Length(), kTol);
                EXPECT_FALSE(body.Has("TRACK1_POS"));
                EXPECT_FALSE(body.Has("TRACK1"));
            }
            if (kind == 0) {
                for (const char* bone : kHead) EXPECT_TRUE(body.Has(bone)) << bone;
                for (s32 l = 0; l < f.m_HeadLightCount; ++l) EXPECT_TRUE(body.Has(Numbered("L%02d_POS", l))) << l;
                if (body.Has("TOP")) {
                    EXPECT_GT(body.At("TOP").z, 0.0f);
                }
            }
            if (kind == lastKind) {
                for (const char* bone : {"C_LAST", "LAST"}) EXPECT_TRUE(body.Has(bone)) << bone;
                for (s32 l = 0; l < f.m_TailLampCount; ++l) EXPECT_TRUE(body.Has(Numbered("TAIL%02d", l))) << l;
                if (body.Has("LAST")) {
                    EXPECT_LT(body.At("LAST").z, 0.0f);
                }
            }
            // No car is longer than 20, and two on neighbouring lanes pass without touching.
            const auto [lo, hi] = body.Bounds();
            EXPECT_LE(hi.z - lo.z, 20.0f + 1.0f);
            EXPECT_LT(std::max(hi.x, -lo.x), kLaneSpacing / 2 - 0.3f);
            EXPECT_GE(lo.y, 0.0f);
        }
    }
}

// Placed on straight rails as the rail walk places them (the head car's front axle at 0, every
// car behind the one ahead by the distance of their couplers), the couplers of neighbouring cars
// meet and each bogie's centre lies on its attachment bone, so the first pose moves nothing.
TEST_F(TrainDataTest, CarsPlacedOnStraightRailsMeetAtTheirCouplers) {
    for (s32 i = 0; i < kFormationCount; ++i) {
        cFormationInfo& f = Info(i);
        SCOPED_TRACE(f.m_pName);
        const f32 a = AxleSpacing(f);
        ASSERT_GT(a, 0.5f);
        f32 aheadFront = 0, aheadJoint = 0, aheadCoupler = 0;  // the car ahead's
        const std::vector<s32> kinds = KindsOf(f);
        for (size_t c = 0; c < kinds.size(); ++c) {
            const PackedModel& body = Model(f.m_Kind[kinds[c]].m_pBodyModel);
            if (!body.Ok()) break;
            // The front axle of bogie 0: walked back from the car ahead's by the couplers' places.
            const f32 front = c == 0 ? 0.0f : aheadFront + aheadJoint - body.Local("F_JOINT").z;
            f32 centre = front - a / 2;  // one bogie: the body stands on bogie 0's centre
            if (f.m_BogieCount == 2) {
                const f32 rearFront = front + body.Local("TRACK1").z - body.Local("TRACK0").z;
                centre = (front - a / 2 + rearFront - a / 2) / 2;
                EXPECT_NEAR(centre + body.At("TRACK1_POS").z, rearFront - a / 2, kTol) << "car " << c;
            }
            EXPECT_NEAR(centre + body.At("TRACK0_POS").z, front - a / 2, kTol) << "car " << c;
            if (c > 0) {
                EXPECT_NEAR(centre + body.At("F_JOINT").z, aheadCoupler, kTol) << "car " << c;
            }
            aheadFront = front;
            aheadJoint = body.Local("B_JOINT").z;
            aheadCoupler = centre + body.At("B_JOINT").z;
        }
    }
}

TEST_F(TrainDataTest, CollisionShapesHaveTheirEightPartsOnTheirSides) {
    for (s32 i = 0; i < kFormationCount; ++i) {
        for (s32 kind = 0; kind < kCarKindCount; ++kind) {
            const PackedModel& hit = Model(Info(i).m_Kind[kind].m_pCollisionModel);
            if (!hit.Ok()) continue;
            SCOPED_TRACE(Info(i).m_Kind[kind].m_pCollisionModel);
            std::map<s32, std::pair<Vector3D, Vector3D>> parts;
            for (const auto& mesh : hit.Data().GetAllMeshes()) {
                ASSERT_GE(mesh.collisionPart, 0) << "only collision geometry";
                EXPECT_TRUE(mesh.bone == 0 || mesh.skinJoints == std::vector<s32>{0}) << "on bone 0";
                Vector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
                for (const Vector3D& p : mesh.positions) {
                    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                }
                parts[mesh.collisionPart] = {lo, hi};
            }
            ASSERT_EQ(parts.size(), 8u);
            ASSERT_EQ(parts.begin()->first, 1);
            ASSERT_EQ(parts.rbegin()->first, 8);
            EXPECT_GT(parts[1].first.z, 0.0f) << "part 1 at the front";
            EXPECT_LT(parts[2].second.z, 0.0f) << "part 2 at the rear";
            for (s32 p = 3; p <= 5; ++p) EXPECT_LT(parts[p].second.x, 0.0f) << "part " << p << " on the left";
            for (s32 p = 6; p <= 8; ++p) EXPECT_GT(parts[p].first.x, 0.0f) << "part " << p << " on the right";
            for (s32 p : {3, 4, 6, 7}) EXPECT_LT(parts[p].first.z, parts[p + 1].first.z) << "rear to front";
            // A car alongside touches the sides first: the ends stay between the side walls.
            for (s32 p : {1, 2}) {
                EXPECT_GT(parts[p].first.x, parts[3].second.x) << "part " << p << " inside the left wall";
                EXPECT_LT(parts[p].second.x, parts[6].first.x) << "part " << p << " inside the right wall";
            }
        }
    }
}

TEST_F(TrainDataTest, BogiesCarryTheirCentreWheelAndSparkPoints) {
    for (s32 i = 0; i < kFormationCount; ++i) {
        const PackedModel& bogie = Model(Info(i).m_pBogieModel);
        if (!bogie.Ok()) continue;
        SCOPED_TRACE(Info(i).m_pBogieModel);
        for (const char* bone : {"N_CENTER", "LW", "RW", "OUT_BONE", "TRACK_DIR", "OUT", "FIRE_L00", "FIRE_L01",
                                 "FIRE_R00", "FIRE_R01"}) {
            ASSERT_TRUE(bogie.Has(bone)) << bone;
        }
        EXPECT_LT(bogie.At("N_CENTER").Length(), kTol) << "the centre on the rails' top";
        for (const char* bone : {"FIRE_L00", "FIRE_L01"}) EXPECT_LT(bogie.At(bone).x, 0.0f) << bone;
        for (const char* bone : {"FIRE_R00", "FIRE_R01"}) EXPECT_GT(bogie.At(bone).x, 0.0f) << bone;
        for (const char* bone : {"FIRE_L00", "FIRE_L01", "FIRE_R00", "FIRE_R01"}) {
            EXPECT_NEAR(bogie.At(bone).y, 0.0f, kTol) << bone;
            EXPECT_LT((bogie.Local(bone) - bogie.At(bone)).Length(), kTol) << bone << " measured in its parent";
        }
        EXPECT_NEAR(bogie.At("FIRE_L00").z, bogie.At("FIRE_R00").z, kTol);
        EXPECT_GT(bogie.At("FIRE_R00").z, 0.0f);
        EXPECT_LT(bogie.At("FIRE_R01").z, 0.0f);
        EXPECT_GE(bogie.At("OUT").z, 0.0f) << "the look-ahead starts at the front";
    }
}

// The lanes beside a bogie are lines along z; the drift marker must touch the two neighbouring
// lanes, also from a bogie lifted by a hop, and neither the bogie's own nor the ones beyond; a
// track change to the right (probe from NR2, within its distance to NL) must count the right lane
// and not the left one.
TEST_F(TrainDataTest, DriftMarkerReachesOnlyTheNeighbouringLanes) {
    const PackedModel& drift = Model("Track_Drift.smf");
    ASSERT_TRUE(drift.Ok());
    for (const char* bone : {"NL", "NR", "NL2", "NR2"}) ASSERT_TRUE(drift.Has(bone)) << bone;
    EXPECT_LT(drift.At("NL2").x, drift.At("NL").x);
    EXPECT_LT(drift.At("NL").x, 0.0f);
    EXPECT_GT(drift.At("NR").x, 0.0f);
    EXPECT_GT(drift.At("NR2").x, drift.At("NR").x);
    const struct {
        f32 lane;
        bool touched;
    } kLanes[] = {{0, false}, {-kLaneSpacing, true}, {kLaneSpacing, true}, {-2 * kLaneSpacing, false}, {2 * kLaneSpacing, false}};
    // A single-bogie train probes while its change's hop lifts the bogie (and the marker on it).
    f32 hop = 0;
    for (s32 i = 0; i < kFormationCount; ++i) hop = std::max(hop, Info(i).m_HopSwing);
    for (const auto& lane : kLanes) {
        for (f32 y : {0.5f, 0.0f, -0.5f, -hop}) {
            EXPECT_EQ(drift.Crossed(lane.lane, y), lane.touched) << "lane at x " << lane.lane << ", " << -y << " below";
        }
    }
    const auto counts = [&](const char* from, const char* to, f32 lane) {
        Engine::cHitRecord hit{};
        if (!drift.Crossed(lane, 0.0f, &hit)) return false;
        return (hit.m_Point - drift.At(from)).Length() <= (drift.At(to) - drift.At(from)).Length();
    };
    EXPECT_TRUE(counts("NR2", "NL", kLaneSpacing));
    EXPECT_FALSE(counts("NR2", "NL", -kLaneSpacing));
    EXPECT_TRUE(counts("NL2", "NR", -kLaneSpacing));
    EXPECT_FALSE(counts("NL2", "NR", kLaneSpacing));
}

// The derail marker crosses the bogie's own lane only; its bones 1 and 2 lie at its left and right
// ends, so a lane left of the middle gives a positive lateral force and one right of it a negative.
TEST_F(TrainDataTest, DerailMarkerCrossesOnlyItsOwnLane) {
    const PackedModel& out = Model("Track_Out.smf");
    ASSERT_TRUE(out.Ok());
    ASSERT_GE(out.Data().GetBones().size(), 3u);
    const Vector3D p1 = out.Data().GetRestBoneMatrices()[1].GetTranslation();
    const Vector3D p2 = out.Data().GetRestBoneMatrices()[2].GetTranslation();
    EXPECT_LT(p1.x, 0.0f);
    EXPECT_GT(p2.x, 0.0f);
    EXPECT_TRUE(out.Crossed(0, 0));
    for (f32 lane : {-kLaneSpacing, kLaneSpacing}) EXPECT_FALSE(out.Crossed(lane, 0)) << lane;
    for (f32 offset : {-0.5f, 0.5f}) {
        Engine::cHitRecord hit{};
        ASSERT_TRUE(out.Crossed(offset, 0, &hit));
        const f32 force = (hit.m_Point - p2).Length() - (hit.m_Point - p1).Length();
        EXPECT_EQ(force > 0, offset < 0) << offset;
    }
}

TEST_F(TrainDataTest, PantographsStraddleTheContactWire) {
    s32 seen = 0;
    for (s32 i = 0; i < kFormationCount; ++i) {
        const cFormationInfo& f = Info(i);
        for (s32 j = 0; j < f.m_ExtraCount; ++j) {
            const PackedModel& extra = Model(f.m_ppExtraModel[j]);
            if (!extra.Ok()) continue;
            SCOPED_TRACE(f.m_ppExtraModel[j]);
            ASSERT_TRUE(extra.Has("PANTA"));
            ++seen;
            EXPECT_NEAR(extra.At("PANTA").y, kWireHeight, 0.1f);
            EXPECT_TRUE(extra.Crossed(0, kWireHeight)) << "the wire over the own lane";
            EXPECT_FALSE(extra.Crossed(0, kWireHeight + 0.3f)) << "a wire higher up";
            for (f32 lane : {-kLaneSpacing, kLaneSpacing}) EXPECT_FALSE(extra.Crossed(lane, kWireHeight)) << lane;
        }
    }
    EXPECT_GE(seen, 1);
}

TEST_F(TrainDataTest, SparksAndArcHaveTheMeshesTheEffectsShow) {
    const PackedModel& arc = Model("arc00.smf");
    ASSERT_TRUE(arc.Ok());
    EXPECT_GE(arc.Data().GetMeshCount(), 2);
    const PackedModel& fire = Model("WheelFire00.smf");
    ASSERT_TRUE(fire.Ok());
    ASSERT_EQ(fire.Data().GetMeshCount(), 12);
    for (s32 m = 0; m < 12; ++m) {
        const auto [lo, hi] = fire.Bounds(m);
        if (m < 6) {
            EXPECT_LT(lo.x, -0.05f) << "left mesh " << m << " flies out to the left";
            EXPECT_LT(hi.x, 0.05f) << "left mesh " << m;
        } else {
            EXPECT_GT(hi.x, 0.05f) << "right mesh " << m << " flies out to the right";
            EXPECT_GT(lo.x, -0.05f) << "right mesh " << m;
        }
        EXPECT_LT(lo.z, -0.1f) << "mesh " << m << " trails behind";
    }
}

TEST_F(TrainDataTest, TailTrailHasAJointForEveryStepOfTheLongestTrail) {
    s32 longest = 0;
    for (s32 i = 0; i < kFormationCount; ++i) {
        if (Info(i).m_TailLampCount > 0) longest = std::max(longest, s32(Info(i).m_TrailLength));
    }
    const PackedModel& trail = Model("TailTrail.smf");
    ASSERT_TRUE(trail.Ok());
    const auto& bones = trail.Data().GetBones();
    ASSERT_GE(bones.size(), size_t(longest) + 1);
    // Bones 2.. are bent one after another, each hanging from the one before.
    for (size_t b = 2; b < bones.size(); ++b) {
        EXPECT_EQ(bones[b].parent, s32(b - 1)) << b;
        EXPECT_LT(trail.At(bones[b].name).z, trail.At(bones[b - 1].name).z) << b;
    }
    ASSERT_EQ(trail.Data().GetMeshCount(), 1);
    const auto& ribbon = trail.Data().GetAllMeshes()[0];
    EXPECT_TRUE(ribbon.IsSkinned());
    ASSERT_FALSE(ribbon.subMeshes.empty());
    const auto& paint = trail.Data().GetMaterials()[size_t(ribbon.subMeshes[0].material)];
    EXPECT_GT(paint.baseColor[0], 0.8f);
    EXPECT_LT(paint.baseColor[1], 0.3f);
    ASSERT_GE(trail.Data().GetAnimations().size(), 1u);
    EXPECT_GT(trail.Data().GetAnimations()[0].length, 0.0f);
}

}  // namespace
