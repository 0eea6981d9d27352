// glTF binary → ModelData. tinygltf parses the JSON; everything it hands over is checked here
// before use (indices, counts, offsets, finite numbers), and the container itself is checked
// before tinygltf sees it.
#include "world/GlbReader.h"

#include <cmath>
#include <cstring>

#include <tiny_gltf.h>

#include "world/GltfAccessors.h"
#include "world/ModelConventions.h"

namespace Engine::World {
namespace {

constexpr u32 kGlbMagic = 0x46546C67;  // "glTF"
constexpr u32 kChunkJson = 0x4E4F534A;
constexpr u32 kChunkBin = 0x004E4942;
constexpr int kMaxJsonDepth = 64;
// Joint slots are stored per vertex as u16, so a skin within this limit has no slot number that
// the narrowing in ReadSkinWeights could cut.
constexpr size_t kMaxSkinJoints = 65535;

// Built byte by byte, so neither the pointer's alignment nor the host's byte order matters: 02 00
// 00 00 reads as 2.
u32 ReadLe32(const u8* p) {
    return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
}

// Deeply nested JSON would exhaust the stack in the parser's recursive value reader.
bool JsonDepthWithin(std::span<const u8> json, int limit) {
    // Brackets inside strings do not nest anything and must not count: {"a":"[[["} has a depth of
    // 1.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (u8 c : json) {
        if (inString) {
            // An escape covers exactly one following character, so \" does not end the string,
            // while in \\" the second backslash is used up and the quote does.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// The GLB header and chunk table; on success `length` is the container's own length.
bool CheckContainer(std::span<const u8> bytes, u32& length, std::string& error) {
    // The fixed part is a 12-byte header and the 8-byte header of the first chunk. The reads below
    // reach offset 19, so this check must come first.
    if (bytes.size() < 20) {
        error = "too short for a glTF binary";
        return false;
    }
    if (ReadLe32(bytes.data()) != kGlbMagic) {
        error = "not a glTF binary (bad magic)";
        return false;
    }
    if (ReadLe32(bytes.data() + 4) != 2) {
        error = "unsupported glTF binary version (2 expected)";
        return false;
    }
    length = ReadLe32(bytes.data() + 8);
    // Bytes after the stated length are tolerated: the caller passes length, not the buffer's
    // size, to the parser.
    if (length < 20 || length > bytes.size()) {
        error = "the glTF binary's length field does not match the file";
        return false;
    }
    // Held in 64 bits so that 20 + jsonLength cannot wrap. In 32 bits a length of 0xFFFFFFF0 would
    // come out as 4 and pass the comparison.
    const u64 jsonLength = ReadLe32(bytes.data() + 12);
    if (ReadLe32(bytes.data() + 16) != kChunkJson || jsonLength == 0 || 20 + jsonLength > length) {
        error = "the JSON chunk is missing or longer than the file";
        return false;
    }
    const u64 binStart = 20 + jsonLength;
    // A container that ends with its JSON has no binary chunk and is accepted as it is.
    if (binStart < length) {
        // The chunk's own 8-byte header must fit before its length and type are read.
        if (binStart + 8 > length) {
            error = "truncated binary chunk header";
            return false;
        }
        const u64 binLength = ReadLe32(bytes.data() + binStart);
        if (ReadLe32(bytes.data() + binStart + 4) != kChunkBin || binStart + 8 + binLength > length) {
            error = "the binary chunk is malformed or longer than the file";
            return false;
        }
    }
    // Done last, because the JSON span may only be taken once its length is known to lie within
    // the container.
    if (!JsonDepthWithin(bytes.subspan(20, jsonLength), kMaxJsonDepth)) {
        error = "the JSON is nested too deeply";
        return false;
    }
    return true;
}

// Image bytes are not decoded: textures are loaded by name by the renderer.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    // Reporting success lets the parser carry on with the image's uri and name, which
    // ReadMaterials uses.
    return true;
}

// No file outside the model is ever opened.
bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string KeepPath(const std::string& path, void*) {
    return path;
}
bool NoFileRead(std::vector<unsigned char>*, std::string* err, const std::string&, void*) {
    // The parser may pass no error string, so the pointer is tested before the message is written.
    if (err) {
        *err = "external files are not allowed";
    }
    return false;
}
bool NoFileWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) {
        *err = "external files are not allowed";
    }
    return false;
}

// Tested after narrowing, because a value such as 1e300 is finite as a double but infinite as an
// f32. out is written even when the test fails.
bool ToFinite(double v, f32& out) {
    out = f32(v);
    return std::isfinite(out);
}

// Scale, then rotation, then translation, the same composition SampleAnimation uses, so that a
// pose made of rest parts gives the rest matrix again.
Matrix ComposeTrs(const Vector3D& t, const Quaternion& r, const Vector3D& s) {
    Matrix rotation;
    rotation.RotationQuaternion(r);
    Matrix m = Matrix::GetScaling(s.x, s.y, s.z) * rotation;
    m.Translation(t);
    return m;
}

bool NormalizeQuaternion(Quaternion& q) {
    const f32 len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negated comparison so that NaN fails too. On failure q is left unchanged, and
    // the callers turn this into a read error.
    if (!(len > 1e-6f) || !std::isfinite(len)) {
        return false;
    }
    q = Quaternion(q.x / len, q.y / len, q.z / len, q.w / len);
    return true;
}

// The quaternion of the same turn seen in the mirrored space: turns about x stay, turns about y
// and z reverse. (0, s, 0, c) becomes (0, -s, 0, c), the opposite turn about y.
Quaternion MirrorRotation(const Quaternion& q) {
    return Quaternion(q.x, -q.y, -q.z, q.w);
}

// Used for positions and for normals alike, since negating x has the same effect on a point and on
// a direction.
Vector3D MirrorPoint(f32 x, f32 y, f32 z) {
    return {-x, y, z};
}

// An embedded image carries its bytes in the uri, so that uri cannot serve as a texture name.
bool IsDataUri(const std::string& uri) {
    return uri.rfind("data:", 0) == 0;
}

u8 ColorByte(f32 v) {
    // Clamping comes before the conversion, so out of range colours saturate instead of wrapping
    // in the byte. 0.5 gives 127.5, which rounds to 128.
    return u8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Turns a parsed glTF into a ModelData in stages. ReadBones numbers the bones, and the meshes,
// skins and channels that follow translate their node numbers through m_NodeToBone. Positions,
// normals, rotations and matrices have x mirrored as they are read, so later stages work in one
// space. Each stage returns false with a message in error, and the model is then left partly
// filled.
class GlbModelReader {
public:
    GlbModelReader(const tinygltf::Model& gltf, ModelData& model) : m_Gltf(gltf), m_Model(model), m_Accessors(gltf) {}

    bool Read(std::string& error) {
        // The chain stops at the first failure, which keeps its message. Bones must come first,
        // because meshes and animations look nodes up in m_NodeToBone; Finish runs once the rest
        // is in place.
        return ReadBones(error) && ReadMaterials(error) && ReadMeshes(error) && ReadAnimations(error) &&
               m_Model.Finish(error);
    }

private:
    // Such a node gets no bone: its vertices follow the skin's joints, not the node's own
    // placement.
    bool IsSkinnedMeshNode(const tinygltf::Node& node) const { return node.mesh >= 0 && node.skin >= 0; }

    bool ReadBones(std::string& error);
    bool ReadRestPose(const tinygltf::Node& node, ModelBone& bone, std::string& error) const;
    bool ReadMaterials(std::string& error);
    bool ReadMeshes(std::string& error);
    bool ReadSkin(int skinIndex, ModelMesh& mesh, std::string& error) const;
    bool ReadPrimitive(const tinygltf::Primitive& prim, ModelMesh& mesh, std::string& error) const;
    bool ReadPositions(const tinygltf::Primitive& prim, ModelMesh& mesh, size_t& count, std::string& error) const;
    bool ReadNormals(const tinygltf::Primitive& prim, size_t count, ModelMesh& mesh, std::string& error) const;
    bool ReadTexCoordsAndColors(const tinygltf::Primitive& prim, size_t base, size_t count, ModelMesh& mesh,
                                std::string& error) const;
    bool ReadIndices(const tinygltf::Primitive& prim, size_t base, size_t count, ModelMesh& mesh,
                     std::string& error) const;
    bool ReadColors(int accessor, size_t count, std::vector<cArgbColor>& out, std::string& error) const;
    bool ReadSkinWeights(const tinygltf::Primitive& prim, size_t count, ModelMesh& mesh, std::string& error) const;
    bool ReadAnimations(std::string& error);
    bool ReadChannel(const tinygltf::Animation& anim, const tinygltf::AnimationChannel& ch, ModelAnimation& out,
                     std::string& error) const;

    // Both the parsed file and the model are borrowed, so they must outlive the reader.
    const tinygltf::Model& m_Gltf;
    ModelData& m_Model;
    GltfAccessors m_Accessors;
    std::vector<s32> m_NodeToBone;  // -1 for skinned mesh nodes
};

// Works in three passes, since a node may be listed before its parent: find the parents, number
// the bones, then fill them in. The bones keep the order of the nodes.
bool GlbModelReader::ReadBones(std::string& error) {
    const auto& nodes = m_Gltf.nodes;
    if (nodes.empty()) {
        error = "the model has no nodes";
        return false;
    }
    std::vector<int> parentOf(nodes.size(), -1);
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (int child : nodes[i].children) {
            // The child index is checked for range before it is used on parentOf. A node may have
            // one parent at most, and may not be its own child.
            if (child < 0 || size_t(child) >= nodes.size() || size_t(child) == i || parentOf[child] != -1) {
                error = "node " + std::to_string(i) + " has a missing or shared child";
                return false;
            }
            parentOf[child] = int(i);
        }
        // Children of a node without a bone would have no parent bone to hang from; the lookup
        // further down would give them -1 and make them roots.
        if (IsSkinnedMeshNode(nodes[i]) && !nodes[i].children.empty()) {
            error = "the skinned mesh node '" + nodes[i].name + "' has children";
            return false;
        }
    }
    m_NodeToBone.assign(nodes.size(), -1);
    auto& bones = m_Model.Bones();
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Skinned mesh nodes are skipped in the numbering: with nodes bone, skinned mesh, bone the
        // map becomes 0, -1, 1.
        if (!IsSkinnedMeshNode(nodes[i])) {
            m_NodeToBone[i] = s32(bones.size());
            bones.emplace_back();
        }
    }
    if (bones.empty()) {
        error = "the model has no bones";
        return false;
    }
    // The map is complete by now, so a parent listed after its child still resolves. The bones
    // vector no longer grows, which keeps the reference below valid.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const s32 index = m_NodeToBone[i];
        if (index < 0) {
            continue;
        }
        ModelBone& bone = bones[index];
        bone.name = nodes[i].name;
        bone.parent = parentOf[i] < 0 ? -1 : m_NodeToBone[parentOf[i]];
        if (!ReadRestPose(nodes[i], bone, error)) {
            return false;
        }
    }
    // The first node that is not a skinned mesh must stand at the top of the hierarchy; a file
    // that lists a child first is refused.
    if (bones[0].parent != -1) {
        error = "bone 0 ('" + bones[0].name + "') is not a root";
        return false;
    }
    return true;
}

// A node gives its placement either as a matrix or as separate parts. Both ways fill the matrix
// and the parts, because SampleAnimation starts from the parts.
bool GlbModelReader::ReadRestPose(const tinygltf::Node& node, ModelBone& bone, std::string& error) const {
    const std::string where = "node '" + node.name + "'";
    if (!node.matrix.empty()) {
        if (node.matrix.size() != 16) {
            error = where + " has a malformed matrix";
            return false;
        }
        Matrix m;
        for (int i = 0; i < 16; ++i) {
            // The file stores a matrix by columns for column vectors, which is the same sequence
            // as by rows for row vectors, so the values are taken over without transposing.
            if (!ToFinite(node.matrix[i], m[i])) {
                error = where + " has a matrix that is not finite";
                return false;
            }
        }
        bone.rest = MirrorX(m);
        // The parts are taken from the mirrored matrix, so they need no mirroring of their own.
        bone.rest.Resolution(bone.restTranslation, bone.restScale, bone.restRotation);
    } else {
        // The defaults of a part the node leaves out: no movement, unit scale and no rotation.
        f32 t[3] = {0, 0, 0}, s[3] = {1, 1, 1}, r[4] = {0, 0, 0, 1};
        auto read = [&](const std::vector<double>& src, f32* dst, size_t n) {
            // An empty list means the part was not given and dst keeps its default. A list of the
            // wrong length is an error.
            if (src.empty()) {
                return true;
            }
            if (src.size() != n) {
                return false;
            }
            for (size_t i = 0; i < n; ++i) {
                if (!ToFinite(src[i], dst[i])) {
                    return false;
                }
            }
            return true;
        };
        if (!read(node.translation, t, 3) || !read(node.scale, s, 3) || !read(node.rotation, r, 4)) {
            error = where + " has a malformed translation, rotation or scale";
            return false;
        }
        Quaternion q(r[0], r[1], r[2], r[3]);
        // Normalizing absorbs rounding in the file; a rotation of zero length has no direction and
        // fails the node.
        if (!NormalizeQuaternion(q)) {
            error = where + " has a rotation that is not a quaternion";
            return false;
        }
        bone.restTranslation = MirrorPoint(t[0], t[1], t[2]);
        bone.restRotation = MirrorRotation(q);
        // Scale factors take no sign change: mirroring x negates twice along the x axis, and the
        // two cancel.
        bone.restScale = {s[0], s[1], s[2]};
        bone.rest = ComposeTrs(bone.restTranslation, bone.restRotation, bone.restScale);
    }
    // A zero scale, for example, has no inverse. That is not an error here; the identity stands in
    // so that restInverse holds a defined value.
    if (!bone.rest.TryInverse(bone.restInverse)) {
        bone.restInverse.Identity();
    }
    return true;
}

bool GlbModelReader::ReadMaterials(std::string& error) {
    for (const tinygltf::Material& src : m_Gltf.materials) {
        ModelMaterial mat;
        mat.name = src.name;
        mat.doubleSided = src.doubleSided;
        const auto& factor = src.pbrMetallicRoughness.baseColorFactor;
        // A factor that does not have four components is passed over, and the material keeps its
        // default base colour.
        if (factor.size() == 4) {
            for (int i = 0; i < 4; ++i) {
                if (!ToFinite(factor[i], mat.baseColor[i])) {
                    error = "material '" + src.name + "' has a colour that is not finite";
                    return false;
                }
            }
        }
        // A negative index means there is no texture. Otherwise the index leads to a texture,
        // whose source leads to an image, and each step is range checked before use.
        const int texture = src.pbrMetallicRoughness.baseColorTexture.index;
        if (texture >= 0) {
            if (size_t(texture) >= m_Gltf.textures.size()) {
                error = "material '" + src.name + "' refers to a missing texture";
                return false;
            }
            const int source = m_Gltf.textures[texture].source;
            if (source >= 0) {
                if (size_t(source) >= m_Gltf.images.size()) {
                    error = "texture " + std::to_string(texture) + " refers to a missing image";
                    return false;
                }
                const tinygltf::Image& image = m_Gltf.images[source];
                // An external image is named by its uri; one embedded as a data uri or in the
                // binary chunk falls back to the image's own name.
                mat.texture = (!image.uri.empty() && !IsDataUri(image.uri)) ? image.uri : image.name;
            }
        }
        // One entry per source material, in the same order, so a primitive's material index can be
        // used unchanged.
        m_Model.Materials().push_back(std::move(mat));
    }
    return true;
}

// Makes one mesh per node that carries one, so a glTF mesh placed by two nodes is read twice, each
// time with its own bone or skin.
bool GlbModelReader::ReadMeshes(std::string& error) {
    for (size_t i = 0; i < m_Gltf.nodes.size(); ++i) {
        const tinygltf::Node& node = m_Gltf.nodes[i];
        if (node.mesh < 0) {
            continue;
        }
        if (size_t(node.mesh) >= m_Gltf.meshes.size()) {
            error = "node '" + node.name + "' refers to a missing mesh";
            return false;
        }
        const tinygltf::Mesh& src = m_Gltf.meshes[node.mesh];
        ModelMesh mesh;
        mesh.name = node.name.empty() ? src.name : node.name;
        // The node's name decides first, and the mesh's own name is tried when that gives -1. A
        // result of -2 from either one rejects the file.
        s32 part = ParseCollisionPart(node.name);
        if (part == -1) {
            part = ParseCollisionPart(src.name);
        }
        if (part == -2) {
            error = "mesh '" + mesh.name + "' is not a valid collision name (COL_<part>)";
            return false;
        }
        mesh.collisionPart = part;
        // The skin is read before the primitives, because the weights are checked against
        // mesh.skinJoints. An unskinned mesh follows the bone of its own node, which exists since
        // such a node is never left out of the numbering.
        if (node.skin >= 0) {
            if (!ReadSkin(node.skin, mesh, error)) {
                return false;
            }
        } else {
            mesh.bone = m_NodeToBone[i];
        }
        if (src.primitives.empty()) {
            error = "mesh '" + mesh.name + "' has no primitives";
            return false;
        }
        for (const tinygltf::Primitive& prim : src.primitives) {
            if (!ReadPrimitive(prim, mesh, error)) {
                error = "mesh '" + mesh.name + "': " + error;
                return false;
            }
        }
        m_Model.Meshes().push_back(std::move(mesh));
    }
    return true;
}

// Requires skinIndex >= 0, which ReadMeshes tests. Joints are stored as bone numbers, in the
// skin's order, because the vertices refer to them by their position in that list.
bool GlbModelReader::ReadSkin(int skinIndex, ModelMesh& mesh, std::string& error) const {
    if (size_t(skinIndex) >= m_Gltf.skins.size()) {
        error = "mesh '" + mesh.name + "' refers to a missing skin";
        return false;
    }
    const tinygltf::Skin& skin = m_Gltf.skins[skinIndex];
    if (skin.joints.empty() || skin.joints.size() > kMaxSkinJoints) {
        error = "skin " + std::to_string(skinIndex) + " has no joints or too many";
        return false;
    }
    for (int joint : skin.joints) {
        if (joint < 0 || size_t(joint) >= m_NodeToBone.size() || m_NodeToBone[joint] < 0) {
            error = "skin " + std::to_string(skinIndex) + " has a joint that is not a bone";
            return false;
        }
        mesh.skinJoints.push_back(m_NodeToBone[joint]);
    }
    // One matrix per joint even when the skin gives none, so that the two lists always match in
    // length.
    mesh.inverseBind.assign(skin.joints.size(), Matrix());
    if (skin.inverseBindMatrices >= 0) {
        std::vector<f32> values;
        if (!m_Accessors.ReadFloats(skin.inverseBindMatrices, TINYGLTF_TYPE_MAT4, false, values, error)) {
            return false;
        }
        // More matrices than joints are accepted and the surplus is ignored; fewer would make the
        // copy below read past the end.
        if (values.size() < skin.joints.size() * 16) {
            error = "skin " + std::to_string(skinIndex) + " has fewer inverse bind matrices than joints";
            return false;
        }
        for (size_t j = 0; j < skin.joints.size(); ++j) {
            Matrix m;
            std::memcpy(m.Data(), &values[j * 16], sizeof(f32) * 16);
            // The bind matrices must be mirrored like the positions and the rest matrices, or
            // skinning would mix two spaces.
            mesh.inverseBind[j] = MirrorX(m);
        }
    }
    return true;
}

bool GlbModelReader::ReadColors(int accessor, size_t count, std::vector<cArgbColor>& out,
                                std::string& error) const {
    // The index is checked here because the accessor's type is looked up directly, before
    // ReadFloats gets to see it.
    if (accessor < 0 || size_t(accessor) >= m_Gltf.accessors.size()) {
        error = "missing colour accessor";
        return false;
    }
    const int type = m_Gltf.accessors[accessor].type;
    const int n = type == TINYGLTF_TYPE_VEC4 ? 4 : 3;
    std::vector<f32> values;
    if (!m_Accessors.ReadFloats(accessor, n == 4 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, true, values, error)) {
        return false;
    }
    // The values must match the vertices one to one: 10 vertices with three components need
    // exactly 30 floats.
    if (values.size() != count * n) {
        error = "COLOR_0 does not match the vertex count";
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const f32* c = &values[i * n];
        // Colours without a fourth component become fully opaque.
        out.emplace_back(ColorByte(c[0]), ColorByte(c[1]), ColorByte(c[2]), n == 4 ? ColorByte(c[3]) : u8(255));
    }
    return true;
}

bool GlbModelReader::ReadSkinWeights(const tinygltf::Primitive& prim, size_t count, ModelMesh& mesh,
                                     std::string& error) const {
    const auto joints = prim.attributes.find("JOINTS_0");
    const auto weights = prim.attributes.find("WEIGHTS_0");
    if (joints == prim.attributes.end() || weights == prim.attributes.end()) {
        error = "a skinned primitive lacks JOINTS_0 or WEIGHTS_0";
        return false;
    }
    std::vector<u32> j;
    std::vector<f32> w;
    if (!m_Accessors.ReadUnsigned(joints->second, TINYGLTF_TYPE_VEC4, j, error) ||
        !m_Accessors.ReadFloats(weights->second, TINYGLTF_TYPE_VEC4, true, w, error)) {
        return false;
    }
    // Both arrays hold four entries per vertex, and the loop indexes them together without further
    // checks.
    if (j.size() != count * 4 || w.size() != count * 4) {
        error = "JOINTS_0 or WEIGHTS_0 does not match the vertex count";
        return false;
    }
    for (size_t v = 0; v < count; ++v) {
        std::array<u16, 4> slot{};
        std::array<f32, 4> weight{};
        f32 sum = 0;
        for (int k = 0; k < 4; ++k) {
            const f32 wk = w[v * 4 + k];
            const u32 jk = j[v * 4 + k];
            if (wk < 0.0f) {
                error = "a skin weight is negative";
                return false;
            }
            // A joint number matters only where its weight is above zero. Unused entries may hold
            // any number, and the next step sets them to slot 0 so that no stray index is stored.
            if (wk > 0.0f && jk >= mesh.skinJoints.size()) {
                error = "a vertex is weighted to a joint the skin does not have";
                return false;
            }
            slot[k] = wk > 0.0f ? u16(jk) : 0;
            weight[k] = wk;
            sum += wk;
        }
        // Weights are scaled to a sum of 1: (3, 1, 0, 0) becomes (0.75, 0.25, 0, 0). The test also
        // keeps the division away from a sum of zero.
        if (sum > 0.0f) {
            for (f32& wk : weight) {
                wk /= sum;
            }
        } else {
            weight = {1.0f, 0.0f, 0.0f, 0.0f};  // an unweighted vertex follows the first joint
            slot = {0, 0, 0, 0};
        }
        mesh.joints.push_back(slot);
        mesh.weights.push_back(weight);
    }
    return true;
}

// Gives -1 for a missing attribute, so callers can test presence with a sign check.
int AttributeOf(const tinygltf::Primitive& prim, const char* name) {
    const auto it = prim.attributes.find(name);
    return it == prim.attributes.end() ? -1 : it->second;
}

// Area-weighted face normals summed per vertex, for the vertices [first, end) of a primitive
// that brought none.
void ComputeNormals(ModelMesh& mesh, size_t firstIndex, size_t first, size_t end) {
    // Starts at the primitive's first index, so earlier primitives of the mesh are not added
    // again. The primitive's indices must already be appended.
    for (size_t t = firstIndex; t < mesh.indices.size(); t += 3) {
        const Vector3D& a = mesh.positions[mesh.indices[t]];
        const Vector3D& b = mesh.positions[mesh.indices[t + 1]];
        const Vector3D& c = mesh.positions[mesh.indices[t + 2]];
        // The cross product's length is twice the triangle's area, which gives the weighting.
        // Positions are mirrored and corners swapped by now: the file's (0,0,0), (1,0,0), (0,1,0)
        // is stored as (0,0,0), (0,1,0), (-1,0,0), and the normal is still +z.
        const Vector3D n = (b - a).Cross(c - a);
        for (size_t k = 0; k < 3; ++k) {
            mesh.normals[mesh.indices[t + k]] += n;
        }
    }
    for (size_t i = first; i < end; ++i) {
        const Vector3D n = mesh.normals[i].Normalized();
        // A vertex that no triangle uses, or whose triangles have no area, sums to zero and gets
        // an upward normal instead.
        mesh.normals[i] = n.LengthSq() > 0 ? n : Vector3D(0, 1, 0);
    }
}

// Read first for each primitive, because the vertex count found here is what the other attributes
// are checked against.
bool GlbModelReader::ReadPositions(const tinygltf::Primitive& prim, ModelMesh& mesh, size_t& count,
                                   std::string& error) const {
    std::vector<f32> pos;
    if (AttributeOf(prim, "POSITION") < 0) {
        error = "a primitive has no POSITION";
        return false;
    }
    if (!m_Accessors.ReadFloats(AttributeOf(prim, "POSITION"), TINYGLTF_TYPE_VEC3, false, pos, error)) {
        return false;
    }
    count = pos.size() / 3;
    // Indices are stored as u32 over the whole mesh, so the running total must stay in that range,
    // not just this primitive's count.
    if (count == 0 || mesh.positions.size() + count > size_t(UINT32_MAX)) {
        error = "a primitive has no vertices or too many";
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        mesh.positions.push_back(MirrorPoint(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]));
    }
    return true;
}

bool GlbModelReader::ReadNormals(const tinygltf::Primitive& prim, size_t count, ModelMesh& mesh,
                                 std::string& error) const {
    std::vector<f32> nrm;
    if (!m_Accessors.ReadFloats(AttributeOf(prim, "NORMAL"), TINYGLTF_TYPE_VEC3, false, nrm, error)) {
        return false;
    }
    // Normals are kept parallel to the positions, so a shorter or longer list would shift those of
    // later primitives.
    if (nrm.size() != count * 3) {
        error = "NORMAL does not match the vertex count";
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        // Normalized again, so normals the file stores at another length come out as unit vectors.
        mesh.normals.push_back(MirrorPoint(nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]).Normalized());
    }
    return true;
}

// Texture coordinates and colours are optional per primitive; a mesh that has them anywhere
// gets zeros (white) where a primitive lacks them.
bool GlbModelReader::ReadTexCoordsAndColors(const tinygltf::Primitive& prim, size_t base, size_t count,
                                            ModelMesh& mesh, std::string& error) const {
    if (AttributeOf(prim, "TEXCOORD_0") >= 0) {
        std::vector<f32> uv;
        if (!m_Accessors.ReadFloats(AttributeOf(prim, "TEXCOORD_0"), TINYGLTF_TYPE_VEC2, true, uv, error)) {
            return false;
        }
        if (uv.size() != count * 2) {
            error = "TEXCOORD_0 does not match the vertex count";
            return false;
        }
        // Catches up for earlier primitives without coordinates. If the first has 10 vertices and
        // none, and this one has 4, the list grows to 10 zeros and then to 14; if nothing is
        // missing the resize changes nothing.
        mesh.texCoords.resize(base);
        for (size_t i = 0; i < count; ++i) {
            mesh.texCoords.emplace_back(uv[i * 2], uv[i * 2 + 1]);
        }
    } else if (!mesh.texCoords.empty()) {
        mesh.texCoords.resize(base + count);
    }
    const cArgbColor white(255, 255, 255, 255);
    if (AttributeOf(prim, "COLOR_0") >= 0) {
        // The same catching up as for the texture coordinates, but with white, which leaves a
        // vertex untinted.
        mesh.colors.resize(base, white);
        return ReadColors(AttributeOf(prim, "COLOR_0"), count, mesh.colors, error);
    }
    if (!mesh.colors.empty()) {
        mesh.colors.resize(base + count, white);
    }
    return true;
}

bool GlbModelReader::ReadIndices(const tinygltf::Primitive& prim, size_t base, size_t count, ModelMesh& mesh,
                                 std::string& error) const {
    std::vector<u32> indices;
    if (prim.indices >= 0) {
        if (!m_Accessors.ReadUnsigned(prim.indices, TINYGLTF_TYPE_SCALAR, indices, error)) {
            return false;
        }
    } else {
        // A primitive without indices uses its vertices in order, so the list 0, 1, 2 and so on is
        // made for it and both cases share the code below.
        indices.resize(count);
        for (size_t i = 0; i < count; ++i) {
            indices[i] = u32(i);
        }
    }
    // The loop below reads three indices at a time and relies on this.
    if (indices.size() % 3 != 0) {
        error = "the index count is not a multiple of three";
        return false;
    }
    // A material of -1 means none and is kept as it is; anything else must exist in the file.
    if (prim.material < -1 || prim.material >= s32(m_Gltf.materials.size())) {
        error = "a primitive refers to a missing material";
        return false;
    }
    ModelSubMesh sub;
    // Taken before the indices are appended, so it marks where this primitive's run begins in the
    // shared list.
    sub.firstIndex = u32(mesh.indices.size());
    sub.indexCount = u32(indices.size());
    sub.material = prim.material;
    for (size_t t = 0; t < indices.size(); t += 3) {
        // Mirroring x turns the winding over; swap two corners to keep the front side.
        for (const u32 c : {indices[t], indices[t + 2], indices[t + 1]}) {
            // Compared with this primitive's own count, as the file numbers vertices from 0 in
            // each primitive. Adding base then moves the index into the mesh's joined vertex list:
            // index 2 with base 10 becomes 12.
            if (c >= count) {
                error = "an index points past the vertices";
                return false;
            }
            mesh.indices.push_back(u32(base) + c);
        }
    }
    mesh.subMeshes.push_back(sub);
    return true;
}

// Appends one primitive to the mesh's shared arrays. Positions, normals and any skin data grow by
// the same count, so one index addresses the same vertex in each of them.
bool GlbModelReader::ReadPrimitive(const tinygltf::Primitive& prim, ModelMesh& mesh, std::string& error) const {
    // A negative mode stands for one the file did not give, which glTF defines as triangles.
    const int mode = prim.mode < 0 ? TINYGLTF_MODE_TRIANGLES : prim.mode;
    if (mode != TINYGLTF_MODE_TRIANGLES) {
        error = "only triangle lists are supported";
        return false;
    }
    // Both sizes are noted before anything is appended; they mark where this primitive's vertices
    // and indices start.
    const size_t base = mesh.positions.size();
    const size_t firstIndex = mesh.indices.size();
    size_t count = 0;
    if (!ReadPositions(prim, mesh, count, error)) {
        return false;
    }
    const bool hasNormals = AttributeOf(prim, "NORMAL") >= 0;
    if (hasNormals) {
        if (!ReadNormals(prim, count, mesh, error)) {
            return false;
        }
    } else {
        // The new entries are the zeros that ComputeNormals adds the face normals to.
        mesh.normals.resize(base + count);
    }
    if (!ReadTexCoordsAndColors(prim, base, count, mesh, error) ||
        (mesh.IsSkinned() && !ReadSkinWeights(prim, count, mesh, error)) ||
        !ReadIndices(prim, base, count, mesh, error)) {
        return false;
    }
    // Has to wait for ReadIndices, since the normals are summed over this primitive's triangles.
    if (!hasNormals) {
        ComputeNormals(mesh, firstIndex, base, base + count);
    }
    return true;
}

bool GlbModelReader::ReadAnimations(std::string& error) {
    for (const tinygltf::Animation& src : m_Gltf.animations) {
        ModelAnimation anim;
        anim.name = src.name;
        for (const tinygltf::AnimationChannel& ch : src.channels) {
            // A channel that is left out on purpose also returns true, so an animation may end up
            // with fewer channels than the file lists.
            if (!ReadChannel(src, ch, anim, error)) {
                error = "animation '" + src.name + "': " + error;
                return false;
            }
        }
        m_Model.Animations().push_back(std::move(anim));
    }
    return true;
}

// Reads one channel into the model's conventions: a bone in place of the node, frames in place of
// seconds, x mirrored. It is appended to out at the very end, so a rejected channel leaves nothing
// behind.
bool GlbModelReader::ReadChannel(const tinygltf::Animation& anim, const tinygltf::AnimationChannel& ch,
                                 ModelAnimation& out, std::string& error) const {
    if (ch.target_path == "weights") {
        return true;  // morph targets are not supported; their channels are ignored
    }
    AnimationChannel channel;
    int type = TINYGLTF_TYPE_VEC3;
    if (ch.target_path == "translation") {
        channel.path = ChannelPath::Translation;
    } else if (ch.target_path == "rotation") {
        channel.path = ChannelPath::Rotation;
        type = TINYGLTF_TYPE_VEC4;
    } else if (ch.target_path == "scale") {
        channel.path = ChannelPath::Scale;
    } else {
        error = "unknown channel path '" + ch.target_path + "'";
        return false;
    }
    if (ch.target_node < 0 || size_t(ch.target_node) >= m_NodeToBone.size()) {
        error = "a channel targets a missing node";
        return false;
    }
    if (m_NodeToBone[ch.target_node] < 0) {
        return true;  // a skinned mesh node's placement does not count
    }
    channel.bone = m_NodeToBone[ch.target_node];
    if (ch.sampler < 0 || size_t(ch.sampler) >= anim.samplers.size()) {
        error = "a channel refers to a missing sampler";
        return false;
    }
    const tinygltf::AnimationSampler& sampler = anim.samplers[ch.sampler];
    // A sampler that names no interpolation is linear, as glTF defines.
    if (sampler.interpolation.empty() || sampler.interpolation == "LINEAR") {
        channel.interpolation = Interpolation::Linear;
    } else if (sampler.interpolation == "STEP") {
        channel.interpolation = Interpolation::Step;
    } else if (sampler.interpolation == "CUBICSPLINE") {
        channel.interpolation = Interpolation::CubicSpline;
    } else {
        error = "unknown interpolation '" + sampler.interpolation + "'";
        return false;
    }
    if (!m_Accessors.ReadFloats(sampler.input, TINYGLTF_TYPE_SCALAR, false, channel.times, error) ||
        !m_Accessors.ReadFloats(sampler.output, type, channel.path == ChannelPath::Rotation, channel.values,
                                error)) {
        return false;
    }
    const size_t keys = channel.times.size();
    const size_t width = type == TINYGLTF_TYPE_VEC4 ? 4 : 3;
    // A cubic key has an in-tangent, a value and an out-tangent. Two cubic rotation keys therefore
    // need 2 * 4 * 3 = 24 floats, and SampleChannel relies on exactly this layout.
    const size_t perKey = channel.interpolation == Interpolation::CubicSpline ? 3 : 1;
    if (keys == 0 || channel.values.size() != keys * width * perKey) {
        error = "a sampler's keys and values do not match";
        return false;
    }
    // The order is checked on the file's seconds before any key becomes frames.
    for (size_t k = 0; k < keys; ++k) {
        // Equal neighbouring times are allowed. The order matters because SampleChannel finds its
        // key by binary search.
        if (channel.times[k] < 0.0f || (k > 0 && channel.times[k] < channel.times[k - 1])) {
            error = "key times must be non-negative and in order";
            return false;
        }
    }
    for (f32& time : channel.times) {
        time *= kAnimationFramesPerSecond;
    }
    // Stepping by width also visits the tangents of cubic keys, which must be mirrored in the same
    // way as the values they belong to.
    for (size_t v = 0; v < channel.values.size(); v += width) {
        f32* value = &channel.values[v];
        if (channel.path == ChannelPath::Translation) {
            value[0] = -value[0];
        } else if (channel.path == ChannelPath::Rotation) {
            // The sign changes of MirrorRotation, applied to the raw floats.
            value[1] = -value[1];
            value[2] = -value[2];
        }
    }
    // Cubic rotations are left out: their list also holds tangents, which are not unit length.
    // SampleAnimation normalizes the blended result for them.
    if (channel.path == ChannelPath::Rotation && perKey == 1) {
        for (size_t v = 0; v < channel.values.size(); v += 4) {
            Quaternion q(channel.values[v], channel.values[v + 1], channel.values[v + 2], channel.values[v + 3]);
            if (!NormalizeQuaternion(q)) {
                error = "a rotation key is not a quaternion";
                return false;
            }
            channel.values[v] = q.x;
            channel.values[v + 1] = q.y;
            channel.values[v + 2] = q.z;
            channel.values[v + 3] = q.w;
        }
    }
    // The times are in order, so the last is the largest. The animation lasts, in frames, as long
    // as its longest channel.
    out.length = std::max(out.length, channel.times.back());
    out.channels.push_back(std::move(channel));
    return true;
}

}  // namespace

// Equals mirroring x, applying m and mirroring x back. Elements in just one of row 0 and column 0
// change sign, while the corner (0, 0) is negated twice and stays. A last row of (5, 2, 0, 1)
// becomes (-5, 2, 0, 1). Applying it twice gives m again.
Matrix MirrorX(const Matrix& m) {
    Matrix r = m;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            if ((row == 0) != (col == 0)) {
                r(row, col) = -m(row, col);
            }
        }
    }
    return r;
}

// Returns null with the reason in error when the container, the parse or the model's contents
// fail. The bytes are needed just for the duration of the call.
std::unique_ptr<ModelData> ReadGlbModel(std::span<const u8> bytes, std::string& error) {
    u32 length = 0;
    if (!CheckContainer(bytes, length, error)) {
        return nullptr;
    }
    tinygltf::TinyGLTF loader;
    // The callbacks must be set before the load, as the parser calls them while it reads.
    loader.SetImageLoader(&SkipImage, nullptr);
    loader.SetFsCallbacks({&NoFileExists, &KeepPath, &NoFileRead, &NoFileWrite, nullptr});
    tinygltf::Model gltf;
    std::string warn;
    std::string parseError;
    if (!loader.LoadBinaryFromMemory(&gltf, &parseError, &warn, bytes.data(), length, "")) {
        error = parseError.empty() ? "the glTF could not be parsed" : parseError;
        // The parser's messages can end in line breaks; they are trimmed so the text can be put
        // into a single line.
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) {
            error.pop_back();
        }
        return nullptr;
    }
    auto model = std::make_unique<ModelData>();
    GlbModelReader reader(gltf, *model);
    if (!reader.Read(error)) {
        // The partly filled model is released here, so a caller never receives one.
        return nullptr;
    }
    return model;
}

}  // namespace Engine::World
