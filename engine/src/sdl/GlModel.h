#pragma once
// The GPU side of a model: per drawn mesh a vertex array with its indices and the attributes
// that never change (texture coordinates, vertex colours), and a buffer the posed positions and
// normals of each actor are written into before it is drawn; the buffer keeps them while the
// next actor drawn with the mesh has the same pose. Material textures are read once, from the
// current folder, when the model is first drawn.
#include <memory>
#include <vector>

#include "render/Texture.h"
#include "sdl/GlGarbage.h"
#include "sdl/GlTextureStore.h"
#include "world/ModelData.h"
#include "world/SceneActor.h"

namespace Engine::Sdl {

struct GlMesh {
    GLuint vao = 0;
    GLuint posed = 0;    // positions then normals, rewritten per actor
    GLuint fixed = 0;    // texture coordinates then colours
    GLuint indices = 0;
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

    const GlMesh& GetMesh(size_t mesh) const { return m_Meshes[mesh]; }
    // The material's texture, or null when it has none (or it could not be read).
    const Texture* GetMaterialTexture(s32 material) const;
    // True when the material's texture has no see-through texel (or it has no texture).
    bool IsTextureOpaque(s32 material) const;
    // Writes the actor's posed vertices of the mesh into its buffer, unless the buffer holds the
    // vertices of the same pose already: `bones` are the model bones the pose was made from.
    void UploadPose(size_t mesh, const World::PosedMesh& posed, const std::vector<Math::Matrix>& bones) const;

private:
    std::vector<GlMesh> m_Meshes;
    std::vector<Texture*> m_Textures;
    std::vector<bool> m_TextureOpaque;
    // Per mesh, the bones of the pose its buffer holds (none yet: empty and not valid).
    mutable std::vector<std::vector<Math::Matrix>> m_UploadedBones;
    mutable std::vector<bool> m_UploadValid;
    std::shared_ptr<GlGarbage> m_pGarbage;
};

}  // namespace Engine::Sdl
