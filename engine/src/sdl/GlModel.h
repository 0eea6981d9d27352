#pragma once
// The GPU side of a model: per drawn mesh a vertex array with its indices and the attributes
// that never change (texture coordinates, vertex colours), and a buffer the posed positions and
// normals of each actor are written into before it is drawn. Material textures are read once,
// from the current folder, when the model is first drawn.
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
};

class GlModel final : public BackendData {
public:
    GlModel(const World::ModelData& model, std::vector<Texture*> materialTextures,
            std::shared_ptr<GlGarbage> garbage);
    ~GlModel() override;

    const GlMesh& GetMesh(size_t mesh) const { return m_Meshes[mesh]; }
    // The material's texture, or null when it has none (or it could not be read).
    const Texture* GetMaterialTexture(s32 material) const;
    // Writes the actor's posed vertices of the mesh into its buffer.
    void UploadPose(size_t mesh, const World::PosedMesh& posed) const;

private:
    std::vector<GlMesh> m_Meshes;
    std::vector<Texture*> m_Textures;
    std::shared_ptr<GlGarbage> m_pGarbage;
};

}  // namespace Engine::Sdl
