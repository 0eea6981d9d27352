#pragma once
// One anime data file in memory: the names of the textures, models and sounds it uses (the
// engine objects arrive later from the resource loader), the sprite rectangles cut from those
// textures, and the animes - numbered lists of patterns, each a run of frames with timed
// commands. Loaded on the main thread with Load and RequestResources; read-only afterwards.
#include "Core/AnimeRecords.h"

class CResourceManager;

class cAnimeData {
public:
    cAnimeData();
    ~cAnimeData();
    cAnimeData(const cAnimeData&) = delete;
    cAnimeData& operator=(const cAnimeData&) = delete;

    // Reads `file` from `folder`; the tables must be empty. Bad data is fatal.
    void Load(Engine::IFileAccess* fileAccess, const char* folder, const char* file);
    // The same from bytes already in memory (the file reader hands its bytes here).
    void LoadFromMemory(const u8* data, u32 size);
    // One load request per texture, model and sound.
    void RequestResources(CResourceManager* loader, const char* imageFolder, const char* modelFolder,
                          const char* soundFolder);
    void Release();

    // Play-position accessors; a position outside the data is fatal.
    const ANIME_INFO* GetAnime(ANIME_POS pos) const;
    f32 GetPatternLength(ANIME_POS pos) const;
    ANIME_POS GetNextPosition(ANIME_POS pos) const;
    s32 GetCommandCount(ANIME_POS pos) const;
    const ANIME_CMD* GetCommand(ANIME_POS pos, s32 k) const;

    s32 GetTextureCount() const { return m_nTextureCount; }
    s32 GetSpriteCount() const { return m_nSpriteCount; }
    s32 GetModelCount() const { return m_nModelCount; }
    s32 GetSoundCount() const { return m_nSoundCount; }
    s32 GetAnimeCount() const { return m_nAnimeCount; }
    const char* GetTextureName(s32 i) const;
    const char* GetModelName(s32 i) const;
    const char* GetSoundName(s32 i) const;
    Engine::ITexture** GetTextureSlot(s32 i);
    SPRITE_INFO* GetSprite(s32 i);
    MODEL_INFO* GetModel(s32 i);
    SE_INFO* GetSound(s32 i);

    // Table setters used by the reader.
    void AllocTextures(s32 n);
    void AllocSprites(s32 n);
    void AllocModels(s32 n);
    void AllocSounds(s32 n);
    void AllocAnimes(s32 n);
    void SetTexture(s32 i, s32 length, const char* name);
    void SetSprite(s32 i, u8 texture, f32 x, f32 y, f32 w, f32 h);
    void SetModel(s32 i, s32 length, const char* name);
    void SetSound(s32 i, s32 length, const char* name);
    void SetAnime(s32 i, s32 patternCount);
    void SetPattern(s32 i, s32 j, s16 length, s16 nextAnime, s16 nextPattern, s32 commandCount);
    void SetCommand(s32 i, s32 j, s32 k, s16 frame, s16 opcode, s32 argCount, const f32* args);
    void SetCommand(s32 i, s32 j, s32 k, s16 frame, s16 opcode, s32 argCount, const f32* args, s32 strLength,
                    const char* str);

private:
    const ANIME_PTN& GetPattern(ANIME_POS pos) const;
    ANIME_CMD& CommandSlot(s32 i, s32 j, s32 k);

    u8 m_nTextureCount;
    u8 m_nSpriteCount;
    u8 m_nModelCount;
    u8 m_nSoundCount;
    u8 m_nAnimeCount;
    TEX_INFO* m_pTextures;
    SPRITE_INFO* m_pSprites;
    MODEL_INFO* m_pModels;
    SE_INFO* m_pSounds;
    ANIME_INFO* m_pAnimes;
};
