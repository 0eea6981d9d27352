/*
 * Asks the registered view on every call and caches nothing.
 */
#include "Core/cScene3DHolder.h"

#include "Core/cScene3D.h"

Engine::IWorldScene* cScene3DHolder::GetScene() const { return m_pScene3D ? m_pScene3D->GetScene() : nullptr; }
