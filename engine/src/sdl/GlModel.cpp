#include "sdl/GlModel.h"

#include <algorithm>
#include <cstring>

namespace Engine::Sdl {

namespace {

using World::ModelMesh;
using World::Vector2D;
using World::Vector3D;

GlMesh MakeMesh(const ModelMesh& mesh) {
    GlMesh gpu;
    gpu.vertexCount = u32(mesh.positions.size());
    gpu.hasTexCoords = mesh.texCoords.size() == mesh.positions.size() && !mesh.texCoords.empty();
    gpu.hasColors = mesh.colors.size() == mesh.positions.size() && !mesh.colors.empty();
    gpu.opaqueColors = !gpu.hasColors || std::all_of(mesh.colors.begin(), mesh.colors.end(),
                                                     [](const cArgbColor& c) { return c.a == 255; });
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);

    glGenBuffers(1, &gpu.posed);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.posed);
    const size_t half = size_t(gpu.vertexCount) * sizeof(Vector3D);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(half * 2), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3D), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3D), reinterpret_cast<void*>(half));

    const size_t uvBytes = gpu.hasTexCoords ? mesh.texCoords.size() * sizeof(Vector2D) : 0;
    const size_t colorBytes = gpu.hasColors ? mesh.colors.size() * sizeof(cArgbColor) : 0;
    glGenBuffers(1, &gpu.fixed);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.fixed);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uvBytes + colorBytes + 4), nullptr, GL_STATIC_DRAW);
    if (gpu.hasTexCoords) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(uvBytes), mesh.texCoords.data());
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vector2D), nullptr);
    }
    if (gpu.hasColors) {
        // Colours are kept blue, green, red, alpha in memory.
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(uvBytes), GLsizeiptr(colorBytes), mesh.colors.data());
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(cArgbColor),
                              reinterpret_cast<void*>(uvBytes));
    }

    glGenBuffers(1, &gpu.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(u32)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    return gpu;
}

bool HasOnlyOpaqueTexels(const Texture* texture) {
    if (!texture) {
        return true;
    }
    const std::vector<u8>& pixels = texture->GetPixels();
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
    for (s32 i = 0; i < model.GetMeshCount() && size_t(i) < meshes.size(); ++i) {
        m_Meshes.push_back(MakeMesh(meshes[size_t(i)]));
    }
    for (const Texture* texture : m_Textures) {
        m_TextureOpaque.push_back(HasOnlyOpaqueTexels(texture));
    }
    m_UploadedBones.resize(m_Meshes.size());
    m_UploadValid.assign(m_Meshes.size(), false);
}

GlModel::~GlModel() {
    for (const GlMesh& mesh : m_Meshes) {
        m_pGarbage->AddVertexArray(mesh.vao);
        m_pGarbage->AddBuffer(mesh.posed);
        m_pGarbage->AddBuffer(mesh.fixed);
        m_pGarbage->AddBuffer(mesh.indices);
    }
    for (Texture* texture : m_Textures) {
        if (texture) {
            texture->Release();
        }
    }
}

const Texture* GlModel::GetMaterialTexture(s32 material) const {
    return material >= 0 && size_t(material) < m_Textures.size() ? m_Textures[size_t(material)] : nullptr;
}

bool GlModel::IsTextureOpaque(s32 material) const {
    return material < 0 || size_t(material) >= m_TextureOpaque.size() || m_TextureOpaque[size_t(material)];
}

void GlModel::UploadPose(size_t mesh, const World::PosedMesh& posed, const std::vector<Math::Matrix>& bones) const {
    std::vector<Math::Matrix>& held = m_UploadedBones[mesh];
    if (m_UploadValid[mesh] && held.size() == bones.size() &&
        std::memcmp(held.data(), bones.data(), bones.size() * sizeof(Math::Matrix)) == 0) {
        return;
    }
    held = bones;
    m_UploadValid[mesh] = true;
    const GlMesh& gpu = m_Meshes[mesh];
    const size_t half = size_t(gpu.vertexCount) * sizeof(Vector3D);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.posed);
    // A fresh store each time, so the driver need not wait for the previous actor's draw.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(half * 2), nullptr, GL_STREAM_DRAW);
    if (posed.positions.size() == gpu.vertexCount) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(half), posed.positions.data());
    }
    if (posed.normals.size() == gpu.vertexCount) {
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(half), GLsizeiptr(half), posed.normals.data());
    }
}

}  // namespace Engine::Sdl
