// The commands that make a story scene visible and audible: the runner's picture actors (the
// script's sprites and panels showing the race view), the comic camera with its 2D pan and
// zoom and the full-screen overlay, the script's sound effects and music, the race music, the
// message window and the cut-ins, screen fades, and game objects of the shared pool that the
// script places. Seven of them wait for what others have started: the camera (49), an actor
// (53), the overlay (64), the pan (66), a cut-in (69), a sound effect (74) and the random
// sound (192).
#include "Application.h"
#include "Core/Assert.h"
#include "Core/cComicScript.h"
#include "Core/cComicScriptMgr.h"
#include "Core/cFVT.h"
#include "Core/cGameObjMgr.h"
#include "Core/cMessageWindow.h"
#include "GlobalAccess.h"
#include "vant/cVant_Mgr.h"

namespace {

constexpr s32 kPictureButtonsHeld = 1;
constexpr s32 kPictureButtonsPushed = 2;
constexpr u32 kPictureDecideButton = 0x10;  // mapped button 0
constexpr f32 kHurryRate = 2.0f;
constexpr s32 kFreeObjectData = 0;  // anime data slot of the objects 129 places

using Engine::Math::Vector3D;

// Fatal without an application, since a race view surface cannot be created without its renderer.
Engine::IRenderer* AppRenderer() {
    CApplication* app = cGlobalAccess::GetApp();
    VANT_ASSERT(app != nullptr, "ポインタがNULLです");
    return app->GetRenderer();
}

bool DecideHeld() { return (cGlobalAccess::GetButtonBits(kPictureButtonsHeld, 0) & kPictureDecideButton) != 0; }
bool DecidePushed() { return (cGlobalAccess::GetButtonBits(kPictureButtonsPushed, 0) & kPictureDecideButton) != 0; }

// Anime and pattern numbers travel as 16-bit values: a script's 65535 is the pool's -1.
s16 AnimeNumber(s32 value) { return s16(u16(value)); }

// Reads three operands in a row as x, y and z: first = 2 takes operands 2, 3 and 4.
Vector3D Point(const COMIC_CMD& cmd, s32 first) {
    return Vector3D(cmd.GetOperand(first), cmd.GetOperand(first + 1), cmd.GetOperand(first + 2));
}

}  // namespace

// Forwarders ---------------------------------------------------------------------------------

void cComicScript::ActorShowSprite(s32 actor, s32 sprite) {
    // The sprite record names its texture by index, so one sprite number from the script yields
    // both. The actor is shown only after it has its picture.
    cComicActor* target = GetActor(actor);
    const u8 texture = m_pData->GetSpriteTexture(sprite);
    target->SetSprite(m_pData->GetTexture(texture), m_pData->GetSprite(sprite));
    target->SetFlag(ACTOR_FLG_HIDE, 0);
}

void cComicScript::ActorShowRaceView(s32 actor, s32 w, s32 h) {
    cComicActor* target = GetActor(actor);
    // The surface has w by h pixels, and the drawn size is set to match with a tween time of 0.
    // The view flag comes last, when there is a surface to draw the race into.
    target->CreateSurface(AppRenderer(), w, h);
    target->SizeTo(kEaseLinear, f32(w), f32(h), 0.0f);
    target->SetFlag(ACTOR_FLG_HIDE, 0);
    target->SetFlag(ACTOR_FLG_VIEW, 1);
}

void cComicScript::ActorMoveTo(s32 actor, f32 x, f32 y, f32 time, s32 easing) {
    GetActor(actor)->MoveTo(easing, x, y, time);
}

void cComicScript::ActorFade(s32 actor, f32 from, f32 to, f32 time, s32 easing) {
    GetActor(actor)->FadeTo(easing, from, to, time);
}

void cComicScript::ActorSetFlag(s32 actor, u32 bits, u8 on) { GetActor(actor)->SetFlag(bits, on); }

bool cComicScript::IsActorBusy(s32 actor) { return GetActor(actor)->IsBusy(); }

// Sets only the hide flag and stops no tween. ActorShowSprite and ActorShowRaceView clear it
// again; moving or fading an actor does not.
void cComicScript::HideAllActors() {
    for (s32 i = 0; i < m_ActorCnt; ++i) GetActor(i)->SetFlag(ACTOR_FLG_HIDE, 1);
}

void cComicScript::CameraPanTo(f32 x, f32 y, f32 time, s32 easing) { m_Camera.PanTo(easing, x, y, time); }

void cComicScript::CameraZoomTo(f32 zoom, f32 time, s32 easing) { m_Camera.ZoomTo(easing, zoom, time); }

// The list belongs to the script manager and is shared by its runners, so one script can wait for
// or stop a cut-in that another started.
cFVT* cComicScript::CutInList() {
    cComicScriptMgr* comics = m_pGameMgr->GetComicScriptMgr();
    VANT_ASSERT(comics != nullptr && comics->GetCutInList() != nullptr, "ポインタがNULLです");
    return comics->GetCutInList();
}

void cComicScript::StartCutIn(s32 id) { CutInList()->Start(id); }

bool cComicScript::IsCutInDone(s32 id) { return CutInList()->IsDone(id); }

void cComicScript::StopCutIn(s32 id) { CutInList()->Stop(id); }

// The window is shared as well: this closes it whichever script's text it is showing.
void cComicScript::CloseMessageWindow() {
    cComicScriptMgr* comics = m_pGameMgr->GetComicScriptMgr();
    VANT_ASSERT(comics != nullptr && comics->GetMessageWindow() != nullptr, "ポインタがNULLです");
    comics->GetMessageWindow()->SetActive(0);
}

// Sound effects and music go through this runner's own script data; only SetRaceBgmVolume and the
// race music command turn to the game manager.
void cComicScript::PlaySE(s32 effect, s32 channel, u8 flag) { m_pData->PlaySE(effect, channel, flag); }

void cComicScript::StopSE(s32 effect, s32 channel) { m_pData->StopSE(effect, channel); }

bool cComicScript::IsSEDone(s32 effect, s32 channel) { return m_pData->IsSEDone(effect, channel); }

void cComicScript::PlayBgm(s32 music, s32 value, f32 volume) { m_pData->PlayBgm(music, value, volume); }

void cComicScript::StopBgm(s32 music, f32 time) { m_pData->StopBgm(music, time); }

void cComicScript::FadeBgm(s32 music, f32 target, f32 time) { m_pData->FadeBgm(music, target, time); }

void cComicScript::SetRaceBgmVolume(f32 target, f32 time) { m_pGameMgr->SetBgmVolume(target, time); }

cGameObjMgr* cComicScript::ObjectPool() {
    cGameObjMgr* pool = m_pGameMgr->GetGameObjMgr();
    VANT_ASSERT(pool != nullptr, "ポインタがNULLです");
    return pool;
}

void cComicScript::HurryWhileHeld() {
    // The rate goes back to 1.0 at the start of the next update.
    if (DecideHeld()) m_SpeedRate = kHurryRate;
}

// Camera and overlay -------------------------------------------------------------------------

u8 cComicScript::CmdCameraMove(const COMIC_CMD& cmd, f32) {
    // The script gives the point, then time, then easing, while the camera takes the easing first.
    // Operands 0, 10, -50, 60, 2 move it to (0, 10, -50) over 60 with easing 2.
    m_Camera.MoveTo(cmd.GetIntOperand(4), Point(cmd, 0), cmd.GetOperand(3));
    return Advance();
}

u8 cComicScript::CmdCameraLookAt(const COMIC_CMD& cmd, f32) {
    m_Camera.LookAt(cmd.GetIntOperand(4), Point(cmd, 0), cmd.GetOperand(3));
    return Advance();
}

// Returning 1 in place of Advance() keeps the runner on this command, so the test is made again in
// the next update. The other waits here work the same way.
u8 cComicScript::CmdWaitCamera(const COMIC_CMD&, f32) {
    if (m_Camera.IsMoveDone()) return Advance();
    HurryWhileHeld();
    return 1;
}

u8 cComicScript::CmdCameraPan(const COMIC_CMD& cmd, f32) {
    // Operands are x, y, time and easing; CmdWaitCameraPan is the wait that belongs to this, not
    // CmdWaitCamera.
    CameraPanTo(cmd.GetOperand(0), cmd.GetOperand(1), cmd.GetOperand(2), cmd.GetIntOperand(3));
    return Advance();
}

u8 cComicScript::CmdCameraZoom(const COMIC_CMD& cmd, f32) {
    CameraZoomTo(cmd.GetOperand(0), cmd.GetOperand(1), cmd.GetIntOperand(2));
    return Advance();
}

u8 cComicScript::CmdWaitCameraPan(const COMIC_CMD&, f32) { return m_Camera.IsPanDone() ? Advance() : 1; }

u8 cComicScript::CmdShowOverlay(const COMIC_CMD& cmd, f32) {
    // Switches the overlay on the runner, while its fade is kept by the camera: showing it and
    // fading it are separate commands.
    SetFlag(COMIC_FLG_FILL, cmd.GetIntOperand(0) != 0 ? 1 : 0);
    return Advance();
}

u8 cComicScript::CmdFadeOverlay(const COMIC_CMD& cmd, f32) {
    // A fade of lower priority than the running one is ignored by the camera.
    m_Camera.FadeTo(cmd.GetIntOperand(2), cmd.GetOperand(0), cmd.GetOperand(1), cmd.GetIntOperand(3));
    return Advance();
}

// After a fade that was ignored for its priority, this waits for the one that is still running.
u8 cComicScript::CmdWaitOverlay(const COMIC_CMD&, f32) { return m_Camera.IsFadeDone() ? Advance() : 1; }

// Actors -------------------------------------------------------------------------------------

u8 cComicScript::CmdActorSprite(const COMIC_CMD& cmd, f32) {
    ActorShowSprite(cmd.GetIntOperand(0), cmd.GetIntOperand(1));
    return Advance();
}

u8 cComicScript::CmdActorMove(const COMIC_CMD& cmd, f32) {
    // Operands are actor, x, y, time and easing: 2, 100, 50, 30, 1 sends actor 2 to (100, 50) over
    // 30 with easing 1.
    ActorMoveTo(cmd.GetIntOperand(0), cmd.GetOperand(1), cmd.GetOperand(2), cmd.GetOperand(3), cmd.GetIntOperand(4));
    return Advance();
}

u8 cComicScript::CmdActorFade(const COMIC_CMD& cmd, f32) {
    // Unlike a move, a fade names its starting value too, so it does not continue from the actor's
    // present one.
    ActorFade(cmd.GetIntOperand(0), cmd.GetOperand(1), cmd.GetOperand(2), cmd.GetOperand(3), cmd.GetIntOperand(4));
    return Advance();
}

u8 cComicScript::CmdWaitActor(const COMIC_CMD& cmd, f32) {
    if (!IsActorBusy(cmd.GetIntOperand(0))) return Advance();
    // Only the value 1 lets the player hurry this wait; with another value the button has no
    // effect on it.
    if (cmd.GetIntOperand(1) == 1) HurryWhileHeld();
    return 1;
}

u8 cComicScript::CmdActorRaceView(const COMIC_CMD& cmd, f32) {
    ActorShowRaceView(cmd.GetIntOperand(0), cmd.GetIntOperand(1), cmd.GetIntOperand(2));
    return Advance();
}

u8 cComicScript::CmdActorRaceViewOff(const COMIC_CMD& cmd, f32) {
    // Clears the view flag alone: the actor is not hidden here and its surface is not released.
    ActorSetFlag(cmd.GetIntOperand(0), ACTOR_FLG_VIEW, 0);
    return Advance();
}

u8 cComicScript::CmdHideActors(const COMIC_CMD&, f32) {
    HideAllActors();
    return Advance();
}

u8 cComicScript::CmdActorAltDraw(const COMIC_CMD& cmd, f32) {
    // Only switches on; the command has no operand for switching back.
    ActorSetFlag(cmd.GetIntOperand(0), ACTOR_FLG_ALTDRAW, 1);
    return Advance();
}

u8 cComicScript::CmdActorBlur(const COMIC_CMD& cmd, f32) {
    GetActor(cmd.GetIntOperand(0))->SetBlur(cmd.GetIntOperand(1) != 0 ? 1 : 0);
    return Advance();
}

u8 cComicScript::CmdActorBlurSpeed(const COMIC_CMD& cmd, f32) {
    // The easing is operand 3, behind the two values it applies to, and goes first in the call.
    GetActor(cmd.GetIntOperand(0))->BlurSpeedTo(cmd.GetIntOperand(3), cmd.GetOperand(1), cmd.GetOperand(2));
    return Advance();
}

u8 cComicScript::CmdActorShake(const COMIC_CMD& cmd, f32) {
    // The float itself: 0.5 shakes.
    ActorSetFlag(cmd.GetIntOperand(0), ACTOR_FLG_SHAKE, cmd.GetOperand(1) > 0.0f ? 1 : 0);
    return Advance();
}

u8 cComicScript::CmdActorScale(const COMIC_CMD& cmd, f32) {
    // A multiple of the picture's own size (a view panel's: the panel size).
    cComicActor* actor = GetActor(cmd.GetIntOperand(0));
    // Scaling starts from the picture's own size, so repeated commands do not add up. A 200 by 100
    // picture with factors 1.5 and 0.5 goes to 300 by 50, and factors of 1.0 bring it back. The
    // actor needs its picture before this command.
    const cPointI size = actor->GetSize();
    actor->SizeTo(cmd.GetIntOperand(4), f32(size.x) * cmd.GetOperand(1), f32(size.y) * cmd.GetOperand(2),
                  cmd.GetOperand(3));
    return Advance();
}

// Cut-ins and the message window ---------------------------------------------------------------

u8 cComicScript::CmdCutIn(const COMIC_CMD& cmd, f32) {
    // The id is the same operand 0 that CollectCutInIds gathers from the scripts.
    StartCutIn(cmd.GetIntOperand(0));
    return Advance();
}

// The id is repeated here, so a script may start several cut-ins and wait for a chosen one.
u8 cComicScript::CmdWaitCutIn(const COMIC_CMD& cmd, f32) { return IsCutInDone(cmd.GetIntOperand(0)) ? Advance() : 1; }

u8 cComicScript::CmdCloseMessage(const COMIC_CMD&, f32) {
    CloseMessageWindow();
    return Advance();
}

u8 cComicScript::CmdStopCutIn(const COMIC_CMD& cmd, f32) {
    StopCutIn(cmd.GetIntOperand(0));
    return Advance();
}

// Sound effects --------------------------------------------------------------------------------

u8 cComicScript::CmdPlaySE(const COMIC_CMD& cmd, f32) {
    const s32 effect = cmd.GetIntOperand(0);
    const s32 channel = cmd.GetIntOperand(1);
    // Runs in two phases. With operands 12, 1, 0, 1, 0 the first pass starts effect 12 on channel
    // 1 and returns 1; later passes skip the start and wait. Without the flag the sound would be
    // started again in each update.
    if (m_bCmdInit == 0) {
        // First pass: start the sound; without the wait go on at once.
        m_bCmdInit = 1;
        PlaySE(effect, channel, cmd.GetIntOperand(2) > 0 ? 1 : 0);
        // Operand 3 at 0 means no wait, so the second phase is never reached and operand 4 has no
        // meaning.
        return cmd.GetIntOperand(3) == 0 ? Advance() : 1;
    }
    // Later passes wait for the channel; unless told otherwise the player's push cuts it short.
    if (cmd.GetIntOperand(4) == 0 && DecidePushed()) StopSE(effect, channel);
    return IsSEDone(effect, channel) ? Advance() : 1;
}

u8 cComicScript::CmdStopSE(const COMIC_CMD& cmd, f32) {
    StopSE(cmd.GetIntOperand(0), cmd.GetIntOperand(1));
    return Advance();
}

u8 cComicScript::CmdPlayRandomSE(const COMIC_CMD& cmd, f32) {
    // The drawn number is kept with its channel because the script cannot know it; CmdWaitRandomSE
    // takes both from here. A second random sound replaces them, so the wait covers only the
    // latest.
    m_RandomSe = cGlobalAccess::GetRandom()->GetInt(cmd.GetIntOperand(0), cmd.GetIntOperand(1));
    m_RandomSeCh = cmd.GetIntOperand(2);
    PlaySE(m_RandomSe, m_RandomSeCh, 0);
    return Advance();
}

u8 cComicScript::CmdWaitRandomSE(const COMIC_CMD&, f32) {
    // Nothing to wait for when no random sound played since the last restart.
    if (m_RandomSe < 0 || m_RandomSeCh < 0) return Advance();
    return IsSEDone(m_RandomSe, m_RandomSeCh) ? Advance() : 1;
}

// Music ----------------------------------------------------------------------------------------

u8 cComicScript::CmdPlayRaceBgm(const COMIC_CMD&, f32) {
    VANT_ASSERT(m_pGameMgr != nullptr, "BGM再生不可");
    // Starts the race's own music through the game manager, not a piece from the script's data as
    // CmdPlayBgm does.
    m_pGameMgr->PlayBgm();
    return Advance();
}

u8 cComicScript::CmdPlayBgm(const COMIC_CMD& cmd, f32) {
    PlayBgm(cmd.GetIntOperand(0), cmd.GetIntOperand(1), cmd.GetOperand(2));
    return Advance();
}

u8 cComicScript::CmdStopBgm(const COMIC_CMD& cmd, f32) {
    StopBgm(cmd.GetIntOperand(0), cmd.GetOperand(1));
    return Advance();
}

u8 cComicScript::CmdFadeBgm(const COMIC_CMD& cmd, f32) {
    FadeBgm(cmd.GetIntOperand(0), cmd.GetOperand(1), cmd.GetOperand(2));
    return Advance();
}

u8 cComicScript::CmdRaceBgmVolume(const COMIC_CMD& cmd, f32) {
    // The operands are the target volume and the time to reach it.
    SetRaceBgmVolume(cmd.GetOperand(0), cmd.GetOperand(1));
    return Advance();
}

// Screen fades ---------------------------------------------------------------------------------

u8 cComicScript::CmdFade(const COMIC_CMD& cmd, f32) {
    // Each component keeps its low 8 bits: 256 is 0.
    const cArgbColor colour(u8(cmd.GetIntOperand(1)), u8(cmd.GetIntOperand(2)), u8(cmd.GetIntOperand(3)), 255);
    const s32 frames = cmd.GetIntOperand(4);
    // Operand 0 picks the direction: 0 fades in, other values fade out. The script goes on at
    // once, and none of the waits in these commands covers a screen fade.
    if (cmd.GetIntOperand(0) == 0) {
        cGlobalAccess::FadeIn(frames, colour);
    } else {
        cGlobalAccess::FadeOut(frames, colour);
    }
    return Advance();
}

// Game objects ---------------------------------------------------------------------------------

u8 cComicScript::CmdSpawnObject(const COMIC_CMD& cmd, f32) {
    // Starts at the origin; CmdObjectPosition puts it in place. Operand 0 is the script's slot,
    // operand 1 the anime data slot, 2 and 3 the anime and pattern numbers.
    const s32 object = ObjectPool()->Spawn(cmd.GetIntOperand(1), AnimeNumber(cmd.GetIntOperand(2)),
                                           AnimeNumber(cmd.GetIntOperand(3)), Vector3D(0.0f, 0.0f, 0.0f));
    // Overwrites what the slot held without stopping it: an older object stays in the pool, out of
    // reach through this slot.
    SetObjectSlot(cmd.GetIntOperand(0), object);
    return Advance();
}

u8 cComicScript::CmdObjectPosition(const COMIC_CMD& cmd, f32) {
    // The slot's number goes to the pool unchecked, so the script has to spawn into the slot
    // first. The same holds for the move, play and tween commands.
    ObjectPool()->SetPosition(GetObjectSlot(cmd.GetIntOperand(0)), Point(cmd, 1));
    return Advance();
}

u8 cComicScript::CmdMoveObject(const COMIC_CMD& cmd, f32) {
    // Operand 0 is the slot, 1 to 3 the target point, 4 the time and 5 the easing.
    ObjectPool()->MoveTo(GetObjectSlot(cmd.GetIntOperand(0)), Point(cmd, 1), cmd.GetOperand(4), cmd.GetIntOperand(5));
    return Advance();
}

u8 cComicScript::CmdStopObject(const COMIC_CMD& cmd, f32) {
    // The one object command that leaves an empty slot alone.
    const s32 object = GetObjectSlot(cmd.GetIntOperand(0));
    // Below 0 the slot is empty. The number stays in the slot after the stop, so later commands
    // still address the same object.
    if (object >= 0) ObjectPool()->Stop(object);
    return Advance();
}

u8 cComicScript::CmdPlayObject(const COMIC_CMD& cmd, f32) {
    // Gives the object already in the slot another anime and pattern; no new object is spawned and
    // the slot keeps its number.
    ObjectPool()->PlayObject(GetObjectSlot(cmd.GetIntOperand(0)), AnimeNumber(cmd.GetIntOperand(1)),
                             AnimeNumber(cmd.GetIntOperand(2)));
    return Advance();
}

u8 cComicScript::CmdSpawnFreeObject(const COMIC_CMD& cmd, f32) {
    // Not kept: no later command reaches this object.
    ObjectPool()->Spawn(kFreeObjectData, AnimeNumber(cmd.GetIntOperand(0)), AnimeNumber(cmd.GetIntOperand(1)),
                        Point(cmd, 2));
    return Advance();
}

u8 cComicScript::CmdTweenObjectX(const COMIC_CMD& cmd, f32) {
    // The X, Y and Z tweens share one operand layout, slot first and the integer last, and differ
    // only in the axis they drive.
    ObjectPool()->TweenX2(GetObjectSlot(cmd.GetIntOperand(0)), cmd.GetOperand(1), cmd.GetOperand(2),
                          cmd.GetIntOperand(3));
    return Advance();
}

u8 cComicScript::CmdTweenObjectY(const COMIC_CMD& cmd, f32) {
    ObjectPool()->TweenY2(GetObjectSlot(cmd.GetIntOperand(0)), cmd.GetOperand(1), cmd.GetOperand(2),
                          cmd.GetIntOperand(3));
    return Advance();
}

u8 cComicScript::CmdTweenObjectZ(const COMIC_CMD& cmd, f32) {
    ObjectPool()->TweenZ2(GetObjectSlot(cmd.GetIntOperand(0)), cmd.GetOperand(1), cmd.GetOperand(2),
                          cmd.GetIntOperand(3));
    return Advance();
}

u8 cComicScript::CmdObjectsStopFollowCamera(const COMIC_CMD&, f32) {
    // Set on the game manager and not per slot, so it is not limited to the objects this script
    // placed. It only switches the following off.
    m_pGameMgr->SetObjectsFollowCamera(0);
    return Advance();
}
