// The timed commands of the anime data: one handler per opcode, found through a table of 245
// entries. A handler reads its fixed number of arguments (the reader has checked that the
// command carries them) and changes the object, its parts, the pool or the game manager.
#include <cmath>
#include <cstddef>
#include <new>

#include "Core/AnimeOpcodes.h"
#include "Core/Assert.h"
#include "Core/cAnimeData.h"
#include "Core/cGameObj.h"
#include "Core/cGameObjMgr.h"
#include "Core/cResRequest.h"
#include "GlobalAccess.h"
#include "Scene/SceneBase.h"
#include "Rpg/cRpgMgr.h"
#include "Core/cComicScriptMgr.h"
#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

namespace {

// Both helpers draw from one global generator, so adding, dropping or reordering draws in a
// handler shifts what later draws receive.
f32 RandomFloat(f32 a, f32 b) { return cGlobalAccess::GetRandom()->GetFloat(a, b); }
s32 RandomInt(s32 a, s32 b) { return cGlobalAccess::GetRandom()->GetInt(a, b); }

}  // namespace

// Holds the handlers as static functions of one signature so that they fit a table indexed by
// opcode. Related opcodes often share a handler, which then picks the axis, channel or on/off
// state from the opcode itself; moving an opcode to another number therefore means changing that
// arithmetic as well as the table.
struct cGameObjCommands {
    using Handler = void (*)(cGameObj& o, const ANIME_CMD& c);

    static f32 A(const ANIME_CMD& c, s32 i) { return c.Arg(i); }
    static s32 I(const ANIME_CMD& c, s32 i) { return c.IntArg(i); }
    // The flag is read when the command runs, so a pattern has to mirror the object before the
    // moves that should be mirrored. A move already started keeps its target.
    static f32 MirroredX(const cGameObj& o, f32 x) { return o.TestFlag(cGameObj::kFlagMirror) ? -x : x; }
    static cVant_Mgr& Owner(cGameObj& o) {
        // Race and menu commands work through the owner, so a pattern that uses them needs an
        // object that was given one.
        VANT_ASSERT(o.m_pOwner != nullptr, "ポインタがNULLです");
        return *o.m_pOwner;
    }

    // ---- sprite and drawing ----
    static void Sprite(cGameObj& o, const ANIME_CMD& c) { o.m_nSprite = I(c, 0); }
    static void SpriteIfOpen(cGameObj& o, const ANIME_CMD& c) {
        cVant_Mgr& m = Owner(o);
        const s32 i = I(c, 0);
        bool open = false;
        switch (c.m_nOpcode) {
            case 92: open = m.IsCharOpen(i); break;
            case 144: open = m.IsStoryOpen(i); break;
            case 145: open = m.IsModeOpen(i); break;
            // Opcode 180 is the one that arrives here; the table sends just four opcodes to this
            // handler.
            default: open = m.IsCourseOpen(i); break;
        }
        // Argument 1 is the sprite for an open item, argument 2 the one for a closed item.
        o.m_nSprite = open ? I(c, 1) : I(c, 2);
    }
    static void Blend(cGameObj& o, const ANIME_CMD& c) {
        const s32 mode = I(c, 0);
        VANT_ASSERT(mode >= 0 && mode <= 6, "エラー");
        o.m_nBlend = mode;
    }
    // Any value but zero switches this on, while SpriteMirror below asks for exactly 1.
    static void SpriteEx(cGameObj& o, const ANIME_CMD& c) { o.SetFlag(cGameObj::kFlagSpriteEx, A(c, 0) != 0.0f); }
    static void SpriteMirror(cGameObj& o, const ANIME_CMD& c) {
        o.SetFlag(cGameObj::kFlagSpriteMirror, A(c, 0) == 1.0f);
    }

    // ---- scale and sprite angle ----
    static void Scale2(cGameObj& o, const ANIME_CMD& c) {
        // The two start values come first, then the two end values, then the shared duration: 1,
        // 1, 2, 3, 10 takes x from 1 to 2 and y from 1 to 3 in 10.
        o.m_ScaleX.Set(0, A(c, 0), A(c, 2), A(c, 4));
        o.m_ScaleY.Set(0, A(c, 1), A(c, 3), A(c, 4));
    }
    static void Scale3(cGameObj& o, const ANIME_CMD& c) {
        // Each axis has its own group of four arguments: curve type, start, end and duration.
        o.m_ScaleX.Set(I(c, 0), A(c, 1), A(c, 2), A(c, 3));
        o.m_ScaleY.Set(I(c, 4), A(c, 5), A(c, 6), A(c, 7));
        o.m_ScaleZ.Set(I(c, 8), A(c, 9), A(c, 10), A(c, 11));
    }
    static void ScaleTo(cGameObj& o, const ANIME_CMD& c) {
        // No start value is given, unlike Scale2, and the z scale is left alone.
        o.m_ScaleX.Start(0, A(c, 0), A(c, 2));
        o.m_ScaleY.Start(0, A(c, 1), A(c, 2));
    }
    static void Angle(cGameObj& o, const ANIME_CMD& c) { o.m_Angle.Set(0, A(c, 0), A(c, 1), A(c, 2)); }
    static void AngleRepeat(cGameObj& o, const ANIME_CMD& c) {
        // The flag is shared with the three m_Rot tweens: StepTweens rewinds any of those that is
        // done as well. No handler here turns it off again.
        o.SetFlag(cGameObj::kFlagSpinRepeat, true);
        Angle(o, c);
    }

    // ---- colour ----
    static void Alpha(cGameObj& o, const ANIME_CMD& c) { o.m_Color.SetAlpha(0, A(c, 0), A(c, 1), A(c, 2)); }
    static void Colour(cGameObj& o, const ANIME_CMD& c) {
        // Start and end are the same value, so the channel takes the colour at once instead of
        // fading to it.
        o.m_Color.SetRed(0, A(c, 0), A(c, 0), A(c, 3));
        o.m_Color.SetGreen(0, A(c, 1), A(c, 1), A(c, 3));
        o.m_Color.SetBlue(0, A(c, 2), A(c, 2), A(c, 3));
    }
    static void ColourChannel(cGameObj& o, const ANIME_CMD& c) {
        const s32 type = I(c, 0);
        if (c.m_nOpcode == 93) o.m_Color.SetRed(type, A(c, 1), A(c, 2), A(c, 3));
        if (c.m_nOpcode == 94) o.m_Color.SetGreen(type, A(c, 1), A(c, 2), A(c, 3));
        if (c.m_nOpcode == 95) o.m_Color.SetBlue(type, A(c, 1), A(c, 2), A(c, 3));
    }
    static void ColourFade(cGameObj& o, const ANIME_CMD& c) {
        const s32 type = I(c, 0);
        // Arguments 1 to 3 are the starting red, green and blue, 4 to 6 the final ones, and 7 the
        // duration they share.
        o.m_Color.SetRed(type, A(c, 1), A(c, 4), A(c, 7));
        o.m_Color.SetGreen(type, A(c, 2), A(c, 5), A(c, 7));
        o.m_Color.SetBlue(type, A(c, 3), A(c, 6), A(c, 7));
    }

    // ---- play control ----
    static void Stop(cGameObj& o, const ANIME_CMD&) { o.Stop(); }
    static void JumpInRace(cGameObj& o, const ANIME_CMD& c) {
        // Before the race starts the command has no effect and the present pattern plays on.
        if (!Owner(o).IsRaceStarted()) return;
        o.m_Pos = ANIME_POS(s16(I(c, 0)), s16(I(c, 1)));
        o.m_fTime = 0.0f;
        // Runs the new pattern's first frame inside the RunFrame call that reached this command.
        // That outer call then finds the position changed and leaves the rest of the old pattern.
        o.RunFrame(0);
    }
    static void StopBeyond(cGameObj& o, const ANIME_CMD& c) {
        const Vector3D p = o.TestFlag(cGameObj::kFlagOwnMatrix) ? o.m_Matrix.GetTranslation()
                                                                 : o.m_Motion.GetPosition() + o.m_Offset.GetPosition();
        const Vector3D d = p - Owner(o).GetCameraState(0)->GetEye();
        // The distance is measured in three dimensions from the eye of camera 0. With the eye at
        // the origin, an object at (30, 0, 40) is 50 away: a limit of 49 stops it, a limit of 60
        // does not.
        if (A(c, 0) < FastSqrt(d.x * d.x + d.y * d.y + d.z * d.z)) o.Stop();
    }

    // ---- position and movement ----
    static void HoldAt(cGameObj& o, const Vector3D& p) {
        // Brings the move tweens to the place just given to the motion, with no duration, so they
        // do not keep an old place for a later move.
        o.m_MoveX.Start(0, p.x, 0.0f);
        o.m_MoveY.Start(0, p.y, 0.0f);
        o.m_MoveZ.Start(0, p.z, 0.0f);
    }
    static void Place(cGameObj& o, const ANIME_CMD& c) {
        const Vector3D p{MirroredX(o, A(c, 0)), A(c, 1), A(c, 2)};
        // Ends a running move first; otherwise FollowTweens would overwrite the new place at the
        // next step.
        o.SetFlag(cGameObj::kFlagMoveXYZ, false);
        o.m_Motion.SetPositionVector(p);
        HoldAt(o, p);
    }
    static void MoveLinear(cGameObj& o, const ANIME_CMD& c) {
        o.SetFlag(cGameObj::kFlagMoveXYZ, true);
        o.m_MoveX.Start(0, MirroredX(o, A(c, 0)), A(c, 3));
        o.m_MoveY.Start(0, A(c, 1), A(c, 3));
        o.m_MoveZ.Start(0, A(c, 2), A(c, 3));
    }
    static void MoveEased(cGameObj& o, const ANIME_CMD& c) {
        const s32 type = I(c, 4);
        o.MoveX(type, MirroredX(o, A(c, 0)), A(c, 3));
        o.MoveY(type, A(c, 1), A(c, 3));
        o.MoveZ(type, A(c, 2), A(c, 3));
    }
    static void PlaceAxis(cGameObj& o, const ANIME_CMD& c) {
        // Opcodes 42, 43 and 44 give axis 0, 1 and 2. The shift relies on the three move flags
        // being neighbouring bits: 0x4 shifted by 1 is 0x8, the y flag.
        const s32 axis = c.m_nOpcode - 42;
        o.SetFlag(cGameObj::kFlagMoveX << axis, false);
        f32* values[] = {&o.m_Motion.m_Position.x, &o.m_Motion.m_Position.y, &o.m_Motion.m_Position.z};
        cTween* tweens[] = {&o.m_MoveX, &o.m_MoveY, &o.m_MoveZ};
        *values[axis] = A(c, 0);
        tweens[axis]->Start(0, A(c, 0), 0.0f);
    }
    static void MoveAxisX(cGameObj& o, const ANIME_CMD& c) { o.MoveX(I(c, 2), MirroredX(o, A(c, 0)), A(c, 1)); }
    static void MoveAxisY(cGameObj& o, const ANIME_CMD& c) { o.MoveY(I(c, 2), A(c, 0), A(c, 1)); }
    static void MoveAxisZ(cGameObj& o, const ANIME_CMD& c) { o.MoveZ(I(c, 2), A(c, 0), A(c, 1)); }
    static void PlaceRandom(cGameObj& o, const ANIME_CMD& c) {
        o.SetFlag(cGameObj::kFlagMoveXYZ, false);
        // The random distances are added to where the object is now. Taking the base also leaves
        // own-matrix mode, because the result is written to the motion.
        Vector3D p = GetBase(o, true);
        f32 dx = RandomFloat(A(c, 0), A(c, 1));
        // The drawn distance is mirrored, not the base, so a range of 2 to 5 lands 2 to 5 on the
        // other side of the object.
        if (o.TestFlag(cGameObj::kFlagMirror)) dx = -dx;
        p.x += dx;
        p.y += RandomFloat(A(c, 2), A(c, 3));
        p.z += RandomFloat(A(c, 4), A(c, 5));
        o.m_Motion.SetPositionVector(p);
        HoldAt(o, p);
    }
    static void Throw(cGameObj& o, const ANIME_CMD& c) {
        o.SetFlag(cGameObj::kFlagMoveXYZ, false);
        // Three random values shape the throw: v is the horizontal speed, t the direction in
        // degrees and u the upward speed.
        const f32 v = RandomFloat(A(c, 2), A(c, 3));
        const f32 t = RandomFloat(A(c, 0), A(c, 1));
        const Vector3D p = GetBase(o, true);
        const f32 r = t * 6.2831855f / 360.0f;
        const f32 u = RandomFloat(A(c, 4), A(c, 5));
        o.m_Motion.SetPositionVector(p);
        // Direction 0 points along z and 90 along x: 90 becomes 1.5708 radians, whose sine is 1
        // and cosine about 0, so the velocity is (v, u, 0).
        o.m_Motion.AddVelocity(Vector3D{std::sin(r) * v, u, std::cos(r) * v});
        // The fall is a percentage of the upward speed, so a higher throw also falls harder: with
        // u at 5 and 20 percent it is 1.
        o.m_Motion.SetFall(u * A(c, 6) / 100.0f);
        HoldAt(o, p);
    }
    static void Offset(cGameObj& o, const ANIME_CMD& c) {
        // The flags go off before the offset is written, or an offset tween in progress would
        // replace it at the next step.
        o.SetFlag(cGameObj::kFlagOffsetX | cGameObj::kFlagOffsetY | cGameObj::kFlagOffsetZ, false);
        o.m_Offset.SetPosition(A(c, 0), A(c, 1), A(c, 2));
        o.m_OffsetX.Start(0, A(c, 0), 0.0f);
        o.m_OffsetY.Start(0, A(c, 1), 0.0f);
        o.m_OffsetZ.Start(0, A(c, 2), 0.0f);
    }
    static void OffsetRepeat(cGameObj& o, const ANIME_CMD& c) {
        // Opcodes 36 to 38 select x, y or z, and the shift below needs the offset flags to stay
        // neighbouring bits in that order.
        const s32 axis = c.m_nOpcode - 36;
        cTween* tweens[] = {&o.m_OffsetX, &o.m_OffsetY, &o.m_OffsetZ};
        o.SetFlag(cGameObj::kFlagOffsetRepeat | (cGameObj::kFlagOffsetX << axis), true);
        // StepTweens rewinds the tween whenever it is done, which gives a sawtooth: 0, 10, 20
        // slides from 0 to 10 in 20, jumps back to 0 and starts again.
        tweens[axis]->Set(0, A(c, 0), A(c, 1), A(c, 2));
    }
    // Replaces the matrix's second axis with straight up; the other axes and the place are not
    // changed here.
    static void UprightMatrix(cGameObj& o, const ANIME_CMD&) { o.m_Matrix.SetRow(1, Vector3D{0.0f, 1.0f, 0.0f}, 0.0f); }

    // The base position: the own matrix's translation in own-matrix mode, else the motion's.
    static Vector3D GetBase(cGameObj& o, bool clearOwnMatrix) {
        if (!o.TestFlag(cGameObj::kFlagOwnMatrix)) return o.m_Motion.GetPosition();
        // Leaving the mode does not copy the place into the motion. A caller that passes true must
        // write the motion's position itself, or the object jumps back to the motion's old one.
        if (clearOwnMatrix) o.SetFlag(cGameObj::kFlagOwnMatrix, false);
        return o.m_Matrix.GetTranslation();
    }

    // ---- rotation ----
    static void Rotate(cGameObj& o, const ANIME_CMD& c) {
        cTween* tweens[] = {&o.m_RotX, &o.m_RotY, &o.m_RotZ, &o.m_Rot2X, &o.m_Rot2Y, &o.m_Rot2Z};
        // Opcodes 13 to 15 drive the first rotation set and 16 to 18 the second. The curve type is
        // the last argument but the first parameter.
        tweens[c.m_nOpcode - 13]->Set(I(c, 3), A(c, 0), A(c, 1), A(c, 2));
    }
    static void Spin(cGameObj& o, const ANIME_CMD&) {
        o.SetFlag(cGameObj::kFlagSpinRepeat, true);
        const f32 s = RandomFloat(40.0f, 360.0f);
        const f32 d = RandomFloat(30.0f, 120.0f);
        // The tween covers exactly one full turn from a random angle, for example 100 to 460, so
        // the rewind by the repeat flag shows no jump.
        o.m_RotX.Set(0, s, s + 360.0f, d);
    }
    static void RotateRandom(cGameObj& o, const ANIME_CMD& c) {
        if (o.TestFlag(cGameObj::kFlagOwnMatrix)) {
            o.SetFlag(cGameObj::kFlagOwnMatrix, false);
            // Own-matrix mode ends here, so its place is carried into the motion first; the object
            // turns where it stands.
            o.m_Motion.SetPositionVector(o.m_Matrix.GetTranslation());
        }
        cTween* tweens[] = {&o.m_RotX, &o.m_RotY, &o.m_RotZ};
        // No duration: the random angle applies at once instead of being turned to.
        tweens[c.m_nOpcode - 135]->Start(0, RandomFloat(A(c, 0), A(c, 1)), 0.0f);
    }

    // ---- actors, meshes and engine animation ----
    // A model that has not arrived from the loader yet gives no actors: the command does nothing.
    static void ModelIndexed(cGameObj& o, s32 model) {
        // A negative index has no table entry to look up, so it goes straight to SetModel.
        if (model >= 0 && !cResRequest::Loaded(o.m_pAnimeData->GetModel(model)->m_pModel)) return;
        o.SetModel(model);
    }
    static void Model(cGameObj& o, const ANIME_CMD& c) { ModelIndexed(o, I(c, 0)); }
    static void ModelRandom(cGameObj& o, const ANIME_CMD& c) { ModelIndexed(o, RandomInt(I(c, 0), I(c, 1))); }
    // Counts from the model in use: with none yet (-1), a step of 1 asks for model 0.
    static void ModelNext(cGameObj& o, const ANIME_CMD& c) { ModelIndexed(o, o.m_nModel + I(c, 0)); }
    static Engine::ISceneActor* FirstActor(cGameObj& o, const char* message) {
        Engine::ISceneActor* actor = (o.m_pActors && o.m_nActorCount > 0) ? o.m_pActors[0].Get() : nullptr;
        // For commands that cannot work without an actor on screen 0. Others, such as Animation,
        // test for themselves and do nothing.
        VANT_ASSERT(actor != nullptr, message);
        return actor;
    }
    static void MeshVisible(cGameObj& o, const ANIME_CMD& c) {
        Engine::ISceneActor* first = FirstActor(o, "データがありません");
        const f32 mesh = A(c, 0);
        // The sign is tested before the cast because -0.5 would be cut to 0 and pass as a mesh.
        // The count comes from the first actor but serves for the actors of the other screens too,
        // so they must have the same meshes.
        VANT_ASSERT(mesh >= 0.0f && s32(mesh) < first->GetMeshCount(), "メッシュ数がエラーです");
        for (s32 s = 0; s < o.m_nActorCount; ++s) {
            // Opcode 25 shows the mesh and 26 hides it; screens without an actor are passed over.
            if (Engine::ISceneActor* a = o.m_pActors[s].Get()) a->SetMeshVisible(s32(mesh), c.m_nOpcode == 25);
        }
    }
    static void Animation(cGameObj& o, const ANIME_CMD& c) {
        // Without an actor there is no animation to start.
        if (!o.m_pActors || o.m_nActorCount < 1 || !o.m_pActors[0].Get()) return;
        Engine::ISceneActor* first = o.m_pActors[0].Get();
        const f32 anim = A(c, 0);
        VANT_ASSERT(anim >= 0.0f && s32(anim) < first->GetAnimationCount(), "アニメ数がエラーです");
        o.m_nAnimation = s32(anim);
        const f32 length = first->GetAnimationLength(o.m_nAnimation);
        // This tween is the animation's clock: it runs from 0 to the length in a time equal to the
        // length, so at normal speed.
        o.m_AnimTime.Set(0, 0.0f, length, length);
        for (s32 s = 0; s < o.m_nActorCount; ++s) {
            if (Engine::ISceneActor* a = o.m_pActors[s].Get()) a->SetAnimation(o.m_nAnimation, 0.0f);
        }
        // The count starts afresh, or repeats used by the previous animation would be taken from
        // this one.
        o.m_nAnimLoop = 0;
        o.m_nAnimLoopMax = I(c, 1);
    }
    // Opcode 10 turns the flag on and 11 turns it off.
    static void Billboard(cGameObj& o, const ANIME_CMD& c) { o.SetFlag(cGameObj::kFlagBillboard, c.m_nOpcode == 10); }
    static void Front(cGameObj& o, const ANIME_CMD&) { o.SetFlag(cGameObj::kFlagFront, true); }
    static void Mirror(cGameObj& o, const ANIME_CMD&) { o.SetFlag(cGameObj::kFlagMirror, true); }
    static void LocalMatrix(cGameObj& o, const ANIME_CMD&) { o.SetFlag(cGameObj::kFlagLocalMatrix, true); }

    // ---- sound and music ----
    static void PlaySoundIndexed(cGameObj& o, s32 index) {
        SE_INFO* se = o.m_pAnimeData->GetSound(index);
        Engine::ISoundEffect* sound = cResRequest::Loaded(se->m_pSound);
        if (!sound) return;  // not loaded (yet): nothing to play, and the channel stays
        // Each play takes the next channel in turn, so quick repeats of one sound can overlap.
        // When the turn comes back to a channel that is still busy, its old sound is cut off.
        const s32 channel = se->m_Channel.GetCurrent();
        if (sound->IsPlaying(channel)) sound->Stop(channel);
        sound->Play(channel, 0);
        se->m_Channel.Next();
    }
    static void Sound(cGameObj& o, const ANIME_CMD& c) { PlaySoundIndexed(o, I(c, 0)); }
    static void SoundRandom(cGameObj& o, const ANIME_CMD& c) { PlaySoundIndexed(o, RandomInt(I(c, 0), I(c, 1))); }
    static void Bgm(cGameObj& o, const ANIME_CMD&) {
        VANT_ASSERT(o.m_pOwner != nullptr, "BGM再生不可");
        o.m_pOwner->PlayBgm();
    }

    // ---- game manager ----
    static void StartRace(cGameObj& o, const ANIME_CMD&) { Owner(o).StartRace(); }
    static void RaceEnd(cGameObj& o, const ANIME_CMD&) { Owner(o).SetRaceEnd(); }
    static void EndToSelect(cGameObj& o, const ANIME_CMD&) { Owner(o).RequestEnd(kSceneSelect); }
    static void Replay(cGameObj& o, const ANIME_CMD& c) { Owner(o).SetReplayRunning(A(c, 0) == 1.0f); }
    // Serves opcodes 32 and 35. They need an entry although they do nothing, because an empty one
    // makes ExecCommand assert.
    static void Nothing(cGameObj&, const ANIME_CMD&) {}

    // ---- spawning and following ----
    static cGameObjMgr& Pool(cGameObj& o) {
        VANT_ASSERT(o.m_pMgr != nullptr, "ポインタがNULLです");
        return *o.m_pMgr;
    }
    static void SpawnNear(cGameObj& o, const ANIME_CMD& c) {
        // Passing false keeps the spawning object in own-matrix mode; just its place is read.
        const Vector3D p = GetBase(o, false) + Vector3D{A(c, 2), A(c, 3), A(c, 4)};
        cGameObjMgr& pool = Pool(o);
        const s32 i = pool.Spawn(0, s16(I(c, 0)), s16(I(c, 1)), p);
        // A nonzero argument 5 hands on this object's velocity, so the new one drifts along with
        // it.
        if (A(c, 5) != 0.0f) pool.AddVelocity(i, o.m_Motion.m_Velocity);
    }
    static void SpawnAtBone0(cGameObj& o, const ANIME_CMD& c) {
        cGameObjMgr& pool = Pool(o);
        // Spawned at the origin because its place comes from the local matrix set below.
        const s32 i = pool.SpawnData(o.m_pAnimeData, s16(I(c, 0)), s16(I(c, 1)), Vector3D{});
        if (i < 0) return;
        Matrix m;  // the identity when no screen has an actor
        for (s32 s = 0; s < o.m_nActorCount; ++s) {
            Engine::ISceneActor* a = o.m_pActors ? o.m_pActors[s].Get() : nullptr;
            // An object bound to one screen uses that screen's actor; a negative screen accepts
            // the first actor found.
            if (!a || (o.m_nScreen >= 0 && o.m_nScreen != s)) continue;
            // The offset stands to the left of the bone's matrix, so it is measured along the
            // bone's axes and turns with it. The matrix is read once, at the spawn.
            m = Matrix::GetTranslation(A(c, 2), A(c, 3), A(c, 4)) * a->GetBoneWorldMatrix(0);
            break;
        }
        pool.SetLocalMatrix(i, m);
    }
    static void SpawnAtPart(cGameObj& o, const ANIME_CMD& c) {
        cGameObjMgr& pool = Pool(o);
        const s32 i = pool.SpawnData(o.m_pAnimeData, s16(I(c, 0)), s16(I(c, 1)), Vector3D{});
        if (i < 0) return;
        Matrix m;
        Engine::ISceneActor* first = (o.m_pActors && o.m_nActorCount > 0) ? o.m_pActors[0].Get() : nullptr;
        // The part is looked up before the actor is tested, so a wrong part index asserts even
        // when there is no actor.
        cGameObjPart* part = o.GetPart(I(c, 2));
        // Without an actor on screen 0 there is no bone to follow: the new object keeps the identity.
        if (first) m = first->GetBoneWorldMatrix(part->m_nBone);
        pool.SetLocalMatrix(i, m);
        // Hands on the jaw link, which FollowJaw needs in the new object. The link and the local
        // matrix are set after SpawnData returns, so commands can use them from then on.
        if (o.m_nJawParent >= 0) pool.GetObject(i)->SetJawParent(o.m_nJawParent);
    }
    static void FollowJaw(cGameObj& o, const ANIME_CMD& c) {
        if (o.m_nJawParent < 0) return;
        cGameObj* jaw = Pool(o).GetObject(o.m_nJawParent);
        if (!jaw->m_pActors || jaw->m_nActorCount < 1 || !jaw->m_pActors[0].Get()) return;
        Engine::ISceneActor* actor = jaw->m_pActors[0].Get();
        const s32 bone = actor->FindBone("U_AGO_0");
        // A model without this bone leaves the object on its present path.
        if (bone < 0) return;
        o.m_JawMatrix = actor->GetBoneWorldMatrix(bone);
        const Vector3D from = o.m_LocalMatrix.GetTranslation();
        const Vector3D to = o.m_JawMatrix.GetTranslation();
        // The path runs from the object's local place to where the jaw is at this moment; a jaw
        // that moves later does not change the target. Argument 0 is the duration and argument 1
        // the curve type.
        o.m_PathTween.Set(I(c, 1), from.x, from.y, from.z, to.x, to.y, to.z, A(c, 0));
        o.SetFlag(cGameObj::kFlagPath, true);
    }

    // ---- other subsystems ----
    static void HitBox(cGameObj& o, const ANIME_CMD& c) {
        cVant_Mgr& mgr = Owner(o);
        Engine::Collision::CBox box;
        // The arguments are half sizes around the centre: 2, 1, 3 gives a box from (-2, -1, -3) to
        // (2, 1, 3), which is 4 wide.
        box.CreateBox(Vector3D{-A(c, 0), -A(c, 1), -A(c, 2)}, Vector3D{A(c, 0), A(c, 1), A(c, 2)}, Matrix());
        if (o.TestFlag(cGameObj::kFlagOwnMatrix)) {
            box.Transform(o.m_Matrix);
        } else {
            const Vector3D p = o.m_Motion.GetPosition();
            // Without an own matrix the box is moved but not turned, whatever the rotation tweens
            // say.
            box.Transform(Matrix::GetTranslation(p.x, p.y, p.z));
        }
        f32 speed = 0.0f, angle = 0.0f;
        s32 car = -1;
        for (s32 i = 0; i < mgr.GetTrainCount(); ++i) {
            cVant_Game* game = mgr.GetSceneView(0)->GetGame();
            VANT_ASSERT(game != nullptr, "ポインタがNULLです");
            cVant_Train* train = game->GetTrain(i);
            if (!train->HitTestObject(box, &speed, &angle, &car)) continue;
            // Play comes before the velocity because it runs the new pattern's frame 0 at once:
            // what that frame does to the x and z velocity is then replaced by the push of the
            // hit.
            o.Play(s16(I(c, 3)), s16(I(c, 4)));
            // The hit test supplies the speed and angle. Angle 0 sends the object along z; y is
            // left as it is.
            o.m_Motion.SetVelocityX(std::sin(angle) * speed);
            o.m_Motion.SetVelocityZ(std::cos(angle) * speed);
            const s32 reaction = I(c, 5);
            if (reaction == 4) train->ChangeTrackRight(0, 0);
            // Reaction 4 changes the train's track and marks the car, 3 marks the car alone, and
            // other values change nothing on the train.
            if (reaction == 3 || reaction == 4) train->GetCar(car)->SetFlag(0x40000000, true);
            // The first train hit ends the search, so one command answers one hit.
            return;
        }
    }
    static void Comic(cGameObj& o, const ANIME_CMD& c) {
        cComicScriptMgr* comics = Owner(o).GetComicScriptMgr();
        if (!comics) return;  // no race, no scripts
        // A script already started is left alone, so a pattern that repeats this command does not
        // restart it.
        if (!comics->IsStarted(I(c, 0))) comics->RestartByNumber(I(c, 0));
    }
    // The battle stores its battle manager as the user value; other objects have none to call.
    static void AttackHit(cGameObj& o, const ANIME_CMD&) {
        // Any nonzero user value is taken for a cRpgMgr pointer. An object that stores something
        // else there must not play a pattern with this command or the next.
        if (o.m_UserValue) reinterpret_cast<cRpgMgr*>(o.m_UserValue)->OnAttackHit();
    }
    static void ActionEnd(cGameObj& o, const ANIME_CMD&) {
        if (o.m_UserValue) reinterpret_cast<cRpgMgr*>(o.m_UserValue)->OnActionEnd();
    }

    // ---- parts and key sequences ----
    static cGameObjPart& PartArg(cGameObj& o, const ANIME_CMD& c) {
        const s32 i = I(c, 0);
        // Parts exist after CreateParts and vanish when the object stops, so a pattern has to
        // create them before it addresses one.
        VANT_ASSERT(i >= 0 && i < o.m_nPartCount, "インデックス値が異常です");
        return o.m_pParts[i];
    }
    static void CreateParts(cGameObj& o, const ANIME_CMD& c) {
        // The old parts go even when the new count is zero or less, which makes such a count the
        // way to remove them.
        o.ReleaseParts();
        const s32 n = I(c, 0);
        if (n <= 0) return;
        o.m_pParts = new (std::nothrow) cGameObjPart[size_t(n)];
        VANT_ASSERT(o.m_pParts != nullptr, "構築失敗");
        // Set after the allocation has been checked, so the count never promises parts that are
        // not there.
        o.m_nPartCount = n;
    }
    static void PartBone(cGameObj& o, const ANIME_CMD& c) {
        Engine::ISceneActor* first = FirstActor(o, "アクターが存在しません");
        cGameObjPart& p = PartArg(o, c);
        VANT_ASSERT(c.m_pString != nullptr, "メッシュ名がありません");
        // The bone is found by name in the actor of screen 0, so both the model and the parts must
        // be set up earlier. The index is kept, which spares later commands the search.
        const s32 bone = first->FindBone(c.m_pString);
        VANT_ASSERT(bone >= 0, "メッシュ名がありません");
        p.m_nBone = bone;
    }
    static void PartExtra(cGameObj& o, const ANIME_CMD& c) {
        // Opcodes 206 to 208 select entry 0 to 2. As in PartChannel, the arguments are part,
        // target, duration and curve type.
        PartArg(o, c).m_Extra[c.m_nOpcode - 206].Start(I(c, 3), A(c, 1), A(c, 2));
    }
    // Turns an opcode into one of six channels. A subtraction would not do, because 212 and 222
    // belong to other handlers and the loop opcodes 236 to 238 stand apart. For example 217 sets a
    // key of channel 1 and 230 one of channel 4.
    static s32 ChannelOf(s32 op) {
        switch (op) {
            case 209: case 213: case 216: case 219: return 0;
            case 210: case 214: case 217: case 220: return 1;
            case 211: case 215: case 218: case 221: return 2;
            case 223: case 226: case 229: case 236: return 3;
            case 224: case 227: case 230: case 237: return 4;
            // Takes 225, 228, 231 and 238. An opcode newly routed to a part handler would also
            // land here unless it gets its own case.
            default: return 5;
        }
    }
    static void PartChannel(cGameObj& o, const ANIME_CMD& c) {
        PartArg(o, c).m_Channel[ChannelOf(c.m_nOpcode)].Start(I(c, 3), A(c, 1), A(c, 2));
    }
    static void PartSequence(cGameObj& o, const ANIME_CMD& c) {
        // Comes before the channel's keys and its loop setting, which both address the sequence
        // made here.
        PartArg(o, c).CreateKeySequence(ChannelOf(c.m_nOpcode), I(c, 1));
    }
    static void PartKey(cGameObj& o, const ANIME_CMD& c) {
        // Argument 1 is the key's index; the curve type comes last in the data but is passed ahead
        // of the two values.
        PartArg(o, c).SetKey(ChannelOf(c.m_nOpcode), I(c, 1), I(c, 4), A(c, 2), A(c, 3));
    }
    static void PartLoop(cGameObj& o, const ANIME_CMD& c) {
        cKeySequence* seq = PartArg(o, c).GetKeySequence(ChannelOf(c.m_nOpcode));
        if (seq) seq->SetLoop(A(c, 1) != 0.0f);  // a channel without a sequence has nothing to loop
    }
    static void PartOption(cGameObj& o, const ANIME_CMD& c) {
        cGameObjPart* p = o.GetPart(I(c, 0));
        // Opcodes 233 and 234 select option 0 and 1. The start, end and duration begin at argument
        // 2, with the curve type in argument 5.
        p->m_Option[c.m_nOpcode - 233].Set(I(c, 5), A(c, 2), A(c, 3), A(c, 4));
        p->SetFlag(cGameObjPart::kFlagOption, true);
    }
    static void EndSequences(cGameObj& o, const ANIME_CMD&) {
        for (s32 i = 0; i < o.m_nPartCount; ++i) o.m_pParts[i].EndKeySequences();
    }
    static void ChainSequences(cGameObj& o, const ANIME_CMD&) {
        for (s32 i = 0; i < o.m_nPartCount; ++i) o.m_pParts[i].ChainKeySequences();
    }

    struct Table {
        // Entries start as null, and one that stays null marks an opcode that does not exist.
        Handler handlers[kAnimeOpcodeCount] = {};
        Table();
        void Set(s32 op, Handler h) { handlers[op] = h; }
        void Range(s32 first, s32 last, Handler h) {
            // The last opcode is included: 93 to 95 fills three entries.
            for (s32 op = first; op <= last; ++op) handlers[op] = h;
        }
    };
    static const Table& GetTable() {
        // Built when the first command runs and shared by every object after that.
        static const Table table;
        return table;
    }
};

cGameObjCommands::Table::Table() {
    using C = cGameObjCommands;
    // A new opcode needs an entry here and a handler that reads no more arguments than the command
    // carries. Where one handler serves several opcodes, its own choice by number must know the
    // new one too.
    Set(0, C::Sprite); Set(92, C::SpriteIfOpen); Set(144, C::SpriteIfOpen); Set(145, C::SpriteIfOpen);
    Set(180, C::SpriteIfOpen); Set(181, C::Blend); Set(97, C::SpriteEx); Set(101, C::SpriteMirror);
    Set(1, C::Scale2); Set(29, C::Scale3); Set(182, C::ScaleTo); Set(39, C::Angle); Set(40, C::AngleRepeat);
    Set(2, C::Alpha); Set(5, C::Colour); Range(93, 95, C::ColourChannel); Set(96, C::ColourFade);
    Set(3, C::Stop); Set(103, C::JumpInRace); Set(28, C::StopBeyond);
    Set(4, C::Place); Set(6, C::MoveLinear); Set(41, C::MoveEased); Range(42, 44, C::PlaceAxis);
    Set(98, C::MoveAxisX); Set(99, C::MoveAxisY); Set(100, C::MoveAxisZ); Set(133, C::PlaceRandom);
    Set(128, C::Throw); Set(34, C::Offset); Range(36, 38, C::OffsetRepeat); Set(46, C::UprightMatrix);
    Range(13, 18, C::Rotate); Set(127, C::Spin); Range(135, 137, C::RotateRandom);
    Set(12, C::Model); Set(131, C::ModelRandom); Set(132, C::ModelNext); Set(25, C::MeshVisible);
    Set(26, C::MeshVisible); Set(27, C::Animation); Set(10, C::Billboard); Set(11, C::Billboard);
    Set(55, C::Front); Set(91, C::Mirror); Set(232, C::LocalMatrix);
    Set(45, C::Sound); Set(134, C::SoundRandom); Set(7, C::Bgm);
    Set(30, C::StartRace); Set(31, C::RaceEnd); Set(33, C::EndToSelect); Set(102, C::Replay);
    Set(32, C::Nothing); Set(35, C::Nothing);
    Set(129, C::SpawnNear); Set(222, C::SpawnAtBone0); Set(240, C::SpawnAtPart); Set(241, C::FollowJaw);
    Set(124, C::HitBox); Set(130, C::Comic); Set(242, C::AttackHit); Set(243, C::ActionEnd);
    Set(212, C::CreateParts); Set(205, C::PartBone); Range(206, 208, C::PartExtra);
    // The channel ranges here and in the next lines must agree with ChannelOf, which decides the
    // channel for each of them.
    Range(209, 211, C::PartChannel); Range(223, 225, C::PartChannel);
    Range(213, 215, C::PartSequence); Range(226, 228, C::PartSequence);
    Range(216, 218, C::PartKey); Range(229, 231, C::PartKey);
    Range(219, 221, C::PartLoop); Range(236, 238, C::PartLoop);
    Set(233, C::PartOption); Set(234, C::PartOption); Set(239, C::EndSequences); Set(244, C::ChainSequences);
}

void cGameObj::ExecCommand(const ANIME_CMD* command) {
    // Handlers for models and sounds use the data without testing it, so this test covers them.
    if (!m_pAnimeData) return;
    const s32 op = command->m_nOpcode;
    cGameObjCommands::Handler handler = nullptr;
    // The range is tested before the table is read, so a number outside it ends in the same
    // assertion as an unassigned opcode.
    if (op >= 0 && op < kAnimeOpcodeCount) handler = cGameObjCommands::GetTable().handlers[op];
    VANT_ASSERT(handler != nullptr, "存在しないコマンドです");
    // Every handler agrees with the reader's argument table.
    handler(*this, *command);
}
