// Writing the model through tinygltf. glTF is right-handed, so everything is mirrored in x on
// the way out (the engine's reader mirrors it back) and the triangle winding is reversed.
#include "ModelBuilder.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include <tiny_gltf.h>

#include "world/GlbReader.h"
#include "world/ModelConventions.h"

namespace ModelWriter {
namespace {

using Engine::Math::Quaternion;

bool KeepImageUri(const std::string*, const std::string*, const tinygltf::Image*, bool, std::string*, void*) {
    return false;  // not written: the image keeps its uri (the texture's file name)
}

// Mirroring in x negates the x of a translation and the y and z of a quaternion; scales stay the
// same. A quarter turn about +y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707). The signs
// must match WriteNodeTransform, or animated bones would leave their rest pose in the wrong
// direction.
void MirrorValues(Channel channel, std::vector<f32>& values) {
    const size_t width = channel == Channel::Rotation ? 4 : 3;
    for (size_t v = 0; v + width <= values.size(); v += width) {
        if (channel == Channel::Translation) {
            values[v] = -values[v];
        } else if (channel == Channel::Rotation) {
            values[v + 1] = -values[v + 1];
            values[v + 2] = -values[v + 2];
        }
    }
}

// The matrix is split because glTF animations can only target nodes given as translation, rotation
// and scale, not as a matrix. Shear in a bone's local matrix has no place in these three.
void WriteNodeTransform(const Matrix& local, tinygltf::Node& node) {
    Vector3D t, s;
    Quaternion q;
    local.Resolution(t, s, q);
    node.translation = {-t.x, t.y, t.z};
    node.rotation = {q.x, -q.y, -q.z, q.w};
    node.scale = {s.x, s.y, s.z};
}

}  // namespace

// Appends raw values to the buffer and makes a view and an accessor of them.
class BufferWriter {
public:
    // Everything goes into buffer 0, created here so that WriteGlb can pad it at the end even when
    // nothing was added. The model is held by reference and must outlive the writer.
    explicit BufferWriter(tinygltf::Model& model) : m_Model(model) {
        if (m_Model.buffers.empty()) {
            m_Model.buffers.emplace_back();
        }
    }

    // `count` is the number of elements, not of values: 3 positions are 9 floats, count 3 and 36
    // bytes. T must match `componentType`, since the bytes are copied as they lie in memory. A
    // target of 0 is for data that is neither vertices nor indices, such as keys and bind
    // matrices. Returns the accessor's index.
    template <typename T>
    int Add(const std::vector<T>& values, int componentType, int type, size_t count, int target = 0) {
        std::vector<unsigned char>& data = m_Model.buffers[0].data;
        // An accessor's data must start at a multiple of its component size; 4 covers the floats,
        // u32 and u16 used here. A buffer of 10 bytes would grow to 12 first.
        while (data.size() % 4 != 0) {
            data.push_back(0);
        }
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = data.size();
        view.byteLength = values.size() * sizeof(T);
        view.target = target;
        const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
        data.insert(data.end(), bytes, bytes + view.byteLength);
        m_Model.bufferViews.push_back(view);

        tinygltf::Accessor acc;
        acc.bufferView = int(m_Model.bufferViews.size() - 1);
        acc.byteOffset = 0;
        acc.componentType = componentType;
        acc.type = type;
        acc.count = count;
        m_Model.accessors.push_back(acc);
        return int(m_Model.accessors.size() - 1);
    }

    // For setting the bounds right after Add; the next Add appends another accessor, which changes
    // the one returned and can leave an older reference dangling.
    tinygltf::Accessor& Last() { return m_Model.accessors.back(); }

private:
    tinygltf::Model& m_Model;
};

// The parent is not tested here but by Check when the model is written. The returned index is also
// the bone's node index in the file.
s32 ModelBuilder::AddBone(const std::string& name, s32 parent, const Matrix& local) {
    m_Bones.push_back({name, parent, local});
    return s32(m_Bones.size() - 1);
}

s32 ModelBuilder::AddMaterial(const Material& material) {
    m_Materials.push_back(material);
    return s32(m_Materials.size() - 1);
}

// Overwrites whatever joints and weights the geometry carried, because the mesh's joint list has
// just one entry and slot 0 is the only valid slot.
s32 ModelBuilder::AddMesh(const std::string& name, Geometry geometry, s32 bone, s32 material) {
    BindAll(geometry, 0);
    m_Meshes.push_back({name, std::move(geometry), {bone}, true, material, {}});
    return s32(m_Meshes.size() - 1);
}

// The vertices keep their joint slots and weights, for example those from SkinAlongZ; slot i means
// joints[i], not bone i.
s32 ModelBuilder::AddSkinnedMesh(const std::string& name, Geometry geometry, const std::vector<s32>& joints,
                                 s32 material) {
    m_Meshes.push_back({name, std::move(geometry), joints, false, material, {}});
    return s32(m_Meshes.size() - 1);
}

// A part for a mesh index that does not exist is dropped without a message. For a mesh in bone
// space the part is bound to slot 0, just as AddMesh does.
void ModelBuilder::AddMeshPart(s32 mesh, Geometry geometry, s32 material) {
    if (mesh >= 0 && size_t(mesh) < m_Meshes.size()) {
        if (m_Meshes[size_t(mesh)].boneSpace) BindAll(geometry, 0);
        m_Meshes[size_t(mesh)].moreParts.push_back({std::move(geometry), material});
    }
}

// The part number travels only in the mesh name, as the prefix followed by the decimal number. The
// mesh gets no material.
void ModelBuilder::AddCollisionPart(s32 part, Geometry geometry, s32 bone) {
    AddMesh(std::string(Engine::World::kCollisionPrefix) + std::to_string(part), std::move(geometry), bone);
}

s32 ModelBuilder::AddAnimation(const std::string& name) {
    m_Animations.push_back({name, {}});
    return s32(m_Animations.size() - 1);
}

// Keys for an unknown animation are dropped; bone and value counts are tested later by Check.
// Times must ascend, and glTF allows a bone's channel only once per animation, so all keys of one
// channel belong in a single call.
void ModelBuilder::AddKeys(s32 animation, s32 bone, Channel channel, std::vector<f32> times,
                           std::vector<f32> values) {
    if (animation >= 0 && size_t(animation) < m_Animations.size()) {
        m_Animations[animation].keys.push_back({bone, channel, std::move(times), std::move(values)});
    }
}

// Walks from the bone up to its root, multiplying each parent's matrix on the right, so the bone's
// own matrix applies first. A child moved by y = 1 under a root moved by y = 2 ends at y = 3. The
// walk ends only if parents come before their children, as Check demands; an index out of range
// gives the starting matrix.
Matrix ModelBuilder::GetRestModelMatrix(s32 bone) const {
    Matrix m;
    for (s32 b = bone; b >= 0 && size_t(b) < m_Bones.size(); b = m_Bones[b].parent) {
        m = m * m_Bones[b].local;
    }
    return m;
}

// Runs before anything is written, because the Write methods use bone, material and vertex indices
// without testing them. It stops at the first problem and reports that one. Further roots besides
// bone 0 are allowed.
bool ModelBuilder::Check(std::string& error) const {
    if (m_Bones.empty() || m_Bones[0].parent != -1) {
        error = "a model needs bone 0 as a root";
        return false;
    }
    for (size_t i = 0; i < m_Bones.size(); ++i) {
        // Parents before children keeps the hierarchy a tree.
        if (m_Bones[i].parent >= s32(i)) {
            error = "bone '" + m_Bones[i].name + "' must come after its parent";
            return false;
        }
    }
    for (const Mesh& mesh : m_Meshes) {
        if (mesh.joints.empty()) {
            error = "mesh '" + mesh.name + "' has no joints, no vertices or a broken triangle list";
            return false;
        }
        for (s32 j : mesh.joints) {
            if (j < 0 || j >= s32(m_Bones.size())) {
                error = "mesh '" + mesh.name + "' refers to a missing bone";
                return false;
            }
        }
        if (!CheckGeometry(mesh, mesh.geometry, mesh.material, error)) {
            return false;
        }
        for (const Part& part : mesh.moreParts) {
            if (!CheckGeometry(mesh, part.geometry, part.material, error)) {
                return false;
            }
        }
    }
    for (const Animation& anim : m_Animations) {
        for (const Keys& k : anim.keys) {
            // Five rotation keys need 20 values, five translation keys 15. A channel without keys
            // is refused because WriteAnimation reads the first and last time.
            const size_t width = k.channel == Channel::Rotation ? 4 : 3;
            if (k.bone < 0 || k.bone >= s32(m_Bones.size()) || k.times.empty() ||
                k.values.size() != k.times.size() * width) {
                error = "animation '" + anim.name + "' has keys on a missing bone or mismatched values";
                return false;
            }
        }
    }
    return true;
}

void ModelBuilder::WriteBones(tinygltf::Model& model) const {
    for (const Bone& bone : m_Bones) {
        tinygltf::Node node;
        node.name = bone.name;
        WriteNodeTransform(bone.local, node);
        model.nodes.push_back(node);
    }
    // glTF lists children on the parent, the reverse of Bone::parent, so the links are turned
    // round here.
    for (size_t i = 0; i < m_Bones.size(); ++i) {
        if (m_Bones[i].parent >= 0) {
            model.nodes[m_Bones[i].parent].children.push_back(int(i));
        }
    }
}

// An explicit setting wins. Otherwise each geometry is judged by itself, so a surface closed only
// by two parts together counts as open and makes the material double-sided. A material that no
// mesh uses stays one-sided.
bool ModelBuilder::IsDoubleSided(s32 material) const {
    const Material& src = m_Materials[size_t(material)];
    if (src.doubleSided) {
        return *src.doubleSided;
    }
    for (const Mesh& mesh : m_Meshes) {
        if (mesh.material == material && !IsClosedOutward(mesh.geometry)) {
            return true;
        }
        for (const Part& part : mesh.moreParts) {
            if (part.material == material && !IsClosedOutward(part.geometry)) {
                return true;
            }
        }
    }
    return false;
}

// Materials are written in the order added, so the indices held by meshes and parts stay valid in
// the file.
void ModelBuilder::WriteMaterials(tinygltf::Model& model) const {
    for (size_t i = 0; i < m_Materials.size(); ++i) {
        const Material& src = m_Materials[i];
        tinygltf::Material mat;
        mat.name = src.name;
        mat.doubleSided = IsDoubleSided(s32(i));
        mat.pbrMetallicRoughness.baseColorFactor = {src.color[0], src.color[1], src.color[2], src.color[3]};
        // Each textured material gets its own image and texture entry, even when two name the same
        // file. Only the name is stored, no pixels.
        if (!src.texture.empty()) {
            tinygltf::Image image;
            image.uri = src.texture;
            model.images.push_back(image);
            tinygltf::Texture texture;
            texture.source = int(model.images.size() - 1);
            model.textures.push_back(texture);
            mat.pbrMetallicRoughness.baseColorTexture.index = int(model.textures.size() - 1);
        }
        model.materials.push_back(mat);
    }
}

// A mesh node after the bones, skinned to the mesh's joints.
bool ModelBuilder::CheckGeometry(const Mesh& mesh, const Geometry& geometry, s32 material, std::string& error) const {
    // Without a vertex, the bounds in WritePrimitive would keep their starting values of ±1e30.
    if (geometry.vertices.empty() || geometry.indices.size() % 3 != 0) {
        error = "mesh '" + mesh.name + "' has no joints, no vertices or a broken triangle list";
        return false;
    }
    for (const Vertex& v : geometry.vertices) {
        // All four slots are tested, even those with weight zero, so unused ones must still name
        // an existing slot; 0 always does, as Check has refused meshes without joints.
        for (u16 slot : v.joints) {
            if (slot >= mesh.joints.size()) {
                error = "mesh '" + mesh.name + "' has a vertex on a missing joint slot";
                return false;
            }
        }
    }
    for (u32 index : geometry.indices) {
        if (index >= geometry.vertices.size()) {
            error = "mesh '" + mesh.name + "' has an index past its vertices";
            return false;
        }
    }
    // -1 stands for no material and passes.
    if (material < -1 || material >= s32(m_Materials.size())) {
        error = "mesh '" + mesh.name + "' refers to a missing material";
        return false;
    }
    return true;
}

void ModelBuilder::WriteMesh(const Mesh& mesh, tinygltf::Model& model, BufferWriter& buffers) const {
    tinygltf::Mesh out;
    out.name = mesh.name;
    WritePrimitive(mesh.geometry, mesh.material, out, buffers);
    for (const Part& part : mesh.moreParts) {
        WritePrimitive(part.geometry, part.material, out, buffers);
    }
    // The mesh must be in the model before WriteMeshNode runs, which takes the last mesh as its
    // own.
    model.meshes.push_back(out);
    WriteMeshNode(mesh, model, buffers);
}

// Writes one geometry as a glTF primitive: splits the vertices into one array per attribute,
// mirrors positions and normals in x, and gives all five attributes the same count.
void ModelBuilder::WritePrimitive(const Geometry& g, s32 material, tinygltf::Mesh& out, BufferWriter& buffers) const {
    std::vector<f32> positions, normals, uvs, weights;
    std::vector<u16> joints;
    Vector3D lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    for (const Vertex& v : g.vertices) {
        const Vector3D p(-v.position.x, v.position.y, v.position.z);
        positions.insert(positions.end(), {p.x, p.y, p.z});
        normals.insert(normals.end(), {-v.normal.x, v.normal.y, v.normal.z});
        uvs.insert(uvs.end(), {v.uv.x, v.uv.y});
        joints.insert(joints.end(), v.joints.begin(), v.joints.end());
        weights.insert(weights.end(), v.weights.begin(), v.weights.end());
        // The bounds are taken from the mirrored position because they must describe the stored
        // data: x from 1 to 2 is written as -2 to -1, so the minimum is -2.
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    std::vector<u32> indices;
    for (size_t t = 0; t < g.indices.size(); t += 3) {
        // Mirroring reverses the winding, so the second and third corners swap: 0, 1, 2 becomes 0,
        // 2, 1. This makes the front counterclockwise in glTF's right-handed axes, as it expects.
        indices.insert(indices.end(), {g.indices[t], g.indices[t + 2], g.indices[t + 1]});
    }
    const size_t count = g.vertices.size();
    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.material = material;
    prim.attributes["POSITION"] = buffers.Add(positions, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count,
                                              TINYGLTF_TARGET_ARRAY_BUFFER);
    // glTF requires bounds on positions. They must be set before the next Add, when Last would
    // refer to the normals.
    buffers.Last().minValues = {lo.x, lo.y, lo.z};
    buffers.Last().maxValues = {hi.x, hi.y, hi.z};
    prim.attributes["NORMAL"] = buffers.Add(normals, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count,
                                            TINYGLTF_TARGET_ARRAY_BUFFER);
    prim.attributes["TEXCOORD_0"] = buffers.Add(uvs, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, count,
                                                TINYGLTF_TARGET_ARRAY_BUFFER);
    prim.attributes["JOINTS_0"] = buffers.Add(joints, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4,
                                              count, TINYGLTF_TARGET_ARRAY_BUFFER);
    prim.attributes["WEIGHTS_0"] = buffers.Add(weights, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, count,
                                               TINYGLTF_TARGET_ARRAY_BUFFER);
    prim.indices = buffers.Add(indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, indices.size(),
                               TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    out.primitives.push_back(prim);
}

// At the rest pose a model-space mesh's inverse bind matrix cancels the joint's own matrix, so
// vertices stay where they were modelled; later only the joint's movement away from rest shows.
void ModelBuilder::WriteMeshNode(const Mesh& mesh, tinygltf::Model& model, BufferWriter& buffers) const {
    // Inverse bind matrices: bone-space geometry binds at the identity; model-space geometry
    // at the inverse of each joint's rest model matrix.
    std::vector<f32> inverseBind;
    tinygltf::Skin skin;
    // Joints and matrices are filled in the same order, as entry i of both belongs to joint slot i
    // of the vertices. A joint can be written as its bone index because the bones are the first
    // nodes.
    for (s32 joint : mesh.joints) {
        skin.joints.push_back(joint);
        const Matrix bind = mesh.boneSpace ? Matrix() : GetRestModelMatrix(joint).Inverse();
        // The vertices and bone nodes are mirrored, so the bind matrix has to be as well, or the
        // two would no longer cancel at rest.
        const Matrix mirrored = Engine::World::MirrorX(bind);
        inverseBind.insert(inverseBind.end(), mirrored.Data(), mirrored.Data() + 16);
    }
    skin.inverseBindMatrices = buffers.Add(inverseBind, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4,
                                           mesh.joints.size());
    model.skins.push_back(skin);

    // The node gets no transform of its own: glTF places a skinned mesh by its joints alone.
    tinygltf::Node node;
    node.name = mesh.name;
    node.mesh = int(model.meshes.size() - 1);
    node.skin = int(model.skins.size() - 1);
    model.nodes.push_back(node);
}

void ModelBuilder::WriteAnimation(const Animation& src, tinygltf::Model& model, BufferWriter& buffers) const {
    tinygltf::Animation anim;
    anim.name = src.name;
    for (const Keys& k : src.keys) {
        // Times and values are copied because the builder is const and can be written again;
        // converting the stored keys would divide and mirror them twice.
        std::vector<f32> seconds = k.times;
        for (f32& t : seconds) {
            // At 60 frames a second, a key at frame 30 is written as 0.5 seconds.
            t /= Engine::World::kAnimationFramesPerSecond;
        }
        std::vector<f32> values = k.values;
        MirrorValues(k.channel, values);
        tinygltf::AnimationSampler sampler;
        sampler.interpolation = "LINEAR";
        sampler.input = buffers.Add(seconds, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, seconds.size());
        // glTF wants the bounds of the key times; the first and last serve as minimum and maximum
        // only because the times ascend.
        buffers.Last().minValues = {seconds.front()};
        buffers.Last().maxValues = {seconds.back()};
        sampler.output = buffers.Add(values, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                     k.channel == Channel::Rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
                                     seconds.size());
        anim.samplers.push_back(sampler);
        tinygltf::AnimationChannel channel;
        // Sampler indices count within this animation, not across the model.
        channel.sampler = int(anim.samplers.size() - 1);
        channel.target_node = k.bone;
        channel.target_path = k.channel == Channel::Translation ? "translation"
                              : k.channel == Channel::Rotation  ? "rotation"
                                                                : "scale";
        anim.channels.push_back(channel);
    }
    model.animations.push_back(anim);
}

// Bones go first because joints, key targets and the scene loop below take a bone's index as its
// node index. Animations add no nodes, so their place after the meshes does not affect those
// indices.
std::vector<u8> ModelBuilder::WriteGlb(std::string& error) const {
    if (!Check(error)) {
        return {};
    }
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "Vantrek model writer";
    BufferWriter buffers(model);
    WriteBones(model);
    WriteMaterials(model);
    for (const Mesh& mesh : m_Meshes) {
        WriteMesh(mesh, model, buffers);
    }
    for (const Animation& anim : m_Animations) {
        WriteAnimation(anim, model, buffers);
    }
    tinygltf::Scene scene;
    // The scene lists only nodes without a parent: root bones and the mesh nodes that follow the
    // bones. With 3 bones in one chain and 2 meshes, that is 0, 3 and 4; bones 1 and 2 are reached
    // through their parents.
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        if (i >= m_Bones.size() || m_Bones[i].parent < 0) {
            scene.nodes.push_back(int(i));
        }
    }
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    // Rounds the buffer up to a multiple of 4 with zeros, as the chunks of a binary glTF are
    // aligned to 4 bytes: 13 bytes become 16, while 16 stay 16.
    model.buffers[0].data.resize((model.buffers[0].data.size() + 3) & ~size_t(3), 0);

    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(&KeepImageUri, nullptr);
    std::ostringstream out;
    // The last two arguments turn pretty printing off and the binary container on.
    if (!writer.WriteGltfSceneToStream(&model, out, false, true)) {
        error = "tinygltf could not write the model";
        return {};
    }
    const std::string bytes = out.str();
    return std::vector<u8>(bytes.begin(), bytes.end());
}

// The model is built completely before the file is opened, so an inconsistent model leaves an
// existing file as it was. Once opened, the old contents are gone even if writing fails.
bool ModelBuilder::WriteFile(const std::string& path, std::string& error) const {
    const std::vector<u8> bytes = WriteGlb(error);
    if (bytes.empty()) {
        return false;
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file that could not be opened ends up here too, since writing to a failed stream leaves it
    // failed.
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace ModelWriter
