#pragma once
// The game manager's note of the current per-screen 3D scene: every cScene3D registers itself
// here when it is built (the last one built is the current one); the scenes that end a 3D view
// store null.
#include "Engine/IWorld.h"

class cGlobalAccess;
class cScene3D;

class cScene3DHolder {
public:
    explicit cScene3DHolder(cGlobalAccess* globalAccess) : m_pScene3D(nullptr), m_pGlobalAccess(globalAccess) {}
    ~cScene3DHolder() {}
    cScene3DHolder(const cScene3DHolder&) = delete;
    cScene3DHolder& operator=(const cScene3DHolder&) = delete;

    void SetScene3D(cScene3D* scene) { m_pScene3D = scene; }
    // Called right before null is stored; there is nothing to undo.
    void Clear() {}
    cScene3D* GetScene3D() const { return m_pScene3D; }
    // The engine scene of the current cScene3D; null when there is none.
    Engine::IWorldScene* GetScene() const;

private:
    cScene3D* m_pScene3D;
    cGlobalAccess* m_pGlobalAccess;
};
