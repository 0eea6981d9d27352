#pragma once
// The records an anime data file is read into: play positions, the names of the textures,
// models and sounds it uses (with the engine objects the loader writes in later), sprite
// rectangles and the timed commands of the patterns. The game manager's tables and the comic
// scripts use the name records too.
#include "Core/RoundRobin.h"
#include "Engine/Engine.h"

// Play position: an anime and one of its patterns; (-1, -1) means none.
struct ANIME_POS {
    s16 m_nAnime;
    s16 m_nPattern;

    ANIME_POS() : m_nAnime(-1), m_nPattern(-1) {}
    ANIME_POS(s16 anime, s16 pattern) : m_nAnime(anime), m_nPattern(pattern) {}
    void Clear() { m_nAnime = -1; m_nPattern = -1; }
    bool IsValid() const { return m_nAnime >= 0 && m_nPattern >= 0; }
    bool operator==(const ANIME_POS& o) const { return m_nAnime == o.m_nAnime && m_nPattern == o.m_nPattern; }
    bool operator!=(const ANIME_POS& o) const { return !(*this == o); }
};

// Longest name a file may give (its reader's buffer holds 64 bytes with the terminator).
enum : s32 { kAnimeNameMax = 63 };

struct TEX_INFO {
    char* m_pName = nullptr;
    Engine::ITexture* m_pTexture = nullptr;

    ~TEX_INFO() { Release(); }
    void SetName(s32 length, const char* text);
    void Release();
};

struct SPRITE_INFO {
    u8 m_nTexture = 0;
    f32 m_fX = 0.0f, m_fY = 0.0f, m_fW = 0.0f, m_fH = 0.0f;

    void Set(u8 texture, f32 x, f32 y, f32 w, f32 h) {
        m_nTexture = texture;
        m_fX = x; m_fY = y; m_fW = w; m_fH = h;
    }
};

struct MODEL_INFO {
    char* m_pName = nullptr;
    Engine::IModelData* m_pModel = nullptr;

    ~MODEL_INFO() { Release(); }
    void SetName(s32 length, const char* text);
    void Release();
};

struct SE_INFO {
    char* m_pName = nullptr;
    Engine::ISoundEffect* m_pSound = nullptr;
    cRoundRobin m_Channel;

    ~SE_INFO() { Release(); }
    void SetName(s32 length, const char* text);
    void SetChannels(s32 count) { m_Channel.m_nCount = s8(count); m_Channel.m_nCurrent = 0; }
    void Release();
};

// One timed command of a pattern. Integer operands are stored as floats.
struct ANIME_CMD {
    s16 m_nFrame = 0;
    s16 m_nOpcode = 0;
    f32* m_pArgs = nullptr;
    u8 m_nStrLen = 0;
    char* m_pString = nullptr;

    ANIME_CMD() = default;
    ~ANIME_CMD() { Release(); }
    ANIME_CMD(const ANIME_CMD&) = delete;
    ANIME_CMD& operator=(const ANIME_CMD&) = delete;

    void SetArgs(s32 count, const f32* args);
    // The form of the mesh-name command: argument 1 is the string.
    void SetArgs(s32 count, const f32* args, s32 strLength, const char* str);
    void Release();

    f32 Arg(s32 i) const { return m_pArgs[i]; }
    s32 IntArg(s32 i) const { return s32(m_pArgs[i]); }
};

struct ANIME_PTN {
    s16 m_nLength = 0;
    s16 m_nNextAnime = -1;
    s16 m_nNextPattern = -1;
    u8 m_nCommandCount = 0;
    ANIME_CMD* m_pCommands = nullptr;

    ANIME_PTN() = default;
    ~ANIME_PTN() { Release(); }
    ANIME_PTN(const ANIME_PTN&) = delete;
    ANIME_PTN& operator=(const ANIME_PTN&) = delete;
    void Release();
};

struct ANIME_INFO {
    u8 m_nPatternCount = 0;
    ANIME_PTN* m_pPatterns = nullptr;

    ANIME_INFO() = default;
    ~ANIME_INFO() { Release(); }
    ANIME_INFO(const ANIME_INFO&) = delete;
    ANIME_INFO& operator=(const ANIME_INFO&) = delete;
    void Release();
};
