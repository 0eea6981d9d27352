#pragma once
// The data of one comic script as its runner holds it: the pictures, sprites, sound effects
// and music the script names (with the engine objects the resource loader fills in later), and
// its command list. The script reader fills a record once; the runner reads its commands and
// plays its sounds and music through it.
#include "Core/AnimeRecords.h"
#include "Core/cBgmPlayer.h"
#include "Engine/Engine.h"

// One command: its code and the operands it carries (p0 first).
class COMIC_CMD {
public:
    COMIC_CMD() = default;
    ~COMIC_CMD() { Release(); }
    COMIC_CMD(const COMIC_CMD&) = delete;
    COMIC_CMD& operator=(const COMIC_CMD&) = delete;

    // Stores the code and room for n operands (none for n = 0).
    void Create(s16 code, u8 n);
    void SetOperands(u8 n, const f32* operands);
    void Release();

    s16 GetCode() const { return m_nCode; }
    u8 GetOperandCount() const { return m_nOperandCount; }
    // Operand k as stored; k must lie below the count (fatal "パラメーターが異常です").
    f32 GetOperand(s32 k) const;
    // Operand k truncated toward zero.
    s32 GetIntOperand(s32 k) const;
    const f32* GetOperands() const { return m_pOperands; }

private:
    s16 m_nCode = -1;
    u8 m_nOperandCount = 0;
    f32* m_pOperands = nullptr;
};

class COMIC_CMD_LIST {
public:
    COMIC_CMD_LIST() = default;
    ~COMIC_CMD_LIST() { Release(); }
    COMIC_CMD_LIST(const COMIC_CMD_LIST&) = delete;
    COMIC_CMD_LIST& operator=(const COMIC_CMD_LIST&) = delete;

    // n entries, each without code and operands; nothing for n <= 0.
    void Create(s16 n);
    void SetCommand(s32 i, s16 code, u8 n, const f32* operands);
    // Entry i; outside the list the fatal error "設定番号が異常です".
    const COMIC_CMD* GetCommand(s32 i) const;
    s16 GetCount() const { return m_nCount; }
    // Operand k of every command of `code` in command order, appended at out[*count]; more
    // than `capacity` in all is the fatal error "オーバーロード".
    void CollectOperands(s16 code, s8 k, s32* count, f32* out, s32 capacity) const;
    void Release();

private:
    s16 m_nCount = 0;
    COMIC_CMD* m_pEntries = nullptr;
};

class COMIC_DATA {
public:
    COMIC_DATA() = default;
    ~COMIC_DATA();
    COMIC_DATA(const COMIC_DATA&) = delete;
    COMIC_DATA& operator=(const COMIC_DATA&) = delete;

    void SetNumber(s32 n) { m_nNumber = n; }
    s32 GetNumber() const { return m_nNumber; }
    void SetHeader(u8 header) { m_nHeader = header; }
    u8 GetHeader() const { return m_nHeader; }

    // Pictures of the script (folder "Vant/Comic").
    void CreateTextures(u8 n);
    u8 GetTextureCount() const { return m_nTextureCount; }
    void SetTextureName(s32 i, s32 length, const char* name);
    const char* GetTextureName(s32 i) const;
    // Where the loader writes the engine texture.
    Engine::ITexture** GetTextureSlot(s32 i);
    // The texture once the loader has written it; null until then.
    Engine::ITexture* GetTexture(s32 i) const;

    // Source rectangles on the pictures.
    void CreateSprites(u8 n);
    u8 GetSpriteCount() const { return m_nSpriteCount; }
    void SetSprite(s32 i, u8 texture, f32 x, f32 y, f32 w, f32 h);
    u8 GetSpriteTexture(s32 i) const;
    const SPRITE_INFO* GetSprite(s32 i) const;

    // Sound effects of the script (folder "Vant/Comic"), each with its channel count.
    void CreateSoundEffects(u8 n);
    u8 GetSoundEffectCount() const { return m_nSoundCount; }
    void SetSoundEffectName(s32 i, s32 length, const char* name);
    void SetSoundEffectChannels(s32 i, u8 channels);
    const char* GetSoundEffectName(s32 i) const;
    u8 GetSoundEffectChannels(s32 i) const;
    SE_INFO* GetSoundEffect(s32 i);
    // A sound the loader has not filled plays nothing and counts as done; a channel outside
    // the effect's channel count is the fatal error "既にパラメーターが異常です".
    void PlaySE(s32 i, s32 channel, u8 flag);
    void StopSE(s32 i, s32 channel);
    bool IsSEDone(s32 i, s32 channel);

    // Music of the script (folder "Vant/BGM"), one player per entry.
    void CreateBgms(u8 n);
    u8 GetBgmCount() const { return m_nBgmCount; }
    void SetBgmName(s32 i, s32 length, const char* name);
    // Play blocks {a0, a, -1.0} and {b0, b, -1.0}; the reader passes a0 = 1 and b0 = -1.
    void SetBgmLoop(s32 i, s32 a0, s32 b0, f32 a, f32 b);
    const char* GetBgmName(s32 i) const;
    cBgmPlayer* GetBgm(s32 i);
    // volume > 0: the stream's Play (value), else PlayAlt (value); then a fade to the volume
    // over one frame. Music the loader has not filled stays silent.
    void PlayBgm(s32 i, s32 value, f32 volume);
    void FadeBgm(s32 i, f32 target, f32 time);
    // time > 0: fade out over time, then stop; else stop at once.
    void StopBgm(s32 i, f32 time);
    void UpdateBgm(f32 dt);
    bool IsBgmPlaying();

    // The command list; none for a count of 0 or below.
    void CreateCommands(s16 n);
    s16 GetCommandCount() const { return m_nCommandCount; }
    const COMIC_CMD_LIST* GetCommandList() const { return m_pCommands; }
    void SetCommand(s32 i, s16 code, u8 n, const f32* operands);
    // Command i; without a list or outside it the fatal error "設定番号が異常です".
    const COMIC_CMD* GetCommand(s32 i) const;
    // COMIC_CMD_LIST::CollectOperands; nothing without a list.
    void CollectOperands(s16 code, s8 k, s32* count, f32* out, s32 capacity) const;

private:
    void CheckTexture(s32 i) const;
    void CheckSound(s32 i) const;
    void CheckBgm(s32 i) const;
    Engine::ISoundEffect* LoadedSound(s32 i, s32 channel);

    u8 m_nHeader = 0;
    s32 m_nNumber = -1;
    u8 m_nTextureCount = 0;
    TEX_INFO* m_pTextures = nullptr;
    u8 m_nSpriteCount = 0;
    SPRITE_INFO* m_pSprites = nullptr;
    u8 m_nSoundCount = 0;
    SE_INFO* m_pSounds = nullptr;
    u8 m_nBgmCount = 0;
    cBgmPlayer* m_pBgms = nullptr;
    s16 m_nCommandCount = 0;
    COMIC_CMD_LIST* m_pCommands = nullptr;
};
