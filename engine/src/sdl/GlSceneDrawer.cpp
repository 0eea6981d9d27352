#include "sdl/GlSceneDrawer.h"

#include <cstdio>

#include "plugin/PluginHost.h"
#include "render/FileBytes.h"
#include "sdl/GlModel.h"
#include "Engine/ShaderPlugin.h"

namespace Engine::Sdl {

namespace {

using Math::Matrix;

constexpr u32 Bit(ModelShaderFlag flag) { return 1u << flag; }

// The camera's projection gives depth 0 (near) .. 1 (far) with y up; the targets keep their top
// line at row 0 and OpenGL clips depth at -1 .. 1: y turned over, depth stretched.
Matrix TargetProjection(const Matrix& projection) {
    Matrix fix;
    fix(1, 1) = -1;
    fix(2, 2) = 2;
    fix(3, 2) = -1;
    return projection * fix;
}

// A material texture, read as a model texture (smooth, with mip maps) from the current folder.
Texture* LoadMaterialTexture(IFileAccess* access, const std::string& name) {
    std::vector<u8> bytes;
    std::string error;
    Image image;
    if (!ReadWholeFile(access, name, bytes, error) || !DecodeImage(bytes, image, error)) {
        std::fprintf(stderr, "renderer: model texture %s: %s (drawn without it)\n", name.c_str(), error.c_str());
        return nullptr;
    }
    TextureOptions options;
    options.mode = 3;
    return Texture::FromImage(ResolveGamePath(access, name), std::move(image), options);
}

void SetVector(GLint location, const Math::Vector3D& v) {
    if (location >= 0) {
        glUniform3f(location, v.x, v.y, v.z);
    }
}

}  // namespace

GlSceneDrawer::GlSceneDrawer(std::shared_ptr<FileAccessSlot> files, GlTextureStore& textures,
                             std::shared_ptr<GlGarbage> garbage)
    : m_pFiles(std::move(files)), m_Textures(textures), m_pGarbage(std::move(garbage)) {}

GlSceneDrawer::~GlSceneDrawer() = default;

GlProgram* GlSceneDrawer::ProgramFor(u32 flagMask) {
    auto it = m_Programs.find(flagMask);
    if (it != m_Programs.end()) {
        return it->second.get();
    }
    u8 flags[kModelShaderFlagCount] = {};
    for (u32 i = 0; i < kModelShaderFlagCount; ++i) {
        flags[i] = u8((flagMask >> i) & 1);
    }
    std::string vertex, fragment, error;
    auto program = std::make_unique<GlProgram>();
    if (!Plugin::GetModelShader(flags, vertex, fragment)) {
        if (!m_bWarnedShaders) {
            std::fprintf(stderr, "renderer: no model shaders (shaderpack.ssp missing); models are not drawn\n");
            m_bWarnedShaders = true;
        }
        program.reset();
    } else if (!program->Build(vertex, fragment, error)) {
        std::fprintf(stderr, "renderer: model shader %u: %s\n", flagMask, error.c_str());
        program.reset();
    }
    return m_Programs.emplace(flagMask, std::move(program)).first->second.get();
}

const GlModel& GlSceneDrawer::ModelOf(const World::ModelData& model) {
    if (auto* existing = static_cast<GlModel*>(model.GetBackendSlot().Get())) {
        return *existing;
    }
    std::vector<Texture*> textures;
    IFileAccess* access = m_pFiles->Acquire();
    for (const World::ModelMaterial& material : model.GetMaterials()) {
        textures.push_back(material.texture.empty() ? nullptr : LoadMaterialTexture(access, material.texture));
    }
    if (access) {
        access->Release();
    }
    auto gpu = std::make_unique<GlModel>(model, std::move(textures), m_pGarbage);
    const GlModel& result = *gpu;
    model.GetBackendSlot().Set(std::move(gpu));
    return result;
}

void GlSceneDrawer::Draw(const SceneFrame& frame, GlTexture& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, GLsizei(target.width), GLsizei(target.height));
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    const cArgbColor c = frame.clearColor;
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // the models' faces are drawn from both sides

    const Matrix projection = TargetProjection(frame.camera.projection);
    for (const ScenePass& pass : frame.passes) {
        for (const SceneDrawItem& item : pass.items) {
            DrawItem(frame, item, projection);
        }
    }
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBindVertexArray(0);
    glUseProgram(0);
}

// Toggle A draws unlit (the front anime objects keep their own colours); toggle B draws
// additively without writing depth (the glowing tail-lamp trails).
void GlSceneDrawer::DrawItem(const SceneFrame& frame, const SceneDrawItem& item, const Matrix& projection) {
    auto* actor = dynamic_cast<World::SceneActor*>(item.actor);
    if (!actor) {
        return;
    }
    const World::ModelData& model = actor->GetModel();
    const GlModel& gpu = ModelOf(model);
    const std::vector<World::PosedMesh>& posed = actor->GetPosedMeshes();
    const auto& meshes = model.GetAllMeshes();

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    if (item.toggleB) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_TRUE);
    }
    for (s32 m = 0; m < model.GetMeshCount(); ++m) {
        const size_t index = size_t(m);
        if (index >= posed.size() || (index < item.meshVisible.size() && !item.meshVisible[index])) {
            continue;
        }
        const World::ModelMesh& mesh = meshes[index];
        const GlMesh& glMesh = gpu.GetMesh(index);
        if (mesh.indices.empty()) {
            continue;
        }
        gpu.UploadPose(index, posed[index]);
        const bool lit = !item.toggleA && posed[index].normals.size() == mesh.positions.size();
        u32 base = 0;
        if (glMesh.hasColors) base |= Bit(kShaderFlagVertexColour);
        if (lit) base |= Bit(kShaderFlagDirectionalLight);
        if (lit && !frame.pointLights.empty()) base |= Bit(kShaderFlagPointLights);
        if (frame.fogFar > frame.fogNear) base |= Bit(kShaderFlagFog);
        glBindVertexArray(glMesh.vao);
        for (const World::ModelSubMesh& sub : mesh.subMeshes) {
            const Texture* texture = glMesh.hasTexCoords ? gpu.GetMaterialTexture(sub.material) : nullptr;
            const u32 mask = base | (texture ? Bit(kShaderFlagTexture) : 0u);
            GlProgram* program = ProgramFor(mask);
            if (!program) {
                continue;
            }
            glUseProgram(program->GetName());
            SetUniforms(*program, mask, frame, projection);
            glUniformMatrix4fv(program->Uniform("uWorld"), 1, GL_FALSE, item.world.Data());
            const auto& materials = model.GetMaterials();
            const f32* colour = sub.material >= 0 && size_t(sub.material) < materials.size()
                                    ? materials[size_t(sub.material)].baseColor
                                    : nullptr;
            const f32 white[4] = {1, 1, 1, 1};
            glUniform4fv(program->Uniform("uMaterialColour"), 1, colour ? colour : white);
            if (texture) {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, m_Textures.Get(*texture).texture);
                glUniform1i(program->Uniform("uTexture"), 0);
            }
            const u32 count = sub.firstIndex < mesh.indices.size()
                                  ? std::min<u32>(sub.indexCount, u32(mesh.indices.size()) - sub.firstIndex)
                                  : 0;
            glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(size_t(sub.firstIndex) * sizeof(u32)));
        }
    }
}

void GlSceneDrawer::SetUniforms(GlProgram& program, u32 mask, const SceneFrame& frame, const Matrix& projection) {
    glUniformMatrix4fv(program.Uniform("uView"), 1, GL_FALSE, frame.camera.view.Data());
    glUniformMatrix4fv(program.Uniform("uProjection"), 1, GL_FALSE, projection.Data());
    if (mask & (Bit(kShaderFlagDirectionalLight) | Bit(kShaderFlagPointLights))) {
        SetVector(program.Uniform("uAmbientColour"), frame.ambient);
    }
    if (mask & Bit(kShaderFlagDirectionalLight)) {
        SetVector(program.Uniform("uLightDirection"), frame.lightDirection);
        SetVector(program.Uniform("uLightColour"), frame.lightColor1);
    }
    if (mask & Bit(kShaderFlagPointLights)) {
        const s32 count = s32(std::min<size_t>(frame.pointLights.size(), kModelShaderMaxPointLights));
        glUniform1i(program.Uniform("uPointLightCount"), count);
        for (s32 i = 0; i < count; ++i) {
            const ScenePointLight& light = frame.pointLights[size_t(i)];
            const std::string index = "[" + std::to_string(i) + "]";
            SetVector(program.Uniform(("uPointLightPosition" + index).c_str()), light.position);
            SetVector(program.Uniform(("uPointLightColour" + index).c_str()), light.color);
            glUniform1f(program.Uniform(("uPointLightRange" + index).c_str()), light.range);
        }
    }
    if (mask & Bit(kShaderFlagFog)) {
        SetVector(program.Uniform("uFogColour"), frame.fogColor);
        glUniform1f(program.Uniform("uFogNear"), frame.fogNear);
        glUniform1f(program.Uniform("uFogFar"), frame.fogFar);
    }
}

}  // namespace Engine::Sdl
