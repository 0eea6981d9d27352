// The recorded frame of a world scene, for tests of the headless backend.
#include "world/WorldScene.h"
#include "Engine/Headless.h"

namespace Engine::Headless {

const SceneFrame* GetLastSceneFrame(IWorldScene* scene) {
    auto* world = dynamic_cast<World::WorldScene*>(scene);
    return world ? world->GetLastFrame() : nullptr;
}

}  // namespace Engine::Headless
