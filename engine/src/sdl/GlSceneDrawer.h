#pragma once
// Draws a world scene's recorded frame into its target with the model shaders of the shaderpack
// plug-in: every registered actor's visible meshes, posed on the CPU (the same posed geometry
// the hit tests use), lit by the directional, ambient and point lights, fogged, pass by pass.
#include <map>
#include <memory>

#include "file/FileAccessSlot.h"
#include "sdl/GlProgram.h"
#include "sdl/GlTextureStore.h"
#include "Engine/SceneFrame.h"

namespace Engine::Sdl {

class GlModel;
}
namespace Engine::World {
class ModelData;
}
namespace Engine::Sdl {

class GlSceneDrawer {
public:
    GlSceneDrawer(std::shared_ptr<FileAccessSlot> files, GlTextureStore& textures,
                  std::shared_ptr<GlGarbage> garbage);
    ~GlSceneDrawer();

    void Draw(const SceneFrame& frame, GlTexture& target);

private:
    GlProgram* ProgramFor(u32 flagMask);
    const GlModel& ModelOf(const World::ModelData& model);
    void DrawItem(const SceneFrame& frame, const SceneDrawItem& item, const Math::Matrix& projection);
    void SetUniforms(GlProgram& program, u32 flagMask, const SceneFrame& frame, const Math::Matrix& projection);

    std::shared_ptr<FileAccessSlot> m_pFiles;
    GlTextureStore& m_Textures;
    std::shared_ptr<GlGarbage> m_pGarbage;
    std::map<u32, std::unique_ptr<GlProgram>> m_Programs;  // null entries: the variant failed
    bool m_bWarnedShaders = false;
};

}  // namespace Engine::Sdl
