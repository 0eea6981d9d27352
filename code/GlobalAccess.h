#pragma once
// How code anywhere reaches the application and the game manager without having them passed
// in, plus the helpers every menu, display and scene shares: pad input through the player's
// button map, the system sounds (cursor, cancel, decide), full-screen fades, the screen-size
// mode, and a few text and file utilities. Everything is static; the one object exists only so
// that the application can set the pointers at start-up.
#include <cstdio>

#include "Engine/Engine.h"

class CApplication;
class cVant_Mgr;

// Bits of the button mask (GetButtonBits): directions, then action k at 0x10 << k.
enum : u32 {
    kPadLeft = 0x01,
    kPadRight = 0x02,
    kPadUp = 0x04,
    kPadDown = 0x08,
    kPadAction0 = 0x10,
};

// System sounds of the game manager's sound slots.
enum : s32 { kSystemSoundCursor = 1, kSystemSoundCancel = 2, kSystemSoundDecide = 3 };

class cGlobalAccess {
public:
    cGlobalAccess(Engine::ICore* core, CApplication* app);
    ~cGlobalAccess() {}
    cGlobalAccess(const cGlobalAccess&) = delete;
    cGlobalAccess& operator=(const cGlobalAccess&) = delete;

    static CApplication* GetApp() { return m_pApp; }
    static Engine::ICore* GetCore() { return m_pCore; }
    // Asks the application.
    static cVant_Mgr* GetGameManager();
    static void SetGameManager(cVant_Mgr* manager) { m_pGameMgr = manager; }
    static Engine::Math::CRandom* GetRandom() { return &m_Random; }

    // ---- pad input (state kind 1 held, 2 pushed this frame, 3 released this frame) ----
    // The player's mask through that player's key configuration; 0 without an input.
    static u32 GetButtonBits(s32 kind, s32 player);
    // Decide and cancel read pad 0's entries 0 and 1 for every player (the pad configuration
    // panel relies on it); a push plays the decide or cancel sound.
    static bool DecidePressed(s32 player);
    static bool CancelPressed(s32 player);
    // Cursor repeat within 0..count-1 with wrap; the cursor sound plays on a move.
    // A: 2 for one step forward, 1 for one step back (wraps included), 0 when it stayed.
    static s32 CursorRepeatA(s32 player, s32* cursor, s32 count);
    static s32 CursorRepeatB(s32 player, s32* cursor, s32 count);
    static s32 CursorRepeatC(s32 player, s32* cursor, s32 count);
    // D: 2 when the cursor value grew, 1 when it shrank, 0 otherwise.
    static s32 CursorRepeatD(s32 player, s32* cursor, s32 count);

    // ---- system sounds: ids 1..11, round-robin over the slot's channels ----
    static void PlaySystemSound(s32 id, f32 value);
    static void PlayCursorSound() { PlaySystemSound(kSystemSoundCursor, 0.0f); }
    static void PlayCancelSound() { PlaySystemSound(kSystemSoundCancel, 0.0f); }
    static void PlayDecideSound() { PlaySystemSound(kSystemSoundDecide, 0.0f); }

    // ---- fades and application forwards ----
    static void FadeIn(s32 frames, cArgbColor color);
    static void FadeOut(s32 frames, cArgbColor color);
    static s32 IsFading();
    static void SetScreenMode(s32 mode);
    static void ResetFrameTimer();
    static f32 GetFrameTime();
    static void SetRunFlag(u8 run);
    // The 3D passes of the race and the battle call these around their camera set-up.
    static void BeginFrame() {}
    static void EndFrame() {}

    // Sorts n keys ascending and carries the indices 0..n-1 along with them.
    static void SortByKey(f32* keys, u16* indices, s32 n);

    // ---- text (cp932) ----
    enum : s32 { kThousandsSize = 15, kTextScanLimit = 256, kInvertedTextSize = 1024, kDialogPathSize = 260 };
    // Decimal text with thousands commas ("-1,234,567") into out of `size` bytes (15 always do).
    static char* FormatThousands(char* out, s32 size, s32 value);
    static bool IsLeadByte(u8 c);
    // Bytes of the first characters of text (at most 256 characters, never past the terminator,
    // up to the byte limit when it is positive); the double-byte count when asked.
    static s32 CountTextBytes(const char* text, s32* doubleByteCount, s32 limit);
    // Ends the line at its first "//" or "\r\n" (within 256 positions).
    static void CutComment(char* line);
    // Removes the runs of tabs (only the first with firstRunOnly); the line ends at "\r\n".
    static void RemoveTabs(char* line, bool firstRunOnly);
    // source with every `find` replaced into out of `outSize` bytes; nothing for an empty source
    // or find. A result that does not fit is fatal.
    static void ReplaceText(const char* source, char* out, s32 outSize, const char* find, const char* replacement);

    // ---- inverted text files: each byte stored complemented ----
    static void InvertBytes(const u8* in, u8* out, s32 n);
    static size_t WriteInvertedText(const char* text, s32 n, std::FILE* stream);
    // Reads n bytes (at most 1024) and stores their text in out of `outSize` bytes.
    static void ReadInvertedText(char* out, s32 outSize, s32 n, std::FILE* stream);
    static void ReadInvertedTextFromReader(char* out, s32 outSize, s32 n, Engine::IFileReader* reader);

    // ---- file dialogs: out buffers of kDialogPathSize bytes; 1 on OK, 0 when cancelled ----
    static s32 OpenFileDialog(const char* filter, char* outPath, char* outName);
    static s32 SaveFileDialog(const char* filter, const char* defaultExt, char* outPath, s32* outFilterIndex);

private:
    static Engine::IPlayerInput* GetPlayerInput(s32 player);
    using RepeatOp = s32 (Engine::IPlayerInput::*)(s32, s32*, s32);
    // True when the engine moved the cursor (the cursor sound has then played).
    static bool MoveCursor(s32 player, s32* cursor, s32 count, RepeatOp repeat);
    static void StoreInvertedText(const u8* read, s32 got, char* out, s32 outSize);

    static CApplication* m_pApp;
    static Engine::ICore* m_pCore;
    static cVant_Mgr* m_pGameMgr;
    static Engine::Math::CRandom m_Random;
};
