#include "sdl/GlSceneDrawer.h"

namespace Engine::Sdl {

GlSceneDrawer::GlSceneDrawer(std::shared_ptr<FileAccessSlot> files, GlTextureStore& textures,
                             std::shared_ptr<GlGarbage> garbage)
    : m_pFiles(std::move(files)), m_Textures(textures), m_pGarbage(std::move(garbage)) {}

GlSceneDrawer::~GlSceneDrawer() = default;

void GlSceneDrawer::Draw(const SceneFrame&, GlTexture&) {}

}  // namespace Engine::Sdl
