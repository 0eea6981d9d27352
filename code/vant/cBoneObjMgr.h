#pragma once
// The rail sections of one view: a fixed pool of bendable sections kept around the view's
// camera. Every frame each rail of the course with an end within 612.0 of the camera (by the
// fast square root) is shown on a section of its own; a rail that leaves the range frees its
// section. A section that comes into range is set up on its rail's model, hung with its wires,
// gantries and companion and, in view 0 only, dressed with its decorations and rail objects
// from the anime-object pool. The draw-slot list records which rails are shown.
#include <vector>

#include "Engine/Engine.h"
#include "vant/MapData.h"
#include "vant/cBoneObj.h"

class cGameObjMgr;
class cScene3D;

// Which rails are shown: slot i holds a rail number or -1. Slots and sections are unrelated.
class cBoneDrawList {
public:
    cBoneDrawList() : m_nCount(0), m_pSlots(nullptr), m_bChanged(true) {}
    ~cBoneDrawList() { Release(); }
    cBoneDrawList(const cBoneDrawList&) = delete;
    cBoneDrawList& operator=(const cBoneDrawList&) = delete;

    // `count` free slots; slots already there are fatal.
    void Create(s16 count);
    void Release();
    bool Contains(s32 rail) const;
    // The first free slot takes the rail; false when none is free.
    bool Insert(s32 rail);
    // True when the rail is there already, else Insert.
    bool Add(s32 rail);
    void Remove(s32 rail);

    s16 m_nCount;
    s16* m_pSlots;
    bool m_bChanged;  // set by every insertion and removal
};

class cBoneObjMgr {
public:
    enum : s32 { kObjectSlots = 2 * kCourseDecorMax };  // decorations, then rail objects
    static constexpr f32 kStreamRange = 612.0f;

    cBoneObjMgr();
    ~cBoneObjMgr() { Release(); }
    cBoneObjMgr(const cBoneObjMgr&) = delete;
    cBoneObjMgr& operator=(const cBoneObjMgr&) = delete;

    // Keeps the tables (borrowed from the course) and creates `count` sections.
    void Init(cScene3D* scene, s16 count, u8 view, cGameObjMgr* pool, cMapModelData* models, s32 modelCount,
              cMapDecorData* decors, cRailData* rails);
    void Create(s16 count);
    void Release();
    // Poses every section in use.
    void Update();
    // Shows the rails within range of `camera`, frees the others; false when the draw-slot list
    // is full (the rails after the one refused are not looked at this frame).
    bool StreamRails(s32 railCount, Engine::Math::Vector3D camera);
    // Every section in pass 0, then every section's pieces in pass 3.
    void Render();
    void EnableRail(s32 rail);
    void FreeRail(s32 rail);
    // The decorations and rail objects of a section just set up (view 0 only). Objects it placed
    // before and that are still alive are not placed again.
    void PlaceRailObjects(s32 slot, s32 rail, s32 model, s32 decorCount, Engine::Math::Matrix* decorMatrices);
    // The section in use that shows `rail`; null when none.
    cBoneObj* FindByRail(s32 rail);
    cBoneObj* GetObj(s32 i);
    cBoneDrawList* GetDrawList() { return m_pDrawList; }
    // The sections of every rail but the three given against a box, in slot order.
    bool HitTestBox(s32 railA, s32 railB, s32 railC, Engine::Collision::CBox box, s32* outRail, s32* outJoint);
    // The line points of every section in use against an actor, in slot order.
    bool HitTestPoints(Engine::ISceneActor* actor, Engine::cHitRecord* out);

    // ---- kept, not used by the game ----
    cBoneObj* GetNextUsed(s32* cursor);
    void PickSections(s32, s32, s32, Engine::ISceneActor*, Engine::cHitRecord*, s32*, s32*) {}
    bool HitTestNearRails(s32 railA, s32 railB, s32 railC, Engine::ISceneActor* actor, Engine::cHitRecord* out);
    bool HitTestOwnRails(s32 railA, s32 railB, s32 railC, Engine::ISceneActor* actor, Engine::cHitRecord* out);

private:
    // Pool objects placed on one rail, by entry: decorations 0..15, rail objects 16..31.
    struct cPlacedObjects {
        s32 m_nIndex[kObjectSlots];
        u32 m_nSerial[kObjectSlots];
        cPlacedObjects();
    };

    cMapModelData* RequireModel(s32 model);
    s32 CountSlots() const { return m_pDrawList ? m_pDrawList->m_nCount : 0; }
    void HangPieces(cBoneObj* obj, const cRailData* rail, s32 model);
    bool IsPlacedAlive(s32 rail, s32 entry) const;
    void RememberPlaced(s32 rail, s32 entry, s32 index);
    void PlaceRailObject(cBoneObj* obj, const cRailData* rail, s32 entry);
    s32 PoleIndex(cBoneObj* obj, const cRailData* rail) const;

    cScene3D* m_pScene;
    cBoneObj* m_pObjs;
    cBoneDrawList* m_pDrawList;
    cMapModelData* m_pModels;
    cMapDecorData* m_pDecors;
    cRailData* m_pRails;
    u8 m_nView;
    cGameObjMgr* m_pGameObjMgr;
    s32 m_nModelCount;
    std::vector<cPlacedObjects> m_Placed;  // by rail, grown as rails are dressed
};
