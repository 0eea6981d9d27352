// World scene bookkeeping: settings, actor registry, registrations per pass and the frame record.
#include "world/WorldScene.h"

#include <algorithm>
#include <cmath>

namespace Engine::World {

using Math::Vector3D;

// Gathers the frame in m_Current, which most setters write directly, until Draw copies it to
// m_LastFrame and passes that copy to the handler. CreateActor adds actors to a plain pointer
// list, Register turns them into draw items, and Forget or DetachAll takes them off the list.
// Register works only between BeginRegister and EndRegister, and files each actor under the pass
// and toggles set last.
WorldScene::WorldScene(u32 capacity, u8) : m_pCamera(new SceneCamera()) {
    // The reservation stops at 65536 entries, so a huge capacity does not claim memory up front;
    // the list can still grow past it.
    m_Actors.reserve(std::min<u32>(capacity, 1u << 16));
}

WorldScene::~WorldScene() {
    // Actors may outlive the scene, so they are detached before it goes away.
    DetachAll();
    m_pCamera->Release();
}

void WorldScene::Init(ITexture* target, s32 width, s32 height, s32) {
    m_Current.target = target;
    m_Current.width = width;
    m_Current.height = height;
}

void WorldScene::SetDefaultState1(s32 a) {
    m_PendingDefaults.state1 = a;
}
void WorldScene::SetDefaultState2(s32 a, f32 b) {
    m_PendingDefaults.state2a = a;
    m_PendingDefaults.state2b = b;
}
void WorldScene::SetDefaultState3(s32 a, s32 b, s32 c, s32 d) {
    m_PendingDefaults.state3[0] = a;
    m_PendingDefaults.state3[1] = b;
    m_PendingDefaults.state3[2] = c;
    m_PendingDefaults.state3[3] = d;
}
void WorldScene::SetDefaultState4(s32 a) {
    m_PendingDefaults.state4 = a;
}
void WorldScene::SetDefaultState5(s32 a) {
    m_PendingDefaults.state5 = a;
}
void WorldScene::SetDefaultState6(s32 a, s32 b) {
    m_PendingDefaults.state6[0] = a;
    m_PendingDefaults.state6[1] = b;
}
void WorldScene::SetDefaultState7(s32 a, s32 b) {
    m_PendingDefaults.state7[0] = a;
    m_PendingDefaults.state7[1] = b;
}
void WorldScene::ApplyDefaults() {
    // Later SetDefaultState calls leave the frame's defaults alone until this runs again.
    m_Current.defaults = m_PendingDefaults;
}

ISceneCamera* WorldScene::GetCamera() {
    // The caller gets a reference of its own to release; the scene keeps the one it drops in its
    // destructor.
    m_pCamera->AddRef();
    return m_pCamera;
}

void WorldScene::Prepare() {
    // Without this, lights would pile up from frame to frame until AddPointLight turned new ones
    // away.
    m_Current.pointLights.clear();
}

void WorldScene::SetFog(const Vector3D& color, f32 nearDist, f32 farDist) {
    m_Current.fogColor = color;
    m_Current.fogNear = nearDist;
    m_Current.fogFar = farDist;
}

void WorldScene::DetachAll() {
    for (SceneActor* actor : m_Actors) {
        actor->DetachFromScene();
    }
    m_Actors.clear();
}

void WorldScene::Reset() {
    DetachAll();
    // DetachAll empties only the actor list, so the draw items that name those actors are cleared
    // here.
    m_Current.passes.clear();
    m_Current.pointLights.clear();
    m_bRegistering = false;
    m_bToggleA = m_bToggleB = false;
    m_nPass = 0;
}

ISceneActor* WorldScene::CreateActor(IModelData* model) {
    // The cast yields null both for a null model and for another implementation of the interface,
    // and no actor is made.
    auto* data = dynamic_cast<ModelData*>(model);
    if (!data) {
        return nullptr;
    }
    auto* actor = new SceneActor(this, data);
    m_Actors.push_back(actor);
    return actor;
}

void WorldScene::BeginRegister(s32) {
    // The selected pass and both toggles are not reset here; they carry over from the previous
    // registration unless set again.
    m_Current.passes.clear();
    m_bRegistering = true;
}

void WorldScene::EndRegister() {
    m_bRegistering = false;
}

void WorldScene::SelectPass(s32, s32 pass, f32) {
    m_nPass = pass;
}

void WorldScene::SetPassToggleA(s32 on) {
    m_bToggleA = on != 0;
}

void WorldScene::SetPassToggleB(s32 on) {
    m_bToggleB = on != 0;
}

void WorldScene::Register(SceneActor* actor) {
    if (!m_bRegistering) {
        return;
    }
    auto& passes = m_Current.passes;
    // Passes stay sorted by number with one entry each, whatever order they are selected in: with
    // passes 1 and 4 present, registering in pass 2 inserts it between them. Within a pass, items
    // keep their order of registration.
    auto it = std::lower_bound(passes.begin(), passes.end(), m_nPass,
                               [](const ScenePass& p, s32 pass) { return p.pass < pass; });
    if (it == passes.end() || it->pass != m_nPass) {
        it = passes.insert(it, ScenePass{m_nPass, {}});
    }
    SceneDrawItem item;
    item.actor = actor;
    item.model = &actor->GetModel();
    item.world = actor->GetAppliedWorld();
    item.meshVisible = actor->GetMeshVisibility();
    // The toggles are stored with each item, so a switch affects only the actors registered after
    // it.
    item.toggleA = m_bToggleA;
    item.toggleB = m_bToggleB;
    it->items.push_back(std::move(item));
}

void WorldScene::Forget(SceneActor* actor) {
    m_Actors.erase(std::remove(m_Actors.begin(), m_Actors.end(), actor), m_Actors.end());
    // Draw items are removed from each pass as well, so a released actor is not drawn in the frame
    // being built. A pass left empty stays in the list.
    for (ScenePass& pass : m_Current.passes) {
        std::erase_if(pass.items, [&](const SceneDrawItem& item) { return item.actor == actor; });
    }
}

void WorldScene::Draw(s32 flags) {
    m_Current.drawNumber = ++m_nDraws;
    m_Current.drawFlags = flags;
    // The camera is sampled here, so a LookAt without an Update before Draw does not show in this
    // frame.
    m_Current.camera = m_pCamera->GetState();
    // The copy lets GetLastFrame keep showing the drawn frame while the next is built. m_Current
    // is not cleared, so fog, lights and registrations persist until replaced or cleared.
    m_LastFrame = m_Current;
    m_bDrawn = true;
    if (m_DrawHandler) {
        m_DrawHandler(m_LastFrame);
    }
}

void WorldScene::SetClearColor(cArgbColor color, s32 flags) {
    m_Current.clearColor = color;
    m_Current.clearFlags = flags;
}

void WorldScene::AddPointLight(const Vector3D& pos, const Vector3D& color, f32 range) {
    if (m_Current.pointLights.size() < kMaxPointLights) {
        m_Current.pointLights.push_back({pos, color, range});
    }
}

void WorldScene::SetDirectionalLight(const Vector3D& dir, const Vector3D& ambient) {
    m_Current.lightDirection = dir;
    m_Current.ambient = ambient;
}

void WorldScene::SetLightColors(const Vector3D& c1, const Vector3D& c2) {
    m_Current.lightColor1 = c1;
    m_Current.lightColor2 = c2;
}

void WorldScene::SetLightView(const Vector3D& eye, const Vector3D& target, s32 a, f32 b, f32 c, f32 d, f32 e,
                              f32 f) {
    m_Current.lightView = {eye, target, a, {b, c, d, e, f}};
}

void WorldScene::SetFactors(f32 a, f32 b) {
    m_Current.factors[0] = a;
    m_Current.factors[1] = b;
}

Math::Vector2D WorldScene::ProjectToScreen(const Vector3D& p) {
    const SceneCameraState& cam = m_pCamera->GetState();
    const Math::Matrix m = cam.view * cam.projection;
    // Only the x, y and w columns of the clip position are worked out, since depth plays no part
    // in the result.
    const f32 x = p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0);
    const f32 y = p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1);
    f32 w = p.x * m(0, 3) + p.y * m(1, 3) + p.z * m(2, 3) + m(3, 3);
    if (std::fabs(w) < 1e-6f) {
        w = w < 0.0f ? -1e-6f : 1e-6f;  // on the eye plane: far off the screen, never a division by zero
    }
    const f32 width = f32(m_Current.width);
    const f32 height = f32(m_Current.height);
    // Maps -1..1 to pixels and flips y: on an 800 by 600 target, x / w = 0.5 and y / w = 0.5 give
    // (600, 150).
    return {(x / w + 1.0f) * 0.5f * width, (1.0f - y / w) * 0.5f * height};
}

}  // namespace Engine::World
