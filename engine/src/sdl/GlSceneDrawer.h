#pragma once
// Draws a world scene's recorded frame into its target with the model shaders of the shaderpack
// plug-in: every registered actor's visible meshes, posed on the CPU (the same posed geometry
// the hit tests use), lit by the directional, ambient and point lights, fogged, pass by pass.
// What cannot change a pixel is left out: meshes wholly outside the view, point lights that do
// not reach a mesh, the back faces of one-sided materials (closed solids), and blending where
// every fragment of a mesh is opaque.
#include <map>
#include <memory>

#include "file/FileAccessSlot.h"
#include "sdl/GlProgram.h"
#include "sdl/GlTextureStore.h"
#include "world/ViewCulling.h"
#include "Engine/SceneFrame.h"
#include "Engine/ShaderPlugin.h"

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
    // One model shader variant with the locations of its uniforms, and what of the frame it
    // was last given.
    struct ModelProgram {
        GlProgram program;
        GLint world = -1, view = -1, projection = -1, material = -1, texture = -1;
        GLint ambient = -1, lightDirection = -1, lightColour = -1;
        GLint pointCount = -1;
        GLint pointPosition[kModelShaderMaxPointLights] = {}, pointColour[kModelShaderMaxPointLights] = {},
              pointRange[kModelShaderMaxPointLights] = {};
        GLint fogColour = -1, fogNear = -1, fogFar = -1;
        u32 frameStamp = 0;             // the Draw whose frame uniforms it holds
        World::LightSelection lights;   // the point lights it holds, valid for frameStamp

        void FindUniforms();
    };
    // Per Draw: the frame and what is worked out once from it.
    struct FrameState {
        const SceneFrame& frame;
        Math::Matrix projection;
        World::ViewFrustum frustum;
    };

    ModelProgram* ProgramFor(u32 flagMask);
    const GlModel& ModelOf(const World::ModelData& model);
    void DrawItem(const FrameState& state, const SceneDrawItem& item);
    void UseProgram(ModelProgram& program, u32 flagMask, const FrameState& state,
                    const World::LightSelection& lights);
    void HandOverInParts(u32 indexCount);
    void SetBlending(bool blend);
    enum { kBothSides, kFrontPlain, kFrontMirrored };
    void SetCulling(int culling);

    std::shared_ptr<FileAccessSlot> m_pFiles;
    GlTextureStore& m_Textures;
    std::shared_ptr<GlGarbage> m_pGarbage;
    std::map<u32, std::unique_ptr<ModelProgram>> m_Programs;  // null entries: the variant failed
    bool m_bWarnedShaders = false;
    u32 m_nFrameStamp = 0;
    int m_nBlending = -1;  // unknown, off, on
    int m_nCulling = kBothSides;
    static constexpr u32 kIndicesPerPart = 15000;  // about 5000 triangles
    u32 m_nIndicesUnflushed = 0;                   // indices drawn since the last flush
};

}  // namespace Engine::Sdl
