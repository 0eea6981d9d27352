/*
 * Keeps one static set of pointers through which menus and scenes reach the application, and
 * builds the pad, sound, fade and sorting helpers on top of it. The constructor stores the core
 * and the application and clears the game manager, so SetGameManager has to follow before key
 * configurations or system sounds are used. Pad queries fetch the player's input from the
 * application and end quietly without one, while a missing manager, application or screen
 * controller asserts. Decide, cancel and cursor helpers all end in PlaySystemSound when something
 * happened.
 */
#include "GlobalAccess.h"

#include "Application.h"
#include "Core/Assert.h"
#include "Core/ScreenController.h"
#include "vant/cVant_Mgr.h"

CApplication* cGlobalAccess::m_pApp = nullptr;
Engine::ICore* cGlobalAccess::m_pCore = nullptr;
cVant_Mgr* cGlobalAccess::m_pGameMgr = nullptr;
Engine::Math::CRandom cGlobalAccess::m_Random;

namespace {

// Sixteen actions starting at kPadAction0 fill bits 4 to 19 of the mask, above the four direction
// bits.
constexpr s32 kActionCount = 16;
constexpr s32 kDecideAction = 0;
constexpr s32 kCancelAction = 1;
constexpr s32 kFirstSystemSound = 1;
constexpr s32 kLastSystemSound = 11;

// Takes the pointer as an argument because a free function cannot read the private static member.
cVant_Mgr* RequireGameManager(cVant_Mgr* manager) {
    VANT_ASSERT(manager != nullptr, "ポインタがNULLです");
    return manager;
}

CScreenController* RequireScreenController() {
    CApplication* app = cGlobalAccess::GetApp();
    VANT_ASSERT(app != nullptr, "ポインタがNULLです");
    CScreenController* controller = app->GetScreenController();
    VANT_ASSERT(controller != nullptr, "ポインタがNULLです");
    return controller;
}

CApplication* RequireApp() {
    CApplication* app = cGlobalAccess::GetApp();
    VANT_ASSERT(app != nullptr, "ポインタがNULLです");
    return app;
}

}  // namespace

// Only statics are written, so the pointers outlast the object; constructing another one would
// also drop the registered game manager.
cGlobalAccess::cGlobalAccess(Engine::ICore* core, CApplication* app) {
    m_pCore = core;
    m_pApp = app;
    m_pGameMgr = nullptr;
}

// Answers null before the application exists instead of asserting, and asks the application rather
// than reading m_pGameMgr, which the helpers below use.
cVant_Mgr* cGlobalAccess::GetGameManager() { return m_pApp ? m_pApp->GetGameManager() : nullptr; }

Engine::IPlayerInput* cGlobalAccess::GetPlayerInput(s32 player) { return m_pApp ? m_pApp->GetInput(player) : nullptr; }

// ---- pad input ----

u32 cGlobalAccess::GetButtonBits(s32 kind, s32 player) {
    Engine::IPlayerInput* input = GetPlayerInput(player);
    if (!input) {
        return 0;
    }
    // Fetched after the input check, so a player without an input gets 0 even while no game
    // manager is set.
    const cKeyConfig* keys = RequireGameManager(m_pGameMgr)->GetKeyConfig();
    u32 mask = 0;
    for (s32 k = 0; k < kActionCount; ++k) {
        // The configuration turns action k into a button of this player: action 3, for example,
        // sets 0x10 << 3 = 0x80. The directions below bypass it and use fixed engine buttons.
        if (input->GetButtonState(kind, keys->Get(player, k)) != 0) {
            mask |= kPadAction0 << k;
        }
    }
    if (input->GetButtonState(kind, Engine::kButtonUp) != 0) mask |= kPadUp;
    if (input->GetButtonState(kind, Engine::kButtonDown) != 0) mask |= kPadDown;
    if (input->GetButtonState(kind, Engine::kButtonLeft) != 0) mask |= kPadLeft;
    if (input->GetButtonState(kind, Engine::kButtonRight) != 0) mask |= kPadRight;
    return mask;
}

bool cGlobalAccess::DecidePressed(s32 player) {
    Engine::IPlayerInput* input = GetPlayerInput(player);
    if (!input) {
        return false;
    }
    // Pad 0's entry whichever player asks: the game has always read it so.
    const s32 button = RequireGameManager(m_pGameMgr)->GetKeyConfig()->Get(0, kDecideAction);
    if (input->GetButtonState(Engine::kStatePushed, button) == 0) {
        return false;
    }
    // Asking has a side effect: each call that returns true has also requested the decide sound,
    // so callers should keep the answer rather than ask again.
    PlayDecideSound();
    return true;
}

bool cGlobalAccess::CancelPressed(s32 player) {
    Engine::IPlayerInput* input = GetPlayerInput(player);
    if (!input) {
        return false;
    }
    const s32 button = RequireGameManager(m_pGameMgr)->GetKeyConfig()->Get(0, kCancelAction);
    if (input->GetButtonState(Engine::kStatePushed, button) == 0) {
        return false;
    }
    PlayCancelSound();
    return true;
}

bool cGlobalAccess::MoveCursor(s32 player, s32* cursor, s32 count, RepeatOp repeat) {
    Engine::IPlayerInput* input = GetPlayerInput(player);
    if (!input) {
        return false;
    }
    // The repeat function is chosen by the caller through a member pointer and changes *cursor in
    // place, so a caller that needs the direction must save the old value first.
    if ((input->*repeat)(0, cursor, count) == Engine::kCursorNotMoved) {
        return false;
    }
    PlayCursorSound();
    return true;
}

s32 cGlobalAccess::CursorRepeatA(s32 player, s32* cursor, s32 count) {
    const s32 old = *cursor;
    if (!MoveCursor(player, cursor, count, &Engine::IPlayerInput::RepeatCursorV)) {
        return 0;
    }
    const s32 now = *cursor;
    // With count 5, moving 1 to 2 gives 2, the wrap 4 to 0 also gives 2, and the wrap 0 to 4 gives
    // 1.
    if (now > old) {
        return (old == 0 && now == count - 1) ? 1 : 2;  // a jump from the top to the bottom is a step back
    }
    if (now < old) {
        return (old == count - 1 && now == 0) ? 2 : 1;  // and from the bottom to the top a step forward
    }
    return 0;
}

s32 cGlobalAccess::CursorRepeatB(s32 player, s32* cursor, s32 count) {
    MoveCursor(player, cursor, count, &Engine::IPlayerInput::RepeatCursorH2);
    // The result is 0 even after a move; callers have to compare *cursor themselves. The same
    // holds for CursorRepeatC.
    return 0;
}

s32 cGlobalAccess::CursorRepeatC(s32 player, s32* cursor, s32 count) {
    MoveCursor(player, cursor, count, &Engine::IPlayerInput::RepeatCursorH);
    return 0;
}

s32 cGlobalAccess::CursorRepeatD(s32 player, s32* cursor, s32 count) {
    const s32 old = *cursor;
    if (!MoveCursor(player, cursor, count, &Engine::IPlayerInput::RepeatCursorV2)) {
        return 0;
    }
    // Compares plain values without treating wraps apart: with count 5, going from 4 to 0 gives 1
    // here, where CursorRepeatA gives 2.
    if (*cursor > old) return 2;
    if (*cursor < old) return 1;
    return 0;
}

// ---- system sounds ----

void cGlobalAccess::PlaySystemSound(s32 id, f32 value) {
    // Checked before the manager is required, so an id outside 1 to 11 is ignored even without
    // one. An empty slot is skipped silently too.
    if (id < kFirstSystemSound || id > kLastSystemSound) {
        return;
    }
    cVant_Mgr* manager = RequireGameManager(m_pGameMgr);
    Engine::ISoundEffect* sound = *manager->GetSoundSlot(id);
    if (!sound) {
        return;
    }
    cRoundRobin* channel = manager->GetSoundChannel(id);
    const s32 ch = channel->GetCurrent();
    // When the rotation comes back to a channel that is still sounding, the old playback is cut to
    // make room for the new one.
    if (sound->IsPlaying(ch) != 0) {
        sound->Stop(ch);
    }
    sound->SetChannelValue(ch, value);
    sound->Play(ch, 0);
    // Advances only after a sound was started, so ignored requests do not use up a channel.
    channel->Next();
}

// ---- fades and application forwards ----

void cGlobalAccess::FadeIn(s32 frames, cArgbColor color) { RequireScreenController()->FadeIn(frames, color); }

void cGlobalAccess::FadeOut(s32 frames, cArgbColor color) { RequireScreenController()->FadeOut(frames, color); }

// Like the other forwards here, this asserts when the application is missing, so it must not be
// polled before start-up has set it.
s32 cGlobalAccess::IsFading() { return RequireScreenController()->IsFade(); }

void cGlobalAccess::SetScreenMode(s32 mode) { RequireApp()->SetScreenMode(mode); }

void cGlobalAccess::ResetFrameTimer() { RequireApp()->ResetFrameTimer(); }

f32 cGlobalAccess::GetFrameTime() { return RequireApp()->GetFrameTime(); }

void cGlobalAccess::SetRunFlag(u8 run) { RequireApp()->SetRunFlag(run); }

// ---- sorting ----

void cGlobalAccess::SortByKey(f32* keys, u16* indices, s32 n) {
    // Indices are 16 bits wide, so n may be at most 65536 for them to stay distinct. With n of 0
    // nothing is touched.
    for (s32 i = 0; i < n; ++i) {
        indices[i] = u16(i);
    }
    // Every pair is compared both ways; equal keys never change places.
    for (s32 i = 0; i < n; ++i) {
        for (s32 j = 0; j < n; ++j) {
            // Pass 0 brings the largest key to the front; each later pass i inserts keys[i] into
            // the sorted run before it, leaving the largest at i. Keys {3, 1, 2} become {1, 3, 2},
            // then {1, 2, 3}.
            if (j != i && keys[i] < keys[j]) {
                const f32 key = keys[i];
                keys[i] = keys[j];
                keys[j] = key;
                // The index moves with its key, so indices[k] ends as the starting position of the
                // key now at k: {1, 2, 0} for the keys {3, 1, 2}.
                const u16 index = indices[i];
                indices[i] = indices[j];
                indices[j] = index;
            }
        }
    }
}
