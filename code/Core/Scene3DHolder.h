#pragma once
// The game manager's note of the current per-screen 3D scene: every cScene3D registers itself
// here when it is built, and the scenes that end a 3D view store null.

class cGlobalAccess;
class cScene3D;

class cScene3DHolder {
public:
    explicit cScene3DHolder(cGlobalAccess* globalAccess) : m_pScene3D(nullptr), m_pGlobalAccess(globalAccess) {}

    void SetScene3D(cScene3D* scene) { m_pScene3D = scene; }
    // Called right before a scene is taken away; there is nothing to undo.
    void Clear() {}
    cScene3D* GetScene3D() const { return m_pScene3D; }

    cScene3D* m_pScene3D;
    cGlobalAccess* m_pGlobalAccess;
};
