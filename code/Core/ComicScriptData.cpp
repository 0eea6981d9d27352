/*
 * Holds a script's data in counted arrays and gives access to the entries by index, with a fatal
 * assertion for an index outside the count. In COMIC_DATA a Create call stores the count and makes
 * the array, and is refused once that array exists; COMIC_CMD and COMIC_CMD_LIST instead drop
 * their old contents on a new Create. Create comes first, then the setters, then the getters and
 * play calls. The arrays are owned through raw pointers until the destructor, while textures and
 * sounds pass through cResRequest::Loaded before use.
 */
#include "Core/ComicScriptData.h"

#include <cstring>
#include <new>

#include "Core/Assert.h"
#include "Core/cResRequest.h"
#include "ValueHelpers.h"

namespace {

const char kBadIndex[] = "既にパラメーターが異常です";
const char kNoNames[] = "ファイル名情報がありません";
const char kBadCommand[] = "設定番号が異常です";
const char kTwice[] = "既にデータがあります";

// Class elements get their default constructors, but f32 elements hold no defined value until
// written. The callers pass a u8 or test n > 0 first, because a negative n would turn into a huge
// size_t.
template <typename T>
T* NewComicArray(s32 n) {
    T* array = new (std::nothrow) T[size_t(n)];
    VANT_ASSERT(array != nullptr, "構築失敗");
    return array;
}

}  // namespace

void COMIC_CMD::Create(s16 code, u8 n) {
    Release();
    m_nCode = code;
    m_nOperandCount = n;
    if (n > 0) m_pOperands = NewComicArray<f32>(n);
}

// Fewer operands than Create made room for are accepted; the rest then stay unwritten.
// COMIC_CMD_LIST::SetCommand passes the same n to both calls, so there every operand is filled.
void COMIC_CMD::SetOperands(u8 n, const f32* operands) {
    VANT_ASSERT(n <= m_nOperandCount, "パラメーターが異常です");
    if (n > 0) std::memcpy(m_pOperands, operands, sizeof(f32) * n);
}

// Can be called again at no cost, since delete[] on null does nothing; Create and the destructor
// rely on that. The code stays, but with a count of 0 GetOperand refuses every k.
void COMIC_CMD::Release() {
    delete[] m_pOperands;
    m_pOperands = nullptr;
    m_nOperandCount = 0;
}

f32 COMIC_CMD::GetOperand(s32 k) const {
    VANT_ASSERT(k >= 0 && k < m_nOperandCount, "パラメーターが異常です");
    return m_pOperands[k];
}

// Operands are floats of any value a file holds: NaN and values beyond s32 get a fixed answer.
s32 COMIC_CMD::GetIntOperand(s32 k) const { return ClampToInt<s32>(GetOperand(k)); }

void COMIC_CMD_LIST::Create(s16 n) {
    Release();
    // A negative n is stored as it is: with -1 no index passes i < m_nCount and the loop in
    // CollectOperands never runs, so the null array is not touched.
    m_nCount = n;
    if (n > 0) m_pEntries = NewComicArray<COMIC_CMD>(n);
}

void COMIC_CMD_LIST::SetCommand(s32 i, s16 code, u8 n, const f32* operands) {
    VANT_ASSERT(m_pEntries != nullptr && i >= 0 && i < m_nCount, kBadCommand);
    // Create releases the entry's old operands first, so setting the same entry twice replaces it
    // without a leak.
    m_pEntries[i].Create(code, n);
    m_pEntries[i].SetOperands(n, operands);
}

const COMIC_CMD* COMIC_CMD_LIST::GetCommand(s32 i) const {
    VANT_ASSERT(m_pEntries != nullptr && i >= 0 && i < m_nCount, kBadCommand);
    return &m_pEntries[i];
}

// The caller sets *count before the first call, and several calls may fill one array. With *count
// = 2 and capacity = 4, two matches go to out[2] and out[3], and a third is fatal. A matching
// command without an operand k is fatal too, through GetOperand.
void COMIC_CMD_LIST::CollectOperands(s16 code, s8 k, s32* count, f32* out, s32 capacity) const {
    for (s32 i = 0; i < m_nCount; ++i) {
        const COMIC_CMD& command = m_pEntries[i];
        if (command.GetCode() != code) continue;
        VANT_ASSERT(*count < capacity, "オーバーロード");
        out[*count] = command.GetOperand(k);
        ++*count;
    }
}

void COMIC_CMD_LIST::Release() {
    delete[] m_pEntries;
    m_pEntries = nullptr;
    m_nCount = 0;
}

COMIC_DATA::~COMIC_DATA() {
    if (m_pCommands) {
        m_pCommands->Release();
        m_nCommandCount = 0;
    }
    // The pointer is tested beside the count because CreateTextures stores the count before the
    // array exists. Entries are released while their array is still there; the delete[] calls
    // follow below.
    for (s32 i = 0; m_pTextures && i < m_nTextureCount; ++i) m_pTextures[i].Release();
    m_nTextureCount = 0;
    for (s32 i = 0; m_pSounds && i < m_nSoundCount; ++i) m_pSounds[i].Release();
    m_nSoundCount = 0;
    for (s32 i = 0; m_pBgms && i < m_nBgmCount; ++i) m_pBgms[i].Release();
    m_nBgmCount = 0;
    m_nSpriteCount = 0;
    delete m_pCommands;
    delete[] m_pTextures;
    delete[] m_pSprites;
    delete[] m_pSounds;
    delete[] m_pBgms;
    m_pCommands = nullptr;
    m_pTextures = nullptr;
    m_pSprites = nullptr;
    m_pSounds = nullptr;
    m_pBgms = nullptr;
}

// Pictures ----------------------------------------------------------------------------------

void COMIC_DATA::CreateTextures(u8 n) {
    VANT_ASSERT(m_pTextures == nullptr, "既にデータが存在します");
    m_nTextureCount = n;
    // Unlike the other Create methods this one also allocates for n = 0. Such an array is not
    // null, so CheckTexture then fails on the index and not on the missing names.
    m_pTextures = NewComicArray<TEX_INFO>(n);
}

void COMIC_DATA::CheckTexture(s32 i) const {
    VANT_ASSERT(m_pTextures != nullptr, kNoNames);
    VANT_ASSERT(i >= 0 && i < m_nTextureCount, kBadIndex);
}

void COMIC_DATA::SetTextureName(s32 i, s32 length, const char* name) {
    CheckTexture(i);
    m_pTextures[i].SetName(length, name);
}

const char* COMIC_DATA::GetTextureName(s32 i) const {
    CheckTexture(i);
    return m_pTextures[i].m_pName;
}

// The address points into the array, which is made once and never moved, so it holds until this
// COMIC_DATA is destroyed. Whoever writes through it must be finished by then.
Engine::ITexture** COMIC_DATA::GetTextureSlot(s32 i) {
    CheckTexture(i);
    return &m_pTextures[i].m_pTexture;
}

Engine::ITexture* COMIC_DATA::GetTexture(s32 i) const {
    CheckTexture(i);
    return cResRequest::Loaded(m_pTextures[i].m_pTexture);
}

// Sprites -----------------------------------------------------------------------------------

void COMIC_DATA::CreateSprites(u8 n) {
    VANT_ASSERT(m_pSprites == nullptr, "既にアニメデータがあります");
    m_nSpriteCount = n;
    if (n > 0) m_pSprites = NewComicArray<SPRITE_INFO>(n);
}

// The texture index is stored without comparing it to m_nTextureCount, so pictures and sprites may
// be set in either order.
void COMIC_DATA::SetSprite(s32 i, u8 texture, f32 x, f32 y, f32 w, f32 h) {
    VANT_ASSERT(m_pSprites != nullptr, "スプライトデータがありません");
    VANT_ASSERT(i >= 0 && i < m_nSpriteCount, kBadIndex);
    m_pSprites[i].Set(texture, x, y, w, h);
}

// Goes through GetSprite for its index check.
u8 COMIC_DATA::GetSpriteTexture(s32 i) const { return GetSprite(i)->m_nTexture; }

const SPRITE_INFO* COMIC_DATA::GetSprite(s32 i) const {
    VANT_ASSERT(m_pSprites != nullptr && i >= 0 && i < m_nSpriteCount, kBadIndex);
    return &m_pSprites[i];
}

// Sound effects -----------------------------------------------------------------------------

void COMIC_DATA::CreateSoundEffects(u8 n) {
    VANT_ASSERT(m_pSounds == nullptr, kTwice);
    m_nSoundCount = n;
    if (n > 0) m_pSounds = NewComicArray<SE_INFO>(n);
}

void COMIC_DATA::CheckSound(s32 i) const {
    VANT_ASSERT(m_pSounds != nullptr, kNoNames);
    VANT_ASSERT(i >= 0 && i < m_nSoundCount, kBadIndex);
}

void COMIC_DATA::SetSoundEffectName(s32 i, s32 length, const char* name) {
    CheckSound(i);
    m_pSounds[i].SetName(length, name);
}

void COMIC_DATA::SetSoundEffectChannels(s32 i, u8 channels) {
    CheckSound(i);
    m_pSounds[i].SetChannels(channels);
}

const char* COMIC_DATA::GetSoundEffectName(s32 i) const {
    CheckSound(i);
    return m_pSounds[i].m_pName;
}

u8 COMIC_DATA::GetSoundEffectChannels(s32 i) const {
    CheckSound(i);
    return u8(m_pSounds[i].m_Channel.m_nCount);
}

SE_INFO* COMIC_DATA::GetSoundEffect(s32 i) {
    CheckSound(i);
    return &m_pSounds[i];
}

// Both checks come before the look at the sound, so a bad index or channel is fatal even while the
// sound is not loaded. With 2 channels, 0 and 1 pass. The callers must expect null.
Engine::ISoundEffect* COMIC_DATA::LoadedSound(s32 i, s32 channel) {
    CheckSound(i);
    // The engine made the sound with this many channels; another channel has no voice.
    VANT_ASSERT(channel >= 0 && channel < GetSoundEffectChannels(i), kBadIndex);
    return cResRequest::Loaded(m_pSounds[i].m_pSound);
}

void COMIC_DATA::PlaySE(s32 i, s32 channel, u8 flag) {
    if (Engine::ISoundEffect* sound = LoadedSound(i, channel)) sound->Play(channel, flag);
}

void COMIC_DATA::StopSE(s32 i, s32 channel) {
    if (Engine::ISoundEffect* sound = LoadedSound(i, channel)) sound->Stop(channel);
}

bool COMIC_DATA::IsSEDone(s32 i, s32 channel) {
    Engine::ISoundEffect* sound = LoadedSound(i, channel);
    return sound == nullptr || sound->IsPlaying(channel) == 0;
}

// Music -------------------------------------------------------------------------------------

void COMIC_DATA::CreateBgms(u8 n) {
    VANT_ASSERT(m_pBgms == nullptr, kTwice);
    m_nBgmCount = n;
    if (n == 0) return;
    m_pBgms = NewComicArray<cBgmPlayer>(n);
    // Every player is initialised here, before a name or loop can be set on it.
    for (s32 i = 0; i < n; ++i) m_pBgms[i].Init();
}

void COMIC_DATA::CheckBgm(s32 i) const {
    VANT_ASSERT(m_pBgms != nullptr, kNoNames);
    VANT_ASSERT(i >= 0 && i < m_nBgmCount, kBadIndex);
}

void COMIC_DATA::SetBgmName(s32 i, s32 length, const char* name) {
    CheckBgm(i);
    // A name can be set only once per player.
    VANT_ASSERT(m_pBgms[i].GetName() == nullptr, "既に設定されています");
    VANT_ASSERT(length >= 0 && length <= kAnimeNameMax, "ファイル名が長すぎます");
    // The zeroed buffer has one byte more than the longest name, so the copied bytes always end in
    // a terminator, even at length kAnimeNameMax.
    char text[kAnimeNameMax + 1] = {};
    std::memcpy(text, name, size_t(length));
    m_pBgms[i].SetName(text);
}

void COMIC_DATA::SetBgmLoop(s32 i, s32 a0, s32 b0, f32 a, f32 b) {
    CheckBgm(i);
    m_pBgms[i].SetLoop(a0, b0, a, b);
}

const char* COMIC_DATA::GetBgmName(s32 i) const {
    CheckBgm(i);
    return m_pBgms[i].GetName();
}

cBgmPlayer* COMIC_DATA::GetBgm(s32 i) {
    CheckBgm(i);
    return &m_pBgms[i];
}

// The fade follows the start in both cases. A volume of 0.5 calls PlayWith and fades to 0.5; a
// volume of 0 calls PlayAlt and fades to 0.
void COMIC_DATA::PlayBgm(s32 i, s32 value, f32 volume) {
    CheckBgm(i);
    if (volume > 0.0f) {
        m_pBgms[i].PlayWith(value);
    } else {
        m_pBgms[i].PlayAlt(value);
    }
    FadeBgm(i, volume, 1.0f);
}

void COMIC_DATA::FadeBgm(s32 i, f32 target, f32 time) {
    CheckBgm(i);
    m_pBgms[i].FadeTo(target, time);
}

// A time of 30 fades out over 30; 0 or a negative time takes the immediate Stop.
void COMIC_DATA::StopBgm(s32 i, f32 time) {
    CheckBgm(i);
    if (time > 0.0f) {
        m_pBgms[i].FadeOut(time);
    } else {
        m_pBgms[i].Stop();
    }
}

// Works without music as well: the pointer test ends the loop at once when no player was created.
void COMIC_DATA::UpdateBgm(f32 dt) {
    for (s32 i = 0; m_pBgms && i < m_nBgmCount; ++i) m_pBgms[i].Update(dt);
}

bool COMIC_DATA::IsBgmPlaying() {
    for (s32 i = 0; m_pBgms && i < m_nBgmCount; ++i) {
        if (m_pBgms[i].IsPlaying()) return true;
    }
    return false;
}

// Commands ----------------------------------------------------------------------------------

void COMIC_DATA::CreateCommands(s16 n) {
    VANT_ASSERT(m_pCommands == nullptr, kTwice);
    m_nCommandCount = n;
    // Without commands no list is made and m_pCommands stays null. SetCommand and GetCommand then
    // stop with the fatal error, while CollectOperands leaves *count as it was.
    if (n <= 0) return;
    m_pCommands = new (std::nothrow) COMIC_CMD_LIST;
    VANT_ASSERT(m_pCommands != nullptr, "構築失敗");
    m_pCommands->Create(n);
}

void COMIC_DATA::SetCommand(s32 i, s16 code, u8 n, const f32* operands) {
    VANT_ASSERT(m_pCommands != nullptr, kBadCommand);
    m_pCommands->SetCommand(i, code, n, operands);
}

const COMIC_CMD* COMIC_DATA::GetCommand(s32 i) const {
    VANT_ASSERT(m_pCommands != nullptr, kBadCommand);
    return m_pCommands->GetCommand(i);
}

void COMIC_DATA::CollectOperands(s16 code, s8 k, s32* count, f32* out, s32 capacity) const {
    if (m_pCommands) m_pCommands->CollectOperands(code, k, count, out, capacity);
}
