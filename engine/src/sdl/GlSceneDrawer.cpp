/*
 * Draws a frame's passes into a target texture with one draw call per sub-mesh. Draw clears the
 * target and sets the common state, then DrawItem finds or builds the model's GPU side, drops
 * hidden and out-of-view meshes, uploads the pose once and picks a shader by a mask of features.
 * Models and programs are made at first use and kept. Blending, culling and each program's
 * uniforms are tracked in members so that repeated settings are skipped; a change to those GL
 * states must go through the same methods, or the members no longer match.
 */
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
    // Points are rows multiplied from the left, so y becomes -y and z becomes 2z - w. With w = 1,
    // depth 0 gives -1, depth 0.5 gives 0 and depth 1 gives 1.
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
    // -1 marks a uniform the linked program doesn't have.
    if (location >= 0) {
        glUniform3f(location, v.x, v.y, v.z);
    }
}

}  // namespace

GlSceneDrawer::GlSceneDrawer(std::shared_ptr<FileAccessSlot> files, GlTextureStore& textures,
                             std::shared_ptr<GlGarbage> garbage)
    : m_pFiles(std::move(files)), m_Textures(textures), m_pGarbage(std::move(garbage)) {}

GlSceneDrawer::~GlSceneDrawer() = default;

// Needs a linked program. A uniform that this combination of flags leaves out gets -1, which the
// glUniform calls ignore.
void GlSceneDrawer::ModelProgram::FindUniforms() {
    world = program.Uniform("uWorld");
    view = program.Uniform("uView");
    projection = program.Uniform("uProjection");
    material = program.Uniform("uMaterialColour");
    texture = program.Uniform("uTexture");
    ambient = program.Uniform("uAmbientColour");
    lightDirection = program.Uniform("uLightDirection");
    lightColour = program.Uniform("uLightColour");
    pointCount = program.Uniform("uPointLightCount");
    for (u32 i = 0; i < kModelShaderMaxPointLights; ++i) {
        const std::string index = "[" + std::to_string(i) + "]";
        pointPosition[i] = program.Uniform(("uPointLightPosition" + index).c_str());
        pointColour[i] = program.Uniform(("uPointLightColour" + index).c_str());
        pointRange[i] = program.Uniform(("uPointLightRange" + index).c_str());
    }
    fogColour = program.Uniform("uFogColour");
    fogNear = program.Uniform("uFogNear");
    fogFar = program.Uniform("uFogFar");
    // glUniform1i writes to the program in use, so this one is made current first. The value stays
    // with the program and needs setting only once.
    glUseProgram(program.GetName());
    glUniform1i(texture, 0);  // materials sample texture unit 0
}

GlSceneDrawer::ModelProgram* GlSceneDrawer::ProgramFor(u32 flagMask) {
    auto it = m_Programs.find(flagMask);
    if (it != m_Programs.end()) {
        return it->second.get();
    }
    // One entry per bit of the mask: 5 gives flags[0] = 1, flags[1] = 0 and flags[2] = 1.
    u8 flags[kModelShaderFlagCount] = {};
    for (u32 i = 0; i < kModelShaderFlagCount; ++i) {
        flags[i] = u8((flagMask >> i) & 1);
    }
    std::string vertex, fragment, error;
    auto program = std::make_unique<ModelProgram>();
    if (!Plugin::GetModelShader(flags, vertex, fragment)) {
        if (!m_bWarnedShaders) {
            std::fprintf(stderr, "renderer: no model shaders (shaderpack.ssp missing); models are not drawn\n");
            m_bWarnedShaders = true;
        }
        program.reset();
    } else if (!program->program.Build(vertex, fragment, error)) {
        std::fprintf(stderr, "renderer: model shader %u: %s\n", flagMask, error.c_str());
        program.reset();
    } else {
        program->FindUniforms();
    }
    // A null is stored as well, so a combination that failed is neither built nor reported again;
    // DrawItem skips its sub-meshes.
    return m_Programs.emplace(flagMask, std::move(program)).first->second.get();
}

const GlModel& GlSceneDrawer::ModelOf(const World::ModelData& model) {
    // The GPU side lives in the model's own slot, so all actors that share the model share its
    // buffers too.
    if (auto* existing = static_cast<GlModel*>(model.GetBackendSlot().Get())) {
        return *existing;
    }
    std::vector<Texture*> textures;
    IFileAccess* access = m_pFiles->Acquire();
    for (const World::ModelMaterial& material : model.GetMaterials()) {
        // A material without a usable texture still takes a place in the list, because sub-meshes
        // look textures up by material number.
        textures.push_back(material.texture.empty() ? nullptr : LoadMaterialTexture(access, material.texture));
    }
    if (access) {
        access->Release();
    }
    auto gpu = std::make_unique<GlModel>(model, std::move(textures), m_pGarbage);
    const GlModel& result = *gpu;
    // Moving the owner leaves the object where it is, so the reference stays good for as long as
    // the slot keeps it.
    model.GetBackendSlot().Set(std::move(gpu));
    return result;
}

void GlSceneDrawer::Draw(const SceneFrame& frame, GlTexture& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, GLsizei(target.width), GLsizei(target.height));
    // glClear obeys the scissor and both write masks, and the previous Draw ended with depth
    // writing off. Without these resets old depth values or parts of the old picture would remain.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    const cArgbColor c = frame.clearColor;
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glBlendEquation(GL_FUNC_ADD);
    // -1 matches neither on nor off, so the first SetBlending of the frame reaches GL whatever
    // other drawing left behind. kBothSides fits the glDisable of culling above.
    m_nBlending = -1;
    m_nCulling = kBothSides;
    m_nIndicesUnflushed = 0;
    // A new stamp makes the uniforms held by all programs out of date at once, without visiting
    // them.
    if (++m_nFrameStamp == 0) {
        m_nFrameStamp = 1;  // 0 is the stamp of a program not yet used
    }

    const Matrix projection = TargetProjection(frame.camera.projection);
    // Culling uses the same adjusted projection that the shaders receive.
    const FrameState state{frame, projection, World::ViewFrustum(frame.camera.view * projection)};
    for (const ScenePass& pass : frame.passes) {
        for (const SceneDrawItem& item : pass.items) {
            DrawItem(state, item);
        }
    }
    SetCulling(kBothSides);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBindVertexArray(0);
    glUseProgram(0);
}

// A software renderer sets up every triangle of a flushed batch on the calling thread and only
// then rasterizes it on its own threads. Flushing the scene in parts of a few thousand
// triangles lets those threads rasterize one part while the next is being set up, instead of
// waiting for the whole scene; a hardware driver takes the flushes as cheap hints.
void GlSceneDrawer::HandOverInParts(u32 indexCount) {
    m_nIndicesUnflushed += indexCount;
    // What is left below the limit at the end of a scene isn't flushed here; Draw starts the next
    // count at zero.
    if (m_nIndicesUnflushed >= kIndicesPerPart) {
        glFlush();
        m_nIndicesUnflushed = 0;
    }
}

void GlSceneDrawer::SetBlending(bool blend) {
    if (m_nBlending != int(blend)) {
        blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        m_nBlending = int(blend);
    }
}

// A one-sided material shows only the side its triangles wind clockwise from, as the engine
// sees them; the targets' turned-over y makes that anticlockwise on the target, and a mirroring
// transform turns it back.
void GlSceneDrawer::SetCulling(int culling) {
    if (m_nCulling == culling) {
        return;
    }
    if (culling == kBothSides) {
        glDisable(GL_CULL_FACE);
    } else {
        // Coming from the other front setting, the test is on already and only the winding
        // changes.
        if (m_nCulling == kBothSides) glEnable(GL_CULL_FACE);
        glFrontFace(culling == kFrontMirrored ? GL_CW : GL_CCW);
    }
    m_nCulling = culling;
}

// Toggle A draws unlit (the front anime objects keep their own colours); toggle B draws
// additively without writing depth (the glowing tail-lamp trails). A sub-mesh whose every
// fragment has alpha 1 is drawn without blending: alpha blending would give the same pixels.
void GlSceneDrawer::DrawItem(const FrameState& state, const SceneDrawItem& item) {
    // An item with no actor, or with one of another kind, gives null here and is passed over.
    auto* actor = dynamic_cast<World::SceneActor*>(item.actor);
    if (!actor) {
        return;
    }
    const SceneFrame& frame = state.frame;
    const World::ModelData& model = actor->GetModel();
    const GlModel& gpu = ModelOf(model);
    const std::vector<World::PosedMesh>& posed = actor->GetPosedMeshes();
    const std::vector<Matrix>& bones = actor->GetPosedBones();
    const auto& meshes = model.GetAllMeshes();
    const auto& materials = model.GetMaterials();

    if (item.toggleB) {
        // The source colour times its alpha is added to the target; the factors zero and one leave
        // the target's alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
    } else {
        // Alpha builds up as coverage: 0.5 drawn over 0.5 gives 0.5 + 0.5 * (1 - 0.5) = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_TRUE);
    }
    bool uploaded = false;  // the pose goes up with the first mesh drawn
    const bool worldMirrors = item.world.Mirrors();
    for (s32 m = 0; m < model.GetMeshCount(); ++m) {
        const size_t index = size_t(m);
        // A mesh beyond the end of meshVisible counts as visible, so an empty list hides nothing.
        if (index >= posed.size() || (index < item.meshVisible.size() && !item.meshVisible[index])) {
            continue;
        }
        const World::ModelMesh& mesh = meshes[index];
        const GlMesh& glMesh = gpu.GetMesh(index);
        if (mesh.indices.empty()) {
            continue;
        }
        // The bounds are those of the current pose, placed in the world; the sphere also selects
        // the point lights below. Testing it before the upload spares an actor wholly out of view
        // the buffer write.
        const World::BoundingSphere sphere = World::PlaceSphere(posed[index].bounds, item.world);
        if (state.frustum.Excludes(sphere)) {
            continue;
        }
        if (!uploaded) {
            // This writes all the model's meshes, so once per item is enough. The binding has to
            // come after ModelOf, which leaves no vertex array bound when it builds a model.
            gpu.UploadPose(posed, bones);
            glBindVertexArray(gpu.GetVertexArray());
            uploaded = true;
        }
        // Two mirrorings cancel out: a mirroring world transform on a mirrored mesh gives false,
        // the plain winding.
        const bool mirrored = worldMirrors != posed[index].mirrored;
        // Lighting needs a normal for each vertex; without them the mesh is drawn unlit and no
        // lights are selected.
        const bool lit = !item.toggleA && posed[index].normals.size() == mesh.positions.size();
        World::LightSelection lights;
        if (lit) {
            lights = World::PointLightsReaching(sphere, frame.pointLights, kModelShaderMaxPointLights);
        }
        // These flags hold for the whole mesh; only the texture flag can differ between its
        // sub-meshes. A fog range whose far end isn't beyond its near end means no fog.
        u32 base = 0;
        if (glMesh.hasColors) base |= Bit(kShaderFlagVertexColour);
        if (lit) base |= Bit(kShaderFlagDirectionalLight);
        if (lights.count > 0) base |= Bit(kShaderFlagPointLights);
        if (frame.fogFar > frame.fogNear) base |= Bit(kShaderFlagFog);
        for (const World::ModelSubMesh& sub : mesh.subMeshes) {
            // Without texture coordinates each vertex would read the same corner texel, so the
            // texture is left out of the shader as well.
            const Texture* texture = glMesh.hasTexCoords ? gpu.GetMaterialTexture(sub.material) : nullptr;
            const u32 mask = base | (texture ? Bit(kShaderFlagTexture) : 0u);
            ModelProgram* program = ProgramFor(mask);
            if (!program) {
                continue;
            }
            UseProgram(*program, mask, state, lights);
            // Set for each sub-mesh, since the program may have changed and may still hold another
            // item's transform.
            glUniformMatrix4fv(program->world, 1, GL_FALSE, item.world.Data());
            const f32 white[4] = {1, 1, 1, 1};
            const f32* colour = sub.material >= 0 && size_t(sub.material) < materials.size()
                                    ? materials[size_t(sub.material)].baseColor
                                    : white;
            glUniform4fv(program->material, 1, colour);
            // Each source of alpha has to be 1: material, vertex colours and texture. Additive
            // items blend regardless, as they must add to what is already there.
            const bool opaque = !item.toggleB && colour[3] == 1.0f && glMesh.opaqueColors &&
                                (!texture || gpu.IsTextureOpaque(sub.material));
            SetBlending(!opaque);
            // A material number out of range gets the white colour above and shows both sides.
            const bool oneSided = sub.material >= 0 && size_t(sub.material) < materials.size() &&
                                  !materials[size_t(sub.material)].doubleSided;
            SetCulling(!oneSided ? kBothSides : mirrored ? kFrontMirrored : kFrontPlain);
            if (texture) {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, m_Textures.Get(*texture).texture);
            }
            // The index buffer is shared, so a range past the mesh's end would draw the next
            // mesh's triangles. With 36 indices, firstIndex 30 and indexCount 12 are cut to 6; a
            // start at or past 36 gives 0.
            const u32 count = sub.firstIndex < mesh.indices.size()
                                  ? std::min<u32>(sub.indexCount, u32(mesh.indices.size()) - sub.firstIndex)
                                  : 0;
            // The offset is in bytes: a mesh at firstIndex 36 and a sub-mesh at 30 start at 66 * 4
            // = 264.
            glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                                     reinterpret_cast<void*>(size_t(glMesh.firstIndex + sub.firstIndex) * sizeof(u32)),
                                     GLint(glMesh.firstVertex));
            HandOverInParts(count);
        }
    }
}

// The frame's uniforms go to a program once per Draw; its point lights whenever the selection
// differs from the one it holds.
void GlSceneDrawer::UseProgram(ModelProgram& program, u32 mask, const FrameState& state,
                               const World::LightSelection& lights) {
    const SceneFrame& frame = state.frame;
    glUseProgram(program.program.GetName());
    // Uniforms stay with their program while others are in use, so a matching stamp means this
    // frame's values are still there.
    const bool fresh = program.frameStamp != m_nFrameStamp;
    if (fresh) {
        program.frameStamp = m_nFrameStamp;
        glUniformMatrix4fv(program.view, 1, GL_FALSE, frame.camera.view.Data());
        glUniformMatrix4fv(program.projection, 1, GL_FALSE, state.projection.Data());
        // The mask is also the program's key, so a program is asked for the same groups each time
        // and the skipped ones are not in its shader.
        if (mask & (Bit(kShaderFlagDirectionalLight) | Bit(kShaderFlagPointLights))) {
            SetVector(program.ambient, frame.ambient);
        }
        if (mask & Bit(kShaderFlagDirectionalLight)) {
            SetVector(program.lightDirection, frame.lightDirection);
            SetVector(program.lightColour, frame.lightColor1);
        }
        if (mask & Bit(kShaderFlagFog)) {
            SetVector(program.fogColour, frame.fogColor);
            glUniform1f(program.fogNear, frame.fogNear);
            glUniform1f(program.fogFar, frame.fogFar);
        }
    }
    // A selection holds places in this frame's light list, so equal selections from two frames may
    // mean different lights; a fresh program therefore gets them again even when they compare
    // equal.
    if ((mask & Bit(kShaderFlagPointLights)) && (fresh || !(program.lights == lights))) {
        program.lights = lights;
        glUniform1i(program.pointCount, s32(lights.count));
        for (u32 i = 0; i < lights.count; ++i) {
            const ScenePointLight& light = frame.pointLights[lights.index[i]];
            SetVector(program.pointPosition[i], light.position);
            SetVector(program.pointColour[i], light.color);
            glUniform1f(program.pointRange[i], light.range);
        }
    }
}

}  // namespace Engine::Sdl
