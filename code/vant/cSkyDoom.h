#pragma once
// The sky layers of a race: for every screen and every sky layer of the course, the index of
// the pool object that shows the layer on that screen, and a value tween. The course reader
// creates the table when the course names at least one sky layer; the race session fills it
// as it spawns the layers' objects. Entry (screen s, layer l) is number s × layer count + l.
#include "Engine/Types.h"
#include "Tween.h"

class cVant_Mgr;

struct cSkyDoomEntry {
    s32 m_nValue = 0;
    cTween m_Tween;
};

class cSkyDoom {
public:
    explicit cSkyDoom(cVant_Mgr* owner) : m_pOwner(owner), m_nLayerCount(0), m_nScreenCount(0), m_pEntries(nullptr) {}
    ~cSkyDoom() { Release(); }
    cSkyDoom(const cSkyDoom&) = delete;
    cSkyDoom& operator=(const cSkyDoom&) = delete;

    // Entries for the manager's screen count (taken now) × `layers`; a second Create is fatal.
    void Create(s32 layers);
    void Release();

    // Stores `value` in that layer's entry of every screen.
    void SetValue(s32 layer, s32 value);
    s32 GetValue(s32 screen, s32 layer) const;
    // Starts the layer's tween on every screen, linear, from its current value.
    void StartTween(s32 layer, f32 target, f32 duration);
    // Steps every entry's tween, screen by screen and layer by layer.
    void Update(f32 dt);

    s32 GetLayerCount() const { return m_nLayerCount; }
    s32 GetScreenCount() const { return m_nScreenCount; }
    const cSkyDoomEntry* GetEntry(s32 index) const;

private:
    cVant_Mgr* m_pOwner;
    s32 m_nLayerCount;
    s32 m_nScreenCount;  // the screens the entries were made for
    cSkyDoomEntry* m_pEntries;
};
