#pragma once
// Builds a model (glTF 2.0 binary, the game's ".smf" files) from code: named bones with rest
// poses, meshes that follow one bone or are skinned to several, collision parts and animations.
// The file follows the engine's model conventions (world/ModelConventions.h): bones are written
// first, in the order added, so bone indices match; every mesh is written as a skinned mesh node
// after the bones, so meshes never add bones.
#include <optional>
#include <string>
#include <vector>

#include "Geometry.h"

namespace tinygltf {
class Model;
struct Mesh;
}

namespace ModelWriter {

class BufferWriter;

struct Material {
    std::string name;
    f32 color[4] = {1, 1, 1, 1};
    std::string texture;  // image file name, "" for none
    // Whether both sides of its triangles are drawn. Unset: one side only where every part drawn
    // with the material is a closed surface seen from outside, both sides otherwise.
    std::optional<bool> doubleSided;
};

enum class Channel { Translation, Rotation, Scale };

class ModelBuilder {
public:
    // A bone with its rest-pose local matrix; parent -1 for a root. Returns its index. Bone 0 is
    // the first one added and must be a root.
    s32 AddBone(const std::string& name, s32 parent, const Matrix& local = Matrix());
    s32 AddMaterial(const Material& material);
    // A mesh in the space of `bone`, following it (every joint slot is the bone).
    s32 AddMesh(const std::string& name, Geometry geometry, s32 bone, s32 material = -1);
    // A mesh in model space at the rest pose, skinned to `joints` (the vertices' joint slots index it).
    s32 AddSkinnedMesh(const std::string& name, Geometry geometry, const std::vector<s32>& joints,
                       s32 material = -1);
    // A further part of a mesh drawn with its own material: the same mesh, so it shows and
    // hides with it. For a mesh that follows one bone the geometry is in that bone's space; for
    // a skinned mesh it uses the mesh's joint slots.
    void AddMeshPart(s32 mesh, Geometry geometry, s32 material);
    // Collision geometry in the space of `bone`, reported as part `part` by the contact tests.
    void AddCollisionPart(s32 part, Geometry geometry, s32 bone);
    s32 AddAnimation(const std::string& name);
    // Keys of one bone: times in frames (60 a second), values 3 floats per key (4 for rotations,
    // a quaternion x, y, z, w in the engine's axes), linearly interpolated.
    void AddKeys(s32 animation, s32 bone, Channel channel, std::vector<f32> times, std::vector<f32> values);

    s32 GetBoneCount() const { return s32(m_Bones.size()); }
    // The model-space rest matrix of a bone (local × parent's).
    Matrix GetRestModelMatrix(s32 bone) const;

    // The file's bytes; empty with a message when the model is inconsistent (no bones, a bad index).
    std::vector<u8> WriteGlb(std::string& error) const;
    bool WriteFile(const std::string& path, std::string& error) const;

private:
    struct Bone {
        std::string name;
        s32 parent;
        Matrix local;
    };
    struct Part {
        Geometry geometry;
        s32 material;
    };
    struct Mesh {
        std::string name;
        Geometry geometry;
        std::vector<s32> joints;
        bool boneSpace;  // the geometry is in the space of its single joint
        s32 material;
        std::vector<Part> moreParts;  // written as further primitives of the mesh
    };
    struct Keys {
        s32 bone;
        Channel channel;
        std::vector<f32> times;
        std::vector<f32> values;
    };
    struct Animation {
        std::string name;
        std::vector<Keys> keys;
    };

    bool Check(std::string& error) const;
    bool CheckGeometry(const Mesh& mesh, const Geometry& geometry, s32 material, std::string& error) const;
    void WritePrimitive(const Geometry& g, s32 material, tinygltf::Mesh& out, BufferWriter& buffers) const;
    void WriteMeshNode(const Mesh& mesh, tinygltf::Model& model, BufferWriter& buffers) const;
    void WriteBones(tinygltf::Model& model) const;
    void WriteMaterials(tinygltf::Model& model) const;
    bool IsDoubleSided(s32 material) const;
    void WriteMesh(const Mesh& mesh, tinygltf::Model& model, BufferWriter& buffers) const;
    void WriteAnimation(const Animation& animation, tinygltf::Model& model, BufferWriter& buffers) const;

    std::vector<Bone> m_Bones;
    std::vector<Material> m_Materials;
    std::vector<Mesh> m_Meshes;
    std::vector<Animation> m_Animations;
};

}  // namespace ModelWriter
