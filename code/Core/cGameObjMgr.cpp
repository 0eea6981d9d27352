/*
 * Hands out objects from a fixed array by index and runs them through each frame. Create has to
 * come first; a spawn then takes the lowest free object, sets it up and starts its anime, and the
 * index it returns is what the access methods work on. Indices are reused, so a counter shared by
 * all spawns numbers them and lets a holder tell whether its object is still the same one. Update
 * steps the objects before it rebuilds their actors, and the draw calls then walk the array in
 * index order.
 */
#include "Core/cGameObjMgr.h"

#include <cstddef>
#include <new>

#include "Core/Assert.h"

using Engine::Math::Vector3D;

cGameObjMgr::cGameObjMgr()
    : m_pOwner(nullptr), m_UserValue(0), m_nAnimeDataCount(0), m_pAnimeData(nullptr), m_nObjectCount(0),
      m_pObjects(nullptr), m_nSpawnCount(0) {}

// Running after an explicit Release does no harm: the counts are then 0 and the pointers null, so
// the loops and deletes do nothing.
cGameObjMgr::~cGameObjMgr() { Release(); }

void cGameObjMgr::Create(cVant_Mgr* owner, s32 objects, s32 slots) {
    // The owner is stored first because CreateObjects passes it to the Reset of every object.
    m_pOwner = owner;
    CreateAnimeData(slots);
    CreateObjects(objects);
}

// Asserts that no array exists, so an old one must be released before this is called again. A
// count of 0 or less gives an empty but non-null array, which still passes the null tests in
// Update and the draw calls.
void cGameObjMgr::CreateAnimeData(s32 n) {
    VANT_ASSERT(m_pAnimeData == nullptr, "既に実体があります");
    m_pAnimeData = new (std::nothrow) cAnimeData[size_t(n > 0 ? n : 0)];
    VANT_ASSERT(m_pAnimeData != nullptr, "構築失敗");
    m_nAnimeDataCount = n > 0 ? n : 0;
}

void cGameObjMgr::CreateObjects(s32 n) {
    VANT_ASSERT(m_pObjects == nullptr, "既に実体があります");
    m_pObjects = new (std::nothrow) cGameObj[size_t(n > 0 ? n : 0)];
    VANT_ASSERT(m_pObjects != nullptr, "構築失敗");
    m_nObjectCount = n > 0 ? n : 0;
    for (s32 i = 0; i < m_nObjectCount; ++i) m_pObjects[i].Reset(m_pOwner, this);
}

// Objects go first because they hold pointers to the anime data they play.
void cGameObjMgr::Release() {
    ReleaseObjects();
    ReleaseAnimeData();
}

void cGameObjMgr::ReleaseObjects() {
    for (s32 i = 0; i < m_nObjectCount; ++i) m_pObjects[i].Release();
    delete[] m_pObjects;
    m_pObjects = nullptr;
    m_nObjectCount = 0;
}

void cGameObjMgr::ReleaseAnimeData() {
    for (s32 i = 0; i < m_nAnimeDataCount; ++i) m_pAnimeData[i].Release();
    delete[] m_pAnimeData;
    m_pAnimeData = nullptr;
    m_nAnimeDataCount = 0;
}

// Replaces every object with a fresh one and keeps the loaded anime data. Without any data slot it
// does nothing.
void cGameObjMgr::ResetObjects() {
    if (m_nAnimeDataCount < 1) return;
    // The count is saved because ReleaseObjects sets it to 0. The spawn counter is left running,
    // so serials given out before the reset are not issued again straight after it.
    const s32 n = m_nObjectCount;
    ReleaseObjects();
    CreateObjects(n);
}

void cGameObjMgr::SetUserValue(std::uintptr_t value) {
    m_UserValue = value;
    for (s32 i = 0; i < m_nObjectCount; ++i) m_pObjects[i].SetUserValue(value);
}

void cGameObjMgr::LoadAnimeData(s32 slot, Engine::IFileAccess* fileAccess, const char* folder, const char* file,
                                CResourceManager* loader, const char* imageFolder, const char* modelFolder,
                                const char* soundFolder) {
    cAnimeData* data = GetAnimeData(slot);
    data->Load(fileAccess, folder, file);
    data->RequestResources(loader, imageFolder, modelFolder, soundFolder);
}

cAnimeData* cGameObjMgr::GetAnimeData(s32 slot) {
    VANT_ASSERT(slot >= 0 && slot < m_nAnimeDataCount, "パラメーターが異常です");
    return &m_pAnimeData[slot];
}

// ---- spawning ----

s32 cGameObjMgr::FindFree() {
    // The index found is not reserved: a second search gives the same one until the object is put
    // to use, so SpawnWith should follow directly.
    for (s32 i = 0; i < m_nObjectCount; ++i) {
        if (!m_pObjects[i].IsInUse()) return i;
    }
    // There is no return value on this path. A full pool ends here, and callers get no error index
    // to test for.
    VANT_FATAL("空きなし");
}

// Shared last step of the spawn methods. Play comes at the end so that the data, position and
// screen are in place when the anime starts.
s32 cGameObjMgr::SpawnWith(s32 i, cAnimeData* data, s8 screen, s16 anime, s16 pattern, const Vector3D& position) {
    cGameObj& obj = m_pObjects[i];
    // Incremented before use, so the first spawn gets serial 1 and a holder can keep 0 for "none"
    // until the 32-bit counter wraps.
    obj.m_nSpawnSerial = ++m_nSpawnCount;
    obj.SetAnimeData(data);
    obj.SetPosition(position.x, position.y, position.z);
    // A negative screen, as passed by Spawn and SpawnData, leaves the object's own screen setting
    // alone.
    if (screen >= 0) obj.SetScreen(screen);
    obj.Play(anime, pattern);
    return i;
}

s32 cGameObjMgr::Spawn(s32 slot, s16 anime, s16 pattern, const Vector3D& position) {
    const s32 i = FindFree();
    return SpawnWith(i, GetAnimeData(slot), -1, anime, pattern, position);
}

s32 cGameObjMgr::SpawnOnScreen(s8 screen, s32 slot, s16 anime, s16 pattern, const Vector3D& position) {
    const s32 i = FindFree();
    return SpawnWith(i, GetAnimeData(slot), screen, anime, pattern, position);
}

// The data need not sit in one of the pool's slots. The pool frees only its slots, so the caller
// keeps ownership and must keep the data alive as long as the object uses it.
s32 cGameObjMgr::SpawnData(cAnimeData* data, s16 anime, s16 pattern, const Vector3D& position) {
    const s32 i = FindFree();
    return SpawnWith(i, data, -1, anime, pattern, position);
}

s32 cGameObjMgr::SpawnPacked(s32 slot, u32 animeAndPattern, const Vector3D& position) {
    // The low half is the anime and the high half the pattern: 0x00020005 plays anime 5 with
    // pattern 2. Both become signed, so a half of 0xFFFF arrives as -1.
    return Spawn(slot, s16(animeAndPattern & 0xFFFF), s16(animeAndPattern >> 16), position);
}

// ---- access by index ----

cGameObj* cGameObjMgr::Indexed(s32 i) {
    // Checks the range only, so it also yields objects that are not in use. GetObject adds that
    // second check.
    VANT_ASSERT(m_pObjects != nullptr && i >= 0 && i < m_nObjectCount, "パラメーターが異常です");
    return &m_pObjects[i];
}

cGameObj* cGameObjMgr::GetObject(s32 i) {
    cGameObj* obj = Indexed(i);
    VANT_ASSERT(obj->IsInUse(), "有効なオブジェではありません");
    return obj;
}

void cGameObjMgr::PlayObject(s32 i, s16 anime, s16 pattern) { GetObject(i)->Play(anime, pattern); }
// The position, velocity, move and TweenX2 to TweenZ2 calls go through Indexed and so accept an
// idle object; the calls that go through GetObject assert that it is in use.
void cGameObjMgr::SetPosition(s32 i, const Vector3D& p) { Indexed(i)->SetPosition(p.x, p.y, p.z); }
void cGameObjMgr::AddVelocity(s32 i, const Vector3D& v) { Indexed(i)->AddVelocity(v); }
void cGameObjMgr::MoveTo(s32 i, const Vector3D& t, f32 duration, s32 type) {
    Indexed(i)->MoveTo(t.x, t.y, t.z, duration, type);
}
void cGameObjMgr::TweenX2(s32 i, f32 target, f32 duration, s32 type) { Indexed(i)->RotateTo2X(target, duration, type); }
void cGameObjMgr::TweenY2(s32 i, f32 target, f32 duration, s32 type) { Indexed(i)->RotateTo2Y(target, duration, type); }
void cGameObjMgr::TweenZ2(s32 i, f32 target, f32 duration, s32 type) { Indexed(i)->RotateTo2Z(target, duration, type); }
// Stopping an object that has already ended does nothing, but an index out of range still asserts.
void cGameObjMgr::Stop(s32 i) {
    cGameObj* obj = Indexed(i);
    if (obj->IsInUse()) obj->Stop();
}
void cGameObjMgr::SetMatrix(s32 i, const Engine::Math::Matrix& m) { GetObject(i)->SetMatrix(m); }
void cGameObjMgr::CreateActor(s32 i, Engine::IModelData* model) { GetObject(i)->CreateActors(model); }
void cGameObjMgr::CreateBoneTweens(s32 i, s32 n) { GetObject(i)->CreateBoneTweens(n); }
void cGameObjMgr::SetBoneTween(s32 i, s32 j, const Vector3D& target, f32 duration) {
    GetObject(i)->SetBoneTween(j, target, duration);
}
void cGameObjMgr::SetParent(s32 i, s32 parent) { GetObject(i)->SetParent(parent); }
void cGameObjMgr::AttachToBone(s32 i, s32 parent, s32 bone) { GetObject(i)->AttachToBone(parent, bone); }
void cGameObjMgr::SetLocalMatrix(s32 i, const Engine::Math::Matrix& m) { GetObject(i)->SetLocalMatrix(m); }

// Asserts that the object is in use, so the serial is best fetched right after the spawn.
u32 cGameObjMgr::GetSpawnSerial(s32 i) { return GetObject(i)->m_nSpawnSerial; }

// Made for indices that may be stale: a bad one gives false instead of an assertion. If object 3
// was spawned with serial 7, ended, and was taken again with serial 8, asking for 3 and 7 gives
// false although the object is in use.
bool cGameObjMgr::IsSpawnAlive(s32 i, u32 serial) {
    if (m_pObjects == nullptr || i < 0 || i >= m_nObjectCount) return false;
    return m_pObjects[i].IsInUse() && m_pObjects[i].m_nSpawnSerial == serial;
}

s32 cGameObjMgr::CountUsed() const {
    s32 n = 0;
    for (s32 i = 0; i < m_nObjectCount; ++i) n += m_pObjects[i].IsInUse() ? 1 : 0;
    return n;
}

// ---- per frame ----

void cGameObjMgr::Update(f32 dt) {
    if (!m_pObjects || !m_pAnimeData) return;
    // Cleared on the whole pool before any object steps, so a flag found set during the second
    // pass comes from this frame and not from the last one.
    for (s32 i = 0; i < m_nObjectCount; ++i) m_pObjects[i].SetFlag(cGameObj::kFlagStepped, false);
    for (s32 i = 0; i < m_nObjectCount; ++i) m_pObjects[i].Update(dt);
    // Kept as a separate pass so that no object is still to be stepped once the first actor is
    // rebuilt.
    for (s32 i = 0; i < m_nObjectCount; ++i) m_pObjects[i].UpdateActors();
}

// Tests the opposite of Draw3DBack, so each object belongs to exactly one of the two calls, and a
// screen needs both to show all its actors.
void cGameObjMgr::Draw3DFront(Engine::IRenderer* renderer, s32 screen) {
    if (!m_pObjects || !m_pAnimeData) return;
    for (s32 i = 0; i < m_nObjectCount; ++i) {
        if (m_pObjects[i].TestFlag(cGameObj::kFlagFront)) m_pObjects[i].Draw3D(renderer, screen);
    }
}

void cGameObjMgr::Draw3DBack(Engine::IRenderer* renderer, s32 screen) {
    if (!m_pObjects || !m_pAnimeData) return;
    for (s32 i = 0; i < m_nObjectCount; ++i) {
        if (!m_pObjects[i].TestFlag(cGameObj::kFlagFront)) m_pObjects[i].Draw3D(renderer, screen);
    }
}

void cGameObjMgr::Draw2D(Engine::IRenderer* renderer) {
    if (!m_pObjects || !m_pAnimeData) return;
    // Sprites are drawn in index order. Since spawns fill the lowest free index, a newer sprite
    // can be drawn before an older one.
    for (s32 i = 0; i < m_nObjectCount; ++i) m_pObjects[i].Draw2D(renderer);
}
