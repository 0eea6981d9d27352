// The course editor of the race session (mode 3): player 0 picks one of twelve kinds of course
// record and a record of that kind, and nudges it with the directions; every change rebuilds
// the rails and the rail-section pool. Nothing in the game enters this mode. Also here: the
// editor's read-out, the course reload and the box test of the rails around train 0.
#include "Application.h"
#include "Core/Assert.h"
#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "GlobalAccess.h"
#include "vant/cBoneObjMgr.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

using Engine::Math::Vector3D;

enum : u32 {
    kButtonNextItem = 0x1000,  // button 8
    kButtonShift = 0x80,       // button 3: backwards, bigger steps
    kButtonSelect = 0x800,     // button 7: the directions pick the record
    kButtonExport = kPadAction0,
    kDirections = kPadLeft | kPadRight | kPadUp | kPadDown,
};

// The order is shared with kCaptions, and m_nEditItem holds these values as plain numbers. A new
// kind also needs a case in CountEditRecords, EditRecord and DrawEditorText, and a higher
// kEditItemCount.
enum : s32 {
    kItemRailBend,
    kItemRailScale,
    kItemRailStart,
    kItemStationPosition,
    kItemStationRotation,
    kItemCheckPointPosition,
    kItemCheckPointRotation,
    kItemCheckPointSize,
    kItemCamera,
    kItemTriggerPosition,
    kItemTriggerRotation,
    kItemExport,
};

// Indexed by the item number. A missing entry would leave a null pointer at the end of the table,
// which the read-out would then print.
const char* const kCaptions[cVant_Game::kEditItemCount] = {
    "レール",       "レールの長さ", "レールの初期位置", "駅配置",          "駅向き",           "イベント配置",
    "イベント向き", "イベント配置", "カメラ配置",       "CPU切り替え配置", "CPU切り替え向き", "出力モード",
};

// The nudge of the pushed directions: x by left and right, z by up and down.
Vector3D Nudge(u32 pushed, f32 step) {
    // Starts from the zero vector, so opposite directions pushed together cancel out. y is never
    // changed.
    Vector3D v;
    if (pushed & kPadLeft) v.x -= step;
    if (pushed & kPadRight) v.x += step;
    if (pushed & kPadUp) v.z += step;
    if (pushed & kPadDown) v.z -= step;
    return v;
}

// Turns: left and right about y, up and down about x.
Vector3D Turn(u32 pushed, f32 step) {
    // Reuses the nudge with its axes swapped: up with step 1 gives (1, 0, 0), left gives (0, -1,
    // 0). The turn about z stays 0, so the editor cannot change a bank.
    const Vector3D v = Nudge(pushed, step);
    return {v.z, v.x, 0.0f};
}

}  // namespace

// The upper bound for m_nEditIndex, which is valid from 0 to this count less one.
s32 cVant_Game::CountEditRecords(s32 item) {
    const cMapData* map = RequireMap();
    switch (item) {
        case kItemRailBend:
        case kItemRailScale:
        case kItemRailStart: return map->m_nRailCount;
        case kItemStationPosition:
        case kItemStationRotation: return map->m_nStationCount;
        case kItemCheckPointPosition:
        case kItemCheckPointRotation:
        case kItemCheckPointSize: return map->m_nCheckPointCount;
        case kItemCamera: return map->m_nCameraPathCount;
        case kItemTriggerPosition:
        case kItemTriggerRotation: return map->m_nTriggerCount;
        // The export kind has no records; 1 keeps index 0 valid for it.
        default: return 1;
    }
}

void cVant_Game::UpdateEditor() {
    // Each view has its own session but they edit one course, so without this test a push would be
    // applied once per view.
    if (m_nView != 0) {
        return;
    }
    const u32 pushed = cGlobalAccess::GetButtonBits(2, 0);
    const u32 held = cGlobalAccess::GetButtonBits(1, 0);
    if (pushed & kButtonNextItem) {
        // Adding the count less one steps back without going negative: from item 0 it gives 11 %
        // 12 = 11, from item 3 it gives 14 % 12 = 2.
        const s32 turn = (held & kButtonShift) ? kEditItemCount - 1 : 1;
        m_nEditItem = (m_nEditItem + turn) % kEditItemCount;
        const s32 count = CountEditRecords(m_nEditItem);
        // The new kind may hold fewer records, so the index is pulled back to its last one. An
        // empty kind gets index 0, which EditRecord and DrawEditorText turn away because 0 is not
        // below a count of 0.
        if (m_nEditIndex >= count) {
            m_nEditIndex = count > 0 ? count - 1 : 0;
        }
    }
    if (held & kButtonSelect) {
        const s32 step = (held & kButtonShift) ? 100 : 1;
        if (pushed & kPadUp) m_nEditIndex += step;
        if (pushed & kPadDown) m_nEditIndex -= step;
        // Only the lower end is held here. With 10 records a step of 100 from 9 gives 109; nothing
        // is edited there and no values are shown until the index is back in range.
        if (m_nEditIndex < 0) m_nEditIndex = 0;
    } else if (pushed & kDirections) {
        // The scene is emptied and drawing is switched off before the records change, because the
        // rails it shows are about to be rebuilt. Draw3D and RegisterDraw do nothing while
        // m_bSkipDraw is set.
        m_pScene3D->GetScene()->Reset();
        m_bSkipDraw = 1;
        EditRecord(pushed, held);
        // The rebuild has to follow the edit so that it works from the changed records. It runs
        // for any direction pushed without the select button, even where EditRecord changes
        // nothing.
        BuildRails();
        BuildRoute();
    }
    // Stands outside the chain above, so the export also answers in a frame where the select
    // button is held.
    if (m_nEditItem == kItemExport && (pushed & kButtonExport)) {
        ExportCourse();
    }
}

void cVant_Game::EditRecord(u32 pushed, u32 held) {
    cMapData* map = RequireMap();
    // Guards the record getters below against an index past the end; UpdateEditor keeps it from
    // going below 0.
    if (m_nEditIndex >= CountEditRecords(m_nEditItem)) {
        return;
    }
    // Here the shift button makes the step finer, 0.1 in place of 1, whereas in picking a record
    // it makes the step 100.
    const f32 step = (held & kButtonShift) ? 0.1f : 1.0f;
    const s32 i = m_nEditIndex;
    switch (m_nEditItem) {
        case kItemRailBend: map->GetRail(i)->m_vBend += Turn(pushed, step); break;
        // Only z is used, so left and right do nothing. Up adds 0.01, or 0.001 with the shift
        // button.
        case kItemRailScale: map->GetRail(i)->m_fLengthScale += Nudge(pushed, step * 0.01f).z; break;
        case kItemRailStart: map->GetRail(i)->m_vPosition += Nudge(pushed, step); break;
        case kItemStationPosition: map->GetStation(i)->m_vPosition += Nudge(pushed, step); break;
        case kItemStationRotation: map->GetStation(i)->m_vRotation += Turn(pushed, step); break;
        case kItemCheckPointPosition: map->GetCheckPoint(i)->m_vPosition += Nudge(pushed, step); break;
        case kItemCheckPointRotation: map->GetCheckPoint(i)->m_vRotation += Turn(pushed, step); break;
        // Changes width and depth only; the height has no direction assigned to it.
        case kItemCheckPointSize: map->GetCheckPoint(i)->m_vSize += Nudge(pushed, step); break;
        case kItemCamera: map->GetCameraPath(i)->m_vPosition += Nudge(pushed, step); break;
        case kItemTriggerPosition: map->GetTrigger(i)->m_vPosition += Nudge(pushed, step); break;
        case kItemTriggerRotation: map->GetTrigger(i)->m_vRotation += Turn(pushed, step); break;
        default: break;
    }
}

void cVant_Game::DrawEditorText() {
    Engine::IRenderer* renderer = cGlobalAccess::GetApp()->GetRenderer();
    const cArgbColor white(255, 255, 255, 255);
    // An item number outside the table falls back to 0, so the caption lookup and the values below
    // stay within bounds.
    const s32 item = m_nEditItem >= 0 && m_nEditItem < kEditItemCount ? m_nEditItem : 0;
    renderer->PrintDebugText(16, 16, white, "%s %d", kCaptions[item], m_nEditIndex);
    cMapData* map = RequireMap();
    // Comes after the caption, so an empty kind or an index past the end still shows its name and
    // number.
    if (m_nEditIndex >= CountEditRecords(item)) {
        return;
    }
    Vector3D v;
    switch (item) {
        case kItemRailBend: v = map->GetRail(m_nEditIndex)->m_vBend; break;
        // The scale is a single number and goes into x: 1.05 prints as "1.05 0.00 0.00".
        case kItemRailScale: v.x = map->GetRail(m_nEditIndex)->m_fLengthScale; break;
        case kItemRailStart: v = map->GetRail(m_nEditIndex)->m_vPosition; break;
        case kItemStationPosition: v = map->GetStation(m_nEditIndex)->m_vPosition; break;
        case kItemStationRotation: v = map->GetStation(m_nEditIndex)->m_vRotation; break;
        case kItemCheckPointPosition: v = map->GetCheckPoint(m_nEditIndex)->m_vPosition; break;
        case kItemCheckPointRotation: v = map->GetCheckPoint(m_nEditIndex)->m_vRotation; break;
        case kItemCheckPointSize: v = map->GetCheckPoint(m_nEditIndex)->m_vSize; break;
        case kItemCamera: v = map->GetCameraPath(m_nEditIndex)->m_vPosition; break;
        case kItemTriggerPosition: v = map->GetTrigger(m_nEditIndex)->m_vPosition; break;
        case kItemTriggerRotation: v = map->GetTrigger(m_nEditIndex)->m_vRotation; break;
        default: return;
    }
    renderer->PrintDebugText(16, 32, white, "%.2f %.2f %.2f", f64(v.x), f64(v.y), f64(v.z));
}

void cVant_Game::ReloadCourse() {
    // The map object has to outlive FreeCourse, as RequireMap asserts right after it. The rails
    // come last because they are built from the loaded records.
    m_pMgr->FreeCourse();
    RequireMap()->Init();
    m_pMgr->LoadCourse();
    BuildRails();
}

void cVant_Game::TestRailBox() {
    cMapData* map = RequireMap();
    if (map->m_nVersion > 0 || m_pRailPool == nullptr || m_nTrainCount == 0) {
        return;
    }
    // The box of train 0 against every section but its own rail and the rails beside it.
    const cRailPos at = m_pTrains[0].GetRailPos();
    // A negative rail means the train is off the course, and the rail numbers passed below would
    // mean nothing.
    if (at.m_nRail < 0) {
        return;
    }
    Engine::Collision::CBox box;
    const Vector3D p = m_pTrains[0].GetPosition();
    // A box 4 wide, 4 deep and 4 high standing on the train's position. The matrix only
    // translates, so the box does not turn with the train.
    box.CreateBox(Vector3D(-2.0f, 0.0f, -2.0f), Vector3D(2.0f, 4.0f, 2.0f), Engine::Math::Matrix::GetTranslation(p.x, p.y, p.z));
    s32 rail = -1;
    s32 joint = -1;
    // The rails beside it are taken by number, not through the lane links: on rail 7 these are 6
    // and 8.
    m_pRailPool->HitTestBox(at.m_nRail, at.m_nRail - 1, at.m_nRail + 1, box, &rail, &joint);
}
