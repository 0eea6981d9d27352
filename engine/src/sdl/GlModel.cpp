/*
 * Packs the drawn meshes of a model into three buffers behind one vertex array and records where
 * each mesh's share starts. The constructor adds up vertices and indices first, since the buffer
 * sizes and the place of the normals come from the totals, then fills the buffers while the vertex
 * array is bound. UploadPose later rewrites positions and normals only, and compares bones to skip
 * a pose already in place. The destructor makes no GL calls itself but queues the names in the
 * shared garbage.
 */
#include "sdl/GlModel.h"

#include <algorithm>
#include <cstring>

namespace Engine::Sdl {

namespace {

using World::ModelMesh;
using World::Vector2D;
using World::Vector3D;

GlMesh DescribeMesh(const ModelMesh& mesh, u32 firstVertex, u32 firstIndex) {
    GlMesh gpu;
    gpu.firstVertex = firstVertex;
    gpu.firstIndex = firstIndex;
    gpu.vertexCount = u32(mesh.positions.size());
    // An attribute counts only when there is one for each vertex. A list of another length is
    // treated as absent, so copying it can't spill into the next mesh's share.
    gpu.hasTexCoords = mesh.texCoords.size() == mesh.positions.size() && !mesh.texCoords.empty();
    gpu.hasColors = mesh.colors.size() == mesh.positions.size() && !mesh.colors.empty();
    gpu.opaqueColors = !gpu.hasColors || std::all_of(mesh.colors.begin(), mesh.colors.end(),
                                                     [](const cArgbColor& c) { return c.a == 255; });
    return gpu;
}

bool HasOnlyOpaqueTexels(const Texture* texture) {
    if (!texture) {
        return true;
    }
    const std::vector<u8>& pixels = texture->GetPixels();
    // Answers false when it can't tell: the material is then blended, which is slower but draws
    // the same pixels if it was opaque after all.
    if (texture->GetFormat() != PixelFormat::Rgba8 || pixels.empty()) {
        return false;
    }
    for (size_t i = 3; i < pixels.size(); i += 4) {
        if (pixels[i] != 255) {
            return false;
        }
    }
    return true;
}

}  // namespace

GlModel::GlModel(const World::ModelData& model, std::vector<Texture*> materialTextures,
                 std::shared_ptr<GlGarbage> garbage)
    : m_Textures(std::move(materialTextures)), m_pGarbage(std::move(garbage)) {
    const auto& meshes = model.GetAllMeshes();
    const size_t drawn = std::min(size_t(std::max(model.GetMeshCount(), 0)), meshes.size());
    u32 indexCount = 0;
    for (size_t i = 0; i < drawn; ++i) {
        // A mesh starts where the totals stand before its own are added: meshes of 100 and 50
        // vertices get firstVertex 0 and 100, and m_nVertexCount ends at 150.
        m_Meshes.push_back(DescribeMesh(meshes[i], m_nVertexCount, indexCount));
        m_nVertexCount += u32(meshes[i].positions.size());
        indexCount += u32(meshes[i].indices.size());
    }
    glGenVertexArrays(1, &m_nVao);
    // The vertex array records the attribute pointers and the index buffer binding, so it must
    // stay bound through both Create calls.
    glBindVertexArray(m_nVao);
    CreatePosedBuffer();
    CreateFixedBuffers(meshes, indexCount);
    glBindVertexArray(0);
    for (const Texture* texture : m_Textures) {
        m_TextureOpaque.push_back(HasOnlyOpaqueTexels(texture));
    }
}

// Positions then normals of every mesh, written per actor; bound to the vertex array.
void GlModel::CreatePosedBuffer() {
    glGenBuffers(1, &m_nPosed);
    glBindBuffer(GL_ARRAY_BUFFER, m_nPosed);
    const size_t half = size_t(m_nVertexCount) * sizeof(Vector3D);
    // The 4 extra bytes keep the store from having size zero when the model has no vertices.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(half * 2 + 4), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3D), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3D), reinterpret_cast<void*>(half));
}

// Texture coordinates and colours of every vertex (zero and white where a mesh has none), and
// every mesh's indices; bound to the vertex array.
void GlModel::CreateFixedBuffers(const std::vector<ModelMesh>& meshes, u32 indexCount) {
    std::vector<Vector2D> texCoords(m_nVertexCount, Vector2D(0, 0));
    std::vector<cArgbColor> colours(m_nVertexCount, cArgbColor(255, 255, 255, 255));
    std::vector<u32> indices;
    indices.reserve(indexCount);
    for (size_t i = 0; i < m_Meshes.size(); ++i) {
        const GlMesh& gpu = m_Meshes[i];
        const ModelMesh& mesh = meshes[i];
        if (gpu.hasTexCoords) std::copy(mesh.texCoords.begin(), mesh.texCoords.end(), texCoords.begin() + gpu.firstVertex);
        if (gpu.hasColors) std::copy(mesh.colors.begin(), mesh.colors.end(), colours.begin() + gpu.firstVertex);
        // Indices go in unchanged, still counted from their own mesh's first vertex; the draw call
        // adds firstVertex.
        indices.insert(indices.end(), mesh.indices.begin(), mesh.indices.end());
    }
    const size_t uvBytes = texCoords.size() * sizeof(Vector2D);
    const size_t colourBytes = colours.size() * sizeof(cArgbColor);
    glGenBuffers(1, &m_nFixed);
    glBindBuffer(GL_ARRAY_BUFFER, m_nFixed);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uvBytes + colourBytes + 4), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(uvBytes), texCoords.data());
    // Colours are kept blue, green, red, alpha in memory.
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(uvBytes), GLsizeiptr(colourBytes), colours.data());
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vector2D), nullptr);
    glEnableVertexAttribArray(3);
    // GL_BGRA in place of a component count makes GL put red and blue right while reading;
    // normalised, a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(3, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(cArgbColor), reinterpret_cast<void*>(uvBytes));

    glGenBuffers(1, &m_nIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_nIndices);
    const size_t indexBytes = indices.size() * sizeof(u32);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexBytes + 4), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indexBytes), indices.data());
}

GlModel::~GlModel() {
    m_pGarbage->AddVertexArray(m_nVao);
    m_pGarbage->AddBuffer(m_nPosed);
    m_pGarbage->AddBuffer(m_nFixed);
    m_pGarbage->AddBuffer(m_nIndices);
    // Each non-null entry holds a reference of its own, given up here.
    for (Texture* texture : m_Textures) {
        if (texture) {
            texture->Release();
        }
    }
}

const Texture* GlModel::GetMaterialTexture(s32 material) const {
    return material >= 0 && size_t(material) < m_Textures.size() ? m_Textures[size_t(material)] : nullptr;
}

// A number without a texture counts as opaque, since nothing see-through can come from it.
bool GlModel::IsTextureOpaque(s32 material) const {
    return material < 0 || size_t(material) >= m_TextureOpaque.size() || m_TextureOpaque[size_t(material)];
}

void GlModel::UploadPose(const std::vector<World::PosedMesh>& posed, const std::vector<Math::Matrix>& bones) const {
    // Until the first upload the flag forces a write, even for an empty bone list. The comparison
    // is by bytes, so 0 against -0 merely costs a needless upload.
    if (m_bUploadValid && m_UploadedBones.size() == bones.size() &&
        std::memcmp(m_UploadedBones.data(), bones.data(), bones.size() * sizeof(Math::Matrix)) == 0) {
        return;
    }
    m_UploadedBones = bones;
    m_bUploadValid = true;
    // Positions of every mesh, then normals, gathered so the pose goes up in one piece.
    m_Staging.assign(size_t(m_nVertexCount) * 2, Vector3D(0, 0, 0));
    for (size_t m = 0; m < m_Meshes.size() && m < posed.size(); ++m) {
        const GlMesh& gpu = m_Meshes[m];
        // A mesh whose posed count differs keeps the zeros from assign, so it can't overwrite its
        // neighbours.
        if (posed[m].positions.size() == gpu.vertexCount) {
            std::copy(posed[m].positions.begin(), posed[m].positions.end(), m_Staging.begin() + gpu.firstVertex);
        }
        if (posed[m].normals.size() == gpu.vertexCount) {
            // Normals lie m_nVertexCount entries further on: with 150 vertices in all, a mesh at
            // firstVertex 100 has its positions from entry 100 and its normals from entry 250.
            std::copy(posed[m].normals.begin(), posed[m].normals.end(),
                      m_Staging.begin() + m_nVertexCount + gpu.firstVertex);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_nPosed);
    // A fresh store each time, so the driver need not wait for the previous actor's draw.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_Staging.size() * sizeof(Vector3D)), m_Staging.data(), GL_STREAM_DRAW);
}

}  // namespace Engine::Sdl
