// Model files: what the writer builds comes back with the same bones, meshes, parts and
// animations; malformed files and files lacking what they declare are refused with a message.
#include <cstring>
#include <optional>

#include "WorldTestUtil.h"
#include "file/MemoryReader.h"
#include "world/ModelData.h"
#include "world/SceneActor.h"

namespace {

using namespace worldtest;
using Engine::World::ModelData;
using ModelWriter::Channel;

// Rest locals of the train-like model's bones: turned, scaled and moved off the axes, so a lost
// mirror or a swapped product shows.
const Matrix kLocals[4] = {Matrix(), Matrix::GetRotationY(3000) * Matrix::GetTranslation(0.5f, 1, 2),
                           Matrix::GetScaling(1, 2, 1) * Matrix::GetTranslation(0, 0, 6),
                           Matrix::GetRotationZ(-5000) * Matrix::GetTranslation(-1, 0, -6)};

// The load test relies on the order of the calls here: bones, meshes and animations are looked up
// by the index at which they were added. A parent is added before its children because AddBone
// takes the parent's index.
ModelBuilder TrainLikeModel() {
    ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1, kLocals[0]);
    const s32 body = b.AddBone("BODY_BANK", root, kLocals[1]);
    const s32 joint = b.AddBone("F_JOINT", body, kLocals[2]);
    b.AddBone("B_JOINT", root, kLocals[3]);
    ModelWriter::Material red{"paint", {1, 0, 0, 1}, "train01.tga", {}};
    const s32 paint = b.AddMaterial(red);
    b.AddMesh("BODY", ModelWriter::MakeBox({-1, 0, -5}, {1, 2, 5}), body, paint);
    b.AddMesh("COUPLER", ModelWriter::MakeCylinder(0.2f, 1, 8), joint);
    b.AddCollisionPart(1, ModelWriter::MakeBox({-1, 0, 4}, {1, 2, 5}), root);
    // Part numbers 1 and 3 leave a gap, so a loader that numbered the parts by position would be
    // caught.
    b.AddCollisionPart(3, ModelWriter::MakeBox({-1, 0, -4}, {-0.8f, 2, 4}), root);
    const s32 anim = b.AddAnimation("sway");
    b.AddKeys(anim, body, Channel::Translation, {0, 30}, {0, 0, 0, 0, 1, 0});
    const s32 open = b.AddAnimation("open");
    b.AddKeys(open, joint, Channel::Scale, {0, 12}, {1, 1, 1, 1, 1, 2});
    return b;
}

TEST(ModelLoad, WrittenModelComesBackWithItsBonesMeshesPartsAndAnimations) {
    const ModelBuilder builder = TrainLikeModel();
    ModelPtr model = Load(builder);
    ASSERT_TRUE(model);
    auto scene = MakeScene();
    ActorPtr actor = MakeActor(*scene, model.get());
    ASSERT_TRUE(actor);

    // Fatal, since the loop below reads four bones.
    ASSERT_EQ(actor->GetBoneCount(), 4);
    const char* names[] = {"ROOT", "BODY_BANK", "F_JOINT", "B_JOINT"};
    for (s32 i = 0; i < 4; ++i) {
        EXPECT_EQ(actor->FindBone(names[i]), i);
        // Rest locals survive the trip through glTF's right-handed axes.
        EXPECT_TRUE(Near(actor->GetBoneLocalMatrix(i), kLocals[i])) << names[i];
    }
    // An unknown name and a null name both give -1, which is not a valid bone index.
    EXPECT_EQ(actor->FindBone("MISSING"), -1);
    EXPECT_EQ(actor->FindBone(nullptr), -1);

    EXPECT_EQ(actor->GetMeshCount(), 2);  // the collision parts are not drawn meshes
    EXPECT_EQ(actor->GetAnimationCount(), 2);
    EXPECT_FLOAT_EQ(actor->GetAnimationLength(0), 30.0f);
    EXPECT_FLOAT_EQ(actor->GetAnimationLength(1), 12.0f);
    // An animation index past the end gives length 0 instead of failing.
    EXPECT_FLOAT_EQ(actor->GetAnimationLength(5), 0.0f);

    // A cast to a reference throws if the model is of another type, so no null check is needed
    // here.
    const auto& data = dynamic_cast<const ModelData&>(*model);
    // Two drawn meshes and two collision parts make four. The collision parts come after the drawn
    // meshes, hence indices 2 and 3 below.
    ASSERT_EQ(data.GetAllMeshes().size(), 4u);
    EXPECT_EQ(data.GetAllMeshes()[0].name, "BODY");
    EXPECT_EQ(data.GetAllMeshes()[2].collisionPart, 1);
    EXPECT_EQ(data.GetAllMeshes()[3].collisionPart, 3);
    ASSERT_EQ(data.GetMaterials().size(), 1u);
    EXPECT_EQ(data.GetMaterials()[0].texture, "train01.tga");
    EXPECT_TRUE(data.GetHitGeometry().collision);
    // Hit tests use the collision parts alone when there are any: two boxes of 12 triangles give
    // 24, and the drawn body and coupler add none.
    EXPECT_EQ(data.GetHitGeometry().triangles.size(), 24u);
    // Geometry keeps its place: the body box's corner in the engine's axes, +x right.
    EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(2).GetTranslation(),
                     builder.GetRestModelMatrix(2).GetTranslation()));
}

// Geometry for the sidedness cases: a box with its last face (two triangles) left out, and one
// turned inside out.
Geometry OpenBox() {
    Geometry g = ModelWriter::MakeBox({0, 0, 0}, {1, 1, 1});
    // Six indices are the two triangles of one face; without them the box has a hole with open
    // edges.
    g.indices.resize(g.indices.size() - 6);
    return g;
}
Geometry InsideOutBox() {
    Geometry g = ModelWriter::MakeBox({0, 0, 0}, {1, 1, 1});
    // Swapping two corners of a triangle reverses its winding. The surface stays closed but faces
    // inwards.
    for (size_t t = 0; t < g.indices.size(); t += 3) std::swap(g.indices[t + 1], g.indices[t + 2]);
    return g;
}
Geometry TwoBoxes() {
    Geometry g = ModelWriter::MakeBox({0, 0, 0}, {1, 1, 1});
    // Where the boxes meet at x = 1, the edges of the common face belong to four triangles when
    // matched by position, instead of the usual two. The surface must still count as closed.
    g.Append(ModelWriter::MakeBox({1, 0, 0}, {2, 1, 1}));  // touching the first along a face
    return g;
}

// A material is one-sided only where every part drawn with it is closed and seen from outside,
// unless the model says otherwise; the flag survives the file.
TEST(ModelLoad, MaterialsAreOneSidedOnlyOnClosedOutwardSurfaces) {
    // An empty "asked" leaves the choice to the geometry, and a given value overrides it in either
    // direction. The last column is the flag expected after loading.
    const struct {
        const char* what;
        std::vector<Geometry> parts;
        std::optional<bool> asked;
        bool doubleSided;
    } cases[] = {
        {"box", {ModelWriter::MakeBox({0, 0, 0}, {1, 2, 3})}, {}, false},
        {"cylinder", {ModelWriter::MakeCylinder(0.5f, 2, 10)}, {}, false},
        {"touching boxes", {TwoBoxes()}, {}, false},
        {"box and cylinder parts", {ModelWriter::MakeBox({0, 0, 0}, {1, 1, 1}), ModelWriter::MakeCylinder(1, 1, 6)}, {}, false},
        {"strip", {ModelWriter::MakeStrip(1, 4, 2)}, {}, true},
        {"box without a face", {OpenBox()}, {}, true},
        {"box inside out", {InsideOutBox()}, {}, true},
        {"box beside a strip", {ModelWriter::MakeBox({0, 0, 0}, {1, 1, 1}), ModelWriter::MakeStrip(1, 1, 1)}, {}, true},
        {"box asked for both sides", {ModelWriter::MakeBox({0, 0, 0}, {1, 1, 1})}, true, true},
        {"strip asked for one side", {ModelWriter::MakeStrip(1, 4, 2)}, false, false},
    };
    for (const auto& c : cases) {
        ModelBuilder b;
        const s32 root = b.AddBone("ROOT", -1);
        ModelWriter::Material material;
        material.name = "m";
        material.doubleSided = c.asked;
        const s32 m = b.AddMaterial(material);
        const s32 mesh = b.AddMesh("A", c.parts[0], root, m);
        // All parts share one material, so a single open part is enough to make it double-sided:
        // the box beside a strip expects true although the box alone gives false.
        for (size_t i = 1; i < c.parts.size(); ++i) b.AddMeshPart(mesh, c.parts[i], m);
        ModelPtr model = Load(b);
        ASSERT_TRUE(model) << c.what;
        const auto& data = dynamic_cast<const ModelData&>(*model);
        ASSERT_EQ(data.GetMaterials().size(), 1u);
        EXPECT_EQ(data.GetMaterials()[0].doubleSided, c.doubleSided) << c.what;
    }
}

// A pose that mirrors a mesh is reported, so its triangles are drawn from the right side.
TEST(ModelLoad, PosedMeshesKnowWhenTheirBoneMirrorsThem) {
    ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    const s32 arm = b.AddBone("ARM", root, Matrix::GetTranslation(0, 0, 2));
    b.AddMesh("RIGID", ModelWriter::MakeBox({0, 0, 0}, {1, 1, 1}), arm);
    Geometry skinned = ModelWriter::MakeBox({0, 0, 0}, {1, 1, 1});
    // The 0 is a position in the skin's joint list, which holds only the arm, and not a bone
    // index; bone 0 is the root, which the cases below leave alone.
    ModelWriter::BindAll(skinned, 0);
    b.AddSkinnedMesh("SKIN", skinned, {arm});
    ModelPtr model = Load(b);
    ASSERT_TRUE(model);
    auto scene = MakeScene();
    ActorPtr actor = MakeActor(*scene, model.get());
    ASSERT_TRUE(actor);
    // The posed meshes are read through SceneActor, so the handle is cast; a wrong type gives null
    // and stops the test on the next line.
    auto* posed = dynamic_cast<Engine::World::SceneActor*>(actor.get());
    ASSERT_TRUE(posed);
    // A pose mirrors when the product of its scale factors is negative. Scaling by (1, -1, -1)
    // gives +1 and is just a half turn about x, so it does not count; (1, 1, -2) gives -2 and
    // does, whatever rotation follows.
    const struct {
        Matrix local;
        bool mirrored;
    } cases[] = {
        {Matrix::GetTranslation(0, 0, 2), false},
        {Matrix::GetScaling(-1, 1, 1) * Matrix::GetTranslation(0, 0, 2), true},
        {Matrix::GetScaling(1, -1, -1), false},
        {Matrix::GetScaling(1, 1, -2) * Matrix::GetRotationY(4000), true},
    };
    for (const auto& c : cases) {
        actor->ResetTransform();
        actor->GetBoneLocalMatrix(arm) = c.local;
        actor->UpdateTransform();
        // Fetched again after each update, so the flags belong to the current case. Index 0 is the
        // rigid mesh and 1 the skinned one; both follow the arm and must agree.
        const auto& meshes = posed->GetPosedMeshes();
        ASSERT_EQ(meshes.size(), 2u);
        EXPECT_EQ(meshes[0].mirrored, c.mirrored);
        EXPECT_EQ(meshes[1].mirrored, c.mirrored);
    }
}

TEST(ModelLoad, ReadsFromAnOpenedFile) {
    std::string error;
    // Goes through the loader's reader overload, while the other direct calls in these tests pass
    // a byte vector.
    Engine::MemoryReader reader(BoxModel().WriteGlb(error));
    ModelPtr model(Engine::World::LoadModelData(reader, error));
    EXPECT_TRUE(model) << error;
}

// A minimal model: one triangle on node "ROOT". Positions at 0 (36 bytes), u16 indices at 36.
const char* kTriangleJson =
    R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":44}],)"
    R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],)"
    R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},)"
    R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}],)"
    R"("meshes":[{"name":"TRI","primitives":[{"attributes":{"POSITION":0},"indices":1}]}],)"
    R"("nodes":[{"name":"ROOT","mesh":0}]})";

// Lays out the data the JSON above describes: 36 bytes of positions, 6 bytes of indices and 2 zero
// bytes that bring the length to 44, a multiple of four. Offsets here and in the JSON must change
// together.
std::vector<u8> TriangleBin() {
    std::vector<u8> bin(44, 0);
    const f32 pos[9] = {0, 0, 0, 0, 1, 0, 1, 0, 0};
    std::memcpy(bin.data(), pos, sizeof(pos));
    const u16 idx[3] = {0, 1, 2};
    std::memcpy(bin.data() + 36, idx, sizeof(idx));
    return bin;
}

void Put32(std::vector<u8>& out, u32 v) {
    for (int i = 0; i < 4; ++i) {
        // The low byte goes first, as GLB requires, whatever the byte order of the machine.
        out.push_back(u8(v >> (8 * i)));
    }
}

// Wraps JSON and binary data in a GLB container. The JSON is padded with spaces to a multiple of
// four; the binary data is written as it is, so callers pass a length that already fits. Empty
// data leaves out the binary chunk altogether.
std::vector<u8> Glb(std::string json, const std::vector<u8>& bin) {
    while (json.size() % 4 != 0) {
        json.push_back(' ');
    }
    std::vector<u8> out;
    Put32(out, 0x46546C67);
    Put32(out, 2);
    // The total covers the 12-byte header, then 8 bytes of chunk header plus contents for each
    // chunk. With 400 bytes of JSON and 44 of data it is 12 + 8 + 400 + 8 + 44 = 472.
    Put32(out, u32(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
    Put32(out, u32(json.size()));
    Put32(out, 0x4E4F534A);
    out.insert(out.end(), json.begin(), json.end());
    if (!bin.empty()) {
        Put32(out, u32(bin.size()));
        Put32(out, 0x004E4942);
        out.insert(out.end(), bin.begin(), bin.end());
    }
    return out;
}

std::string Replaced(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    // If the JSON changes and a pattern no longer matches, the test fails here; otherwise the case
    // would go on with an unaltered model. This has to be a non-fatal check, because the function
    // returns a value.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        s.replace(at, from.size(), to);
    }
    return s;
}

// Shows that the unaltered triangle loads. The refusal cases alter this same model, so they mean
// little unless this test passes.
TEST(ModelLoad, MinimalTriangleLoads) {
    std::string error;
    ModelPtr model(Engine::World::LoadModelData(Glb(kTriangleJson, TriangleBin()), error));
    ASSERT_TRUE(model) << error;
    auto scene = MakeScene();
    ActorPtr actor = MakeActor(*scene, model.get());
    EXPECT_EQ(actor->GetMeshCount(), 1);
    EXPECT_EQ(actor->GetBoneCount(), 1);
}

struct RefusalCase {
    const char* what;
    std::vector<u8> bytes;
};

// Most cases take the good triangle file and alter one detail, so that the refusal can be traced
// to it. A new case should likewise keep everything else valid.
std::vector<RefusalCase> RefusalCases() {
    const std::string json = kTriangleJson;
    const std::vector<u8> bin = TriangleBin();
    const std::vector<u8> good = Glb(json, bin);
    std::vector<RefusalCase> cases;
    cases.push_back({"empty file", {}});
    cases.push_back({"cut in half", std::vector<u8>(good.begin(), good.begin() + good.size() / 2)});
    std::vector<u8> badMagic = good;
    badMagic[0] = 'X';
    cases.push_back({"bad magic", badMagic});
    std::vector<u8> longLength = good;
    // Bytes 8 to 11 hold the total length, low byte first, so the file now claims four bytes more
    // than it has.
    longLength[8] += 4;
    cases.push_back({"length field past the file", longLength});
    cases.push_back({"broken JSON", Glb("{\"asset\":", bin)});
    cases.push_back({"no nodes", Glb(R"({"asset":{"version":"2.0"}})", {})});
    cases.push_back({"missing mesh", Glb(Replaced(json, R"("mesh":0)", R"("mesh":3)"), bin)});
    // Four positions of 12 bytes need 48 bytes, but the view holds 36.
    cases.push_back({"accessor past its view",
                     Glb(Replaced(json, R"("count":3,"type":"VEC3")", R"("count":4,"type":"VEC3")"), bin)});
    // The view would end at 40 + 6 = 46, past the buffer's 44 bytes.
    cases.push_back({"view past the buffer",
                     Glb(Replaced(json, R"("byteOffset":36,"byteLength":6)", R"("byteOffset":40,"byteLength":6)"),
                         bin)});
    std::vector<u8> farIndex = bin;
    // Byte 36 is the low byte of the first index, which becomes 7 where only vertices 0 to 2
    // exist.
    farIndex[36] = 7;
    cases.push_back({"index past the vertices", Glb(json, farIndex)});
    // Two indices still fit in the view, so the bounds check passes and the count itself has to be
    // refused.
    cases.push_back({"index count not a multiple of three",
                     Glb(Replaced(json, R"("count":3,"type":"SCALAR")", R"("count":2,"type":"SCALAR")"), bin)});
    std::vector<u8> nan = bin;
    const f32 notANumber = std::nanf("");
    // Offset 4 is the y of the first vertex.
    std::memcpy(nan.data() + 4, &notANumber, 4);
    cases.push_back({"position not a number", Glb(json, nan)});
    cases.push_back({"no POSITION", Glb(Replaced(json, R"({"POSITION":0})", R"({"NORMAL":0})"), bin)});
    cases.push_back({"lines instead of triangles", Glb(Replaced(json, R"("indices":1)", R"("indices":1,"mode":1)"),
                                                       bin)});
    // Node 1 names node 0 as its child, so the first bone has a parent.
    cases.push_back({"bone 0 not a root",
                     Glb(Replaced(json, R"("nodes":[{"name":"ROOT","mesh":0}])",
                                  R"("nodes":[{"name":"A","mesh":0},{"name":"B","children":[0]}])"),
                         bin)});
    // Nodes 1 and 2 are each other's child and cannot be reached from node 0. A check that only
    // walks down from the root would not meet the cycle.
    cases.push_back({"bone cycle", Glb(Replaced(json, R"("nodes":[{"name":"ROOT","mesh":0}])",
                                                R"("nodes":[{"name":"R","mesh":0},{"children":[2]},{"children":[1]}])"),
                                       bin)});
    // Node 2 is listed as a child by both node 0 and node 1, so its parent would be ambiguous.
    cases.push_back({"shared child", Glb(Replaced(json, R"("nodes":[{"name":"ROOT","mesh":0}])",
                                                  R"("nodes":[{"name":"R","children":[2],"mesh":0},)"
                                                  R"({"children":[2]},{"name":"C"}])"),
                                         bin)});
    // The joint is a real bone, but the triangle has positions only and nothing that ties its
    // vertices to the joint.
    cases.push_back({"skin without joint weights",
                     Glb(Replaced(json, R"("nodes":[{"name":"ROOT","mesh":0}])",
                                  R"("skins":[{"joints":[0]}],"nodes":[{"name":"ROOT"},{"name":"S","mesh":0,"skin":0}])"),
                         bin)});
    // Joint 5 is out of range, as the file has just two nodes.
    cases.push_back({"skin joint that is no bone",
                     Glb(Replaced(json, R"("nodes":[{"name":"ROOT","mesh":0}])",
                                  R"("skins":[{"joints":[5]}],"nodes":[{"name":"ROOT"},{"name":"S","mesh":0,"skin":0}])"),
                         bin)});
    cases.push_back({"bad collision name", Glb(Replaced(json, R"("name":"ROOT")", R"("name":"COL_x")"), bin)});
    // No binary chunk is passed, so the uri is the only source named for the buffer's data.
    cases.push_back({"external buffer", Glb(Replaced(json, R"({"byteLength":44})",
                                                     R"({"byteLength":44,"uri":"../../etc/passwd"})"),
                                            {})});
    // Sparse accessors are legal glTF, but the loader is expected to refuse them with a message.
    cases.push_back({"sparse accessor",
                     Glb(Replaced(json, R"("count":3,"type":"VEC3"})",
                                  R"("count":3,"type":"VEC3","sparse":{"count":1,"indices":{"bufferView":1,)"
                                  R"("componentType":5123},"values":{"bufferView":0}}})"),
                         bin)});
    // Accessor 2 reads the floats 0, 1, 0 as key times.
    const std::string withTimes = Replaced(json, R"("type":"SCALAR"}])",
                                           R"("type":"SCALAR"},{"bufferView":0,"byteOffset":12,)"
                                           R"("componentType":5126,"count":3,"type":"SCALAR"}])");
    // The third time, 0, is lower than the second, 1. The output has three values for three times,
    // so the counts agree and the order is what is wrong.
    cases.push_back({"key times out of order",
                     Glb(Replaced(withTimes, R"("nodes":)",
                                  R"("animations":[{"samplers":[{"input":2,"output":0}],)"
                                  R"("channels":[{"sampler":0,"target":{"node":0,"path":"translation"}}]}],"nodes":)"),
                         bin)});
    std::string deep = R"({"asset":{"version":"2.0","extras":)";
    // The brackets balance, so the syntax is valid; it is the 200 levels that a recursive parser
    // would have to descend.
    deep += std::string(200, '[') + std::string(200, ']') + "}}";
    cases.push_back({"JSON nested too deeply", Glb(deep, {})});
    return cases;
}

TEST(ModelLoad, MalformedOrIncompleteModelsAreRefusedWithAMessage) {
    for (const RefusalCase& c : RefusalCases()) {
        // A fresh string for each case, so a message left by an earlier one cannot satisfy the
        // checks.
        std::string error;
        ModelPtr model(Engine::World::LoadModelData(c.bytes, error));
        EXPECT_FALSE(model) << c.what;
        // A search with rfind from position 0 can match only at the very start, so a result of 0
        // means the message begins with the prefix.
        EXPECT_EQ(error.rfind("model: ", 0), 0u) << c.what << ": " << error;
        // The prefix has 7 characters, so more than 8 means that some text follows it.
        EXPECT_GT(error.size(), 8u) << c.what;
    }
}

}  // namespace
