#pragma once
// The GPU side of a model: one vertex array for all its drawn meshes, so an actor's meshes are
// drawn one after another without a change of vertex arrays. It holds the indices of every mesh,
// the attributes that never change (texture coordinates, vertex colours) and a buffer the posed
// positions and normals of each actor are written into before it is drawn; the buffer keeps them
// while the next actor drawn with the model has the same pose. Material textures are read once,
// from the current folder, when the model is first drawn.
#include <memory>
#include <vector>

#include "render/Texture.h"
#include "sdl/GlGarbage.h"
#include "sdl/GlTextureStore.h"
#include "world/ModelData.h"
#include "world/SceneActor.h"

namespace Engine::Sdl {

// Where a mesh lies in its model's buffers.
struct GlMesh {
    u32 firstVertex = 0;  // added to each of its indices
    u32 firstIndex = 0;   // its indices' place in the index buffer
    u32 vertexCount = 0;
    bool hasTexCoords = false;
    bool hasColors = false;
    bool opaqueColors = true;  // no vertex colour is see-through
};

class GlModel final : public BackendData {
public:
    GlModel(const World::ModelData& model, std::vector<Texture*> materialTextures,
            std::shared_ptr<GlGarbage> garbage);
    ~GlModel() override;

    GLuint GetVertexArray() const { return m_nVao; }
    const GlMesh& GetMesh(size_t mesh) const { return m_Meshes[mesh]; }
    // The material's texture, or null when it has none (or it could not be read).
    const Texture* GetMaterialTexture(s32 material) const;
    // True when the material's texture has no see-through texel (or it has no texture).
    bool IsTextureOpaque(s32 material) const;
    // Writes the actor's posed vertices of every mesh into the posed buffer, unless it holds the
    // vertices of the same pose already: `bones` are the model bones the pose was made from.
    void UploadPose(const std::vector<World::PosedMesh>& posed, const std::vector<Math::Matrix>& bones) const;

private:
    void CreatePosedBuffer();
    void CreateFixedBuffers(const std::vector<World::ModelMesh>& meshes, u32 indexCount);

    std::vector<GlMesh> m_Meshes;
    u32 m_nVertexCount = 0;
    GLuint m_nVao = 0;
    GLuint m_nPosed = 0;    // every mesh's positions, then every mesh's normals; rewritten per actor
    GLuint m_nFixed = 0;    // every mesh's texture coordinates, then colours
    GLuint m_nIndices = 0;  // every mesh's indices
    std::vector<Texture*> m_Textures;
    std::vector<bool> m_TextureOpaque;
    // The bones of the pose the posed buffer holds (none yet: empty and not valid).
    mutable std::vector<Math::Matrix> m_UploadedBones;
    mutable bool m_bUploadValid = false;
    mutable std::vector<Math::Vector3D> m_Staging;
    std::shared_ptr<GlGarbage> m_pGarbage;
};

}  // namespace Engine::Sdl
