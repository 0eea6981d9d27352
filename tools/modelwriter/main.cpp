// vant_modelwriter KIND OUT.smf: writes one of the basic sample models.
//   box     a 2 × 2 × 2 box on bone "ROOT"
//   rail N  a straight rail section 10 units long: "ROOT", joints "J00".."J<N>" (N from 1 to 32)
//           along +z with a strip skinned to them, so bending the joints bends the rail
//   car     a car's collision model 20 long: "ROOT" with parts 1 (front), 2 (rear), 3..5 (left
//           side, rear to front) and 6..8 (right side)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ModelBuilder.h"

namespace {

using namespace ModelWriter;

ModelBuilder MakeBoxModel() {
    ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    b.AddMesh("BOX", MakeBox({-1, -1, -1}, {1, 1, 1}), root);
    return b;
}

ModelBuilder MakeRailModel(int joints) {
    ModelBuilder b;
    const f32 length = 10.0f;
    const s32 root = b.AddBone("ROOT", -1);
    std::vector<s32> chain;
    std::vector<f32> jointZ;
    s32 parent = root;
    for (int i = 0; i <= joints; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "J%02d", i);
        const f32 step = i == 0 ? 0.0f : length / f32(joints);
        parent = b.AddBone(name, parent, Matrix::GetTranslation(0, 0, step));
        chain.push_back(parent);
        jointZ.push_back(length * f32(i) / f32(joints));
    }
    Geometry strip = MakeStrip(1.5f, length, joints * 2);
    SkinAlongZ(strip, jointZ);
    b.AddSkinnedMesh("RAIL", strip, chain);
    return b;
}

ModelBuilder MakeCarCollisionModel() {
    ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    b.AddCollisionPart(1, MakeBox({-1.4f, 0, 9.6f}, {1.4f, 3.5f, 10}), root);
    b.AddCollisionPart(2, MakeBox({-1.4f, 0, -10}, {1.4f, 3.5f, -9.6f}), root);
    for (int i = 0; i < 3; ++i) {
        const f32 z0 = -9.6f + 6.4f * f32(i);
        b.AddCollisionPart(3 + i, MakeBox({-1.4f, 0, z0}, {-1.2f, 3.5f, z0 + 6.4f}), root);
        b.AddCollisionPart(6 + i, MakeBox({1.2f, 0, z0}, {1.4f, 3.5f, z0 + 6.4f}), root);
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vant_modelwriter box OUT | car OUT | rail N OUT\n");
        return 2;
    }
    const std::string kind = argv[1];
    ModelBuilder builder;
    std::string out;
    if (kind == "box") {
        builder = MakeBoxModel();
        out = argv[2];
    } else if (kind == "car") {
        builder = MakeCarCollisionModel();
        out = argv[2];
    } else if (kind == "rail" && argc >= 4) {
        const int joints = std::atoi(argv[2]);
        if (joints < 1 || joints > 32) {
            std::fprintf(stderr, "rail joints must be 1..32\n");
            return 2;
        }
        builder = MakeRailModel(joints);
        out = argv[3];
    } else {
        std::fprintf(stderr, "unknown model kind '%s'\n", kind.c_str());
        return 2;
    }
    std::string error;
    if (!builder.WriteFile(out, error)) {
        std::fprintf(stderr, "vant_modelwriter: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
