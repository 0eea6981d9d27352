/*
 * Parses a binary anime file into owned tables and hands out checked access to them. Load reads
 * the whole file, and LoadFromMemory sends one reader through the Read functions in file order;
 * these call the Alloc and Set methods, which size a table before its entries are filled.
 * RequestResources can follow once the names and channel counts are in place. Indices from the
 * file or a caller are tested where they are used, and a bad one ends in an assertion rather than
 * an error result.
 */
#include "Core/cAnimeData.h"

#include <cstring>
#include <new>
#include <vector>

#include "Core/AnimeOpcodes.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/cResRequest.h"

namespace {

constexpr u8 kAnimeVersion = 1;

// Walks the bytes of a file. A read past the end is fatal instead of inventing data.
class cAnimeReader {
public:
    // Keeps only a pointer to the bytes, so they must outlive the reader.
    cAnimeReader(const u8* data, u32 size) : m_pData(data), m_nSize(size), m_nPos(0) {}

    void Bytes(void* out, u32 n) {
        // The position never passes the size, so this subtraction cannot wrap; testing m_nPos + n
        // instead could overflow for a large n.
        VANT_ASSERT(n <= m_nSize - m_nPos, "アニメデータが途中で切れています");
        // Zero bytes are skipped because the data pointer may be null for an empty file.
        if (n > 0) std::memcpy(out, m_pData + m_nPos, n);
        m_nPos += n;
    }
    u8 U8() {
        u8 v;
        Bytes(&v, 1);
        return v;
    }
    s16 S16() {
        u8 b[2];
        Bytes(b, 2);
        // Low byte first. The sum goes through u16 so that the top bit becomes the sign: FF FF
        // gives 65535 and then -1.
        return s16(u16(b[0] | (b[1] << 8)));
    }
    f32 F32() {
        u8 b[4];
        Bytes(b, 4);
        // Building the bits by shifts makes the result independent of the machine's byte order,
        // and the memcpy reinterprets them without an aliasing cast: 00 00 80 3F gives 1.0.
        const u32 bits = u32(b[0]) | (u32(b[1]) << 8) | (u32(b[2]) << 16) | (u32(b[3]) << 24);
        f32 v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    // A name of at most 63 bytes into a zero-filled 64-byte buffer; returns its length.
    s32 Name(char (&buffer)[kAnimeNameMax + 1]) {
        std::memset(buffer, 0, sizeof(buffer));
        const s32 length = U8();
        // Tested before the copy, since the length byte can say up to 255. The limit leaves at
        // least one zero behind the name as its terminator.
        VANT_ASSERT(length <= kAnimeNameMax, "ファイル名が長すぎます");
        Bytes(buffer, u32(length));
        return length;
    }

private:
    const u8* m_pData;
    u32 m_nSize;
    u32 m_nPos;
};

void ReadTextures(cAnimeReader& in, cAnimeData& data) {
    const s32 n = in.U8();
    // An empty section is just its count byte. The table then stays null with a count of 0, which
    // the index checks of the accessors refuse.
    if (n == 0) return;
    data.AllocTextures(n);
    char name[kAnimeNameMax + 1];
    for (s32 i = 0; i < n; ++i) {
        const s32 length = in.Name(name);
        data.SetTexture(i, length, name);
    }
}

void ReadSprites(cAnimeReader& in, cAnimeData& data) {
    const s32 n = in.U8();
    if (n == 0) return;
    data.AllocSprites(n);
    for (s32 i = 0; i < n; ++i) {
        // Each field goes into a local first because the order in which function arguments are
        // evaluated is not fixed; reads placed directly in the call could take the bytes in the
        // wrong order. One sprite is 17 bytes, a texture index and four floats.
        const u8 texture = in.U8();
        const f32 x = in.F32();
        const f32 y = in.F32();
        const f32 w = in.F32();
        const f32 h = in.F32();
        data.SetSprite(i, texture, x, y, w, h);
    }
}

void ReadModels(cAnimeReader& in, cAnimeData& data) {
    const s32 n = in.U8();
    if (n == 0) return;
    data.AllocModels(n);
    char name[kAnimeNameMax + 1];
    for (s32 i = 0; i < n; ++i) {
        const s32 length = in.Name(name);
        data.SetModel(i, length, name);
    }
}

void ReadSounds(cAnimeReader& in, cAnimeData& data) {
    const s32 n = in.U8();
    if (n == 0) return;
    data.AllocSounds(n);
    char name[kAnimeNameMax + 1];
    for (s32 i = 0; i < n; ++i) {
        const s32 length = in.Name(name);
        data.SetSound(i, length, name);
        // The channel byte follows the name in the file, so it is read after it. RequestResources
        // later passes the entry's channel count on with the load request.
        data.GetSound(i)->SetChannels(in.U8());
    }
}

// Reads one command: frame, opcode, argument count, then the arguments. The slot i, j, k must
// already exist, which ReadAnimes ensures by calling SetAnime and SetPattern first.
void ReadCommand(cAnimeReader& in, cAnimeData& data, s32 i, s32 j, s32 k) {
    f32 args[kAnimeArgMax] = {};
    char str[kAnimeNameMax + 1] = {};
    s32 strLength = 0;
    const s16 frame = in.S16();
    const s16 opcode = in.S16();
    const s32 argCount = in.U8();
    // Keeps the loop below inside args, as the count byte could be as high as 255.
    VANT_ASSERT(argCount <= kAnimeArgMax, "引数の数が多すぎます");
    // Every handler reads a fixed number of floats: a command that carries fewer is refused here.
    VANT_ASSERT(argCount >= GetAnimeCommandArgCount(opcode), "引数の数が足りません");
    for (s32 a = 0; a < argCount; ++a) {
        // For this opcode the second argument is a length byte and text instead of a float. It
        // still counts as one argument, so with a count of 3 the file holds a float, the text and
        // another float, and args[1] stays 0.
        if (opcode == kAnimeOpMeshName && a == 1) {
            // Read as signed, so a byte of 128 or more turns negative (200 becomes -56) and fails
            // the lower bound.
            strLength = s8(in.U8());
            VANT_ASSERT(strLength >= 0 && strLength <= kAnimeNameMax, "文字列の長さが異常です");
            std::memset(str, 0, sizeof(str));
            in.Bytes(str, u32(strLength));
        } else {
            args[a] = in.F32();
        }
    }
    // An empty text, or a count too small to reach it, is stored as a plain command without a
    // string.
    if (opcode == kAnimeOpMeshName && strLength > 0) {
        data.SetCommand(i, j, k, frame, opcode, argCount, args, strLength, str);
    } else {
        data.SetCommand(i, j, k, frame, opcode, argCount, args);
    }
}

void ReadAnimes(cAnimeReader& in, cAnimeData& data) {
    const s32 n = in.U8();
    if (n == 0) return;
    data.AllocAnimes(n);
    for (s32 i = 0; i < n; ++i) {
        // The counts come ahead of what they count, so each level can be allocated just before its
        // entries are read: the patterns here, the commands in SetPattern.
        const s32 patterns = in.U8();
        data.SetAnime(i, patterns);
        for (s32 j = 0; j < patterns; ++j) {
            const s16 length = in.S16();
            // The following position is stored as it stands, since it may name an anime that has
            // not been read yet. GetAnime tests it when it is used.
            const s16 nextAnime = in.S16();
            const s16 nextPattern = in.S16();
            const s32 commands = in.U8();
            data.SetPattern(i, j, length, nextAnime, nextPattern, commands);
            for (s32 k = 0; k < commands; ++k) ReadCommand(in, data, i, j, k);
        }
    }
}

// Reads a whole file into memory; the reader is released before the bytes are parsed.
std::vector<u8> ReadWholeFile(Engine::IFileReader* reader) {
    std::vector<u8> bytes(reader->GetSize());
    const u32 got = bytes.empty() ? 0 : reader->Read(bytes.data(), u32(bytes.size()));
    bytes.resize(got);
    reader->Release();
    return bytes;
}

}  // namespace

cAnimeData::cAnimeData()
    : m_nTextureCount(0), m_nSpriteCount(0), m_nModelCount(0), m_nSoundCount(0), m_nAnimeCount(0),
      m_pTextures(nullptr), m_pSprites(nullptr), m_pModels(nullptr), m_pSounds(nullptr), m_pAnimes(nullptr) {}

cAnimeData::~cAnimeData() { Release(); }

void cAnimeData::Load(Engine::IFileAccess* fileAccess, const char* folder, const char* file) {
    // The current folder belongs to the calling thread, so the loader thread's own
    // folder-and-open steps cannot interleave with these.
    fileAccess->SetCurrentFolder(folder);
    const Assert::cReadingFile reading(folder, file);
    Engine::IFileReader* reader = fileAccess->OpenFile(file);
    VANT_ASSERT_FILE(reader != nullptr, folder, file);
    // Asked for now because ReadWholeFile releases the reader.
    const u32 size = reader->GetSize();
    const std::vector<u8> bytes = ReadWholeFile(reader);
    // A damaged pack entry hands over fewer bytes than it holds: the stop names the file.
    VANT_ASSERT_FILE(bytes.size() == size, folder, file);
    LoadFromMemory(bytes.data(), u32(bytes.size()));
}

// The sections have no tags or offsets, so these calls must keep the order of the file; each one
// starts where the one before it stopped. A second load needs a Release first, as AllocTable
// refuses a table that is already there.
void cAnimeData::LoadFromMemory(const u8* data, u32 size) {
    cAnimeReader in(data, size);
    VANT_ASSERT(in.U8() == kAnimeVersion, "バージョンが異なります");
    ReadTextures(in, *this);
    ReadSprites(in, *this);
    ReadModels(in, *this);
    ReadSounds(in, *this);
    ReadAnimes(in, *this);
}

// Each request gets the address of a field inside a table, to be filled when the resource arrives.
// The tables therefore have to stay in place until the loader has dealt with the requests. A
// folder is required even when its table is empty, because the checks stand outside the loops.
void cAnimeData::RequestResources(CResourceManager* loader, const char* imageFolder, const char* modelFolder,
                                  const char* soundFolder) {
    cRenderParam param;
    param.SetKind(1);
    param.SetColor(cArgbColor(0u));
    param.SetField2(0);
    param.SetField3(0);
    VANT_ASSERT(imageFolder != nullptr, "パスがありません");
    for (s32 i = 0; i < m_nTextureCount; ++i) {
        loader->Push(new cResRequest(imageFolder, m_pTextures[i].m_pName, param, &m_pTextures[i].m_pTexture));
    }
    VANT_ASSERT(modelFolder != nullptr, "パスがありません");
    for (s32 i = 0; i < m_nModelCount; ++i) {
        loader->Push(new cResRequest(modelFolder, m_pModels[i].m_pName, param, &m_pModels[i].m_pModel));
    }
    VANT_ASSERT(soundFolder != nullptr, "パスがありません");
    for (s32 i = 0; i < m_nSoundCount; ++i) {
        SE_INFO& se = m_pSounds[i];
        // Sounds use a different request form, with the channel count in place of the render
        // parameters.
        loader->Push(new cResRequest(soundFolder, se.m_pName, &se.m_pSound, se.m_Channel.m_nCount));
    }
}

// Resets pointers and counts together, so the object can be loaded again and a further call, such
// as the destructor's, finds nothing to delete.
void cAnimeData::Release() {
    delete[] m_pAnimes;
    m_pAnimes = nullptr;
    m_nAnimeCount = 0;
    delete[] m_pSounds;
    m_pSounds = nullptr;
    m_nSoundCount = 0;
    delete[] m_pModels;
    m_pModels = nullptr;
    m_nModelCount = 0;
    delete[] m_pSprites;
    m_pSprites = nullptr;
    m_nSpriteCount = 0;
    delete[] m_pTextures;
    m_pTextures = nullptr;
    m_nTextureCount = 0;
}

// ---- play-position accessors ----

const ANIME_INFO* cAnimeData::GetAnime(ANIME_POS pos) const {
    VANT_ASSERT(pos.IsValid() && pos.m_nAnime < m_nAnimeCount, "パラメーターが異常です");
    const ANIME_INFO* anime = &m_pAnimes[pos.m_nAnime];
    VANT_ASSERT(pos.m_nPattern < anime->m_nPatternCount, "パラメーターが異常です");
    return anime;
}

const ANIME_PTN& cAnimeData::GetPattern(ANIME_POS pos) const { return GetAnime(pos)->m_pPatterns[pos.m_nPattern]; }

f32 cAnimeData::GetPatternLength(ANIME_POS pos) const { return f32(GetPattern(pos).m_nLength); }

// Only the position passed in is checked. The result comes straight from the file and is tested
// when it is handed to another accessor.
ANIME_POS cAnimeData::GetNextPosition(ANIME_POS pos) const {
    const ANIME_PTN& p = GetPattern(pos);
    return ANIME_POS(p.m_nNextAnime, p.m_nNextPattern);
}

s32 cAnimeData::GetCommandCount(ANIME_POS pos) const { return GetPattern(pos).m_nCommandCount; }

// A pattern without commands refuses every k, so loops have to be bounded by GetCommandCount.
const ANIME_CMD* cAnimeData::GetCommand(ANIME_POS pos, s32 k) const {
    const ANIME_PTN& p = GetPattern(pos);
    VANT_ASSERT(k >= 0 && k < p.m_nCommandCount, "設定番号が異常です");
    return &p.m_pCommands[k];
}

// ---- element accessors ----

const char* cAnimeData::GetTextureName(s32 i) const {
    // The range test also covers a table that was never allocated, since its count is 0.
    VANT_ASSERT(i >= 0 && i < m_nTextureCount, "パラメーターが異常です");
    return m_pTextures[i].m_pName;
}
const char* cAnimeData::GetModelName(s32 i) const {
    VANT_ASSERT(i >= 0 && i < m_nModelCount, "パラメーターが異常です");
    return m_pModels[i].m_pName;
}
const char* cAnimeData::GetSoundName(s32 i) const {
    VANT_ASSERT(i >= 0 && i < m_nSoundCount, "パラメーターが異常です");
    return m_pSounds[i].m_pName;
}
// Gives the address of the texture pointer, not the texture, so a caller can also write it. It is
// valid only while the texture table exists.
Engine::ITexture** cAnimeData::GetTextureSlot(s32 i) {
    VANT_ASSERT(i >= 0 && i < m_nTextureCount, "パラメーターが異常です");
    return &m_pTextures[i].m_pTexture;
}
SPRITE_INFO* cAnimeData::GetSprite(s32 i) {
    VANT_ASSERT(i >= 0 && i < m_nSpriteCount, "パラメーターが異常です");
    return &m_pSprites[i];
}
MODEL_INFO* cAnimeData::GetModel(s32 i) {
    VANT_ASSERT(i >= 0 && i < m_nModelCount, "パラメーターが異常です");
    return &m_pModels[i];
}
SE_INFO* cAnimeData::GetSound(s32 i) {
    VANT_ASSERT(i >= 0 && i < m_nSoundCount, "パラメーターが異常です");
    return &m_pSounds[i];
}

// ---- table setters ----

namespace {

// Shared by the five tables. The count is kept in a byte, so n must not exceed 255: 300 would be
// stored as 44. The reader keeps to this because it takes n from a single byte.
template <typename T>
void AllocTable(T*& table, u8& count, s32 n, const char* existsMessage, const char* failMessage) {
    VANT_ASSERT(table == nullptr, existsMessage);
    count = u8(n);
    if (n <= 0) return;
    // The nothrow form returns null on failure, so the assertion can report it; a plain new would
    // throw past it.
    table = new (std::nothrow) T[size_t(n)];
    VANT_ASSERT(table != nullptr, failMessage);
}

}  // namespace

void cAnimeData::AllocTextures(s32 n) { AllocTable(m_pTextures, m_nTextureCount, n, "既にアニメデータがあります", "構築失敗"); }
void cAnimeData::AllocSprites(s32 n) { AllocTable(m_pSprites, m_nSpriteCount, n, "既にアニメデータがあります", "構築失敗"); }
void cAnimeData::AllocModels(s32 n) { AllocTable(m_pModels, m_nModelCount, n, "既にデータがあります", "構築失敗"); }
void cAnimeData::AllocSounds(s32 n) { AllocTable(m_pSounds, m_nSoundCount, n, "既にデータがあります", "構築失敗"); }
void cAnimeData::AllocAnimes(s32 n) { AllocTable(m_pAnimes, m_nAnimeCount, n, "既にアニメデータがあります", "構築失敗"); }

void cAnimeData::SetTexture(s32 i, s32 length, const char* name) {
    // Tells a missing table from a bad index: the setter was called before its Alloc method, or
    // with an i outside the count given there.
    VANT_ASSERT(m_pTextures != nullptr, "ファイル名情報がありません");
    VANT_ASSERT(i >= 0 && i < m_nTextureCount, "既にパラメーターが異常です");
    m_pTextures[i].SetName(length, name);
}

void cAnimeData::SetSprite(s32 i, u8 texture, f32 x, f32 y, f32 w, f32 h) {
    VANT_ASSERT(m_pSprites != nullptr, "スプライトデータがありません");
    VANT_ASSERT(i >= 0 && i < m_nSpriteCount, "既にパラメーターが異常です");
    m_pSprites[i].Set(texture, x, y, w, h);
}

void cAnimeData::SetModel(s32 i, s32 length, const char* name) {
    VANT_ASSERT(m_pModels != nullptr, "ファイル名情報がありません");
    VANT_ASSERT(i >= 0 && i < m_nModelCount, "既にパラメーターが異常です");
    m_pModels[i].SetName(length, name);
}

void cAnimeData::SetSound(s32 i, s32 length, const char* name) {
    VANT_ASSERT(m_pSounds != nullptr, "ファイル名情報がありません");
    VANT_ASSERT(i >= 0 && i < m_nSoundCount, "既にパラメーターが異常です");
    m_pSounds[i].SetName(length, name);
}

void cAnimeData::SetAnime(s32 i, s32 patternCount) {
    VANT_ASSERT(m_pAnimes != nullptr, "アニメデータがありません");
    VANT_ASSERT(i >= 0 && i < m_nAnimeCount, "既にパラメーターが異常です");
    ANIME_INFO& anime = m_pAnimes[i];
    // Drops the patterns of an earlier call for the same anime before the new table is stored.
    anime.Release();
    anime.m_nPatternCount = u8(patternCount);
    if (patternCount <= 0) return;
    anime.m_pPatterns = new (std::nothrow) ANIME_PTN[size_t(patternCount)];
    VANT_ASSERT(anime.m_pPatterns != nullptr, "パターンが作成できませんでした");
}

// Needs SetAnime for the same i first, since j is checked against the pattern count stored there.
// Earlier commands of the pattern are released before the new table is made.
void cAnimeData::SetPattern(s32 i, s32 j, s16 length, s16 nextAnime, s16 nextPattern, s32 commandCount) {
    VANT_ASSERT(m_pAnimes != nullptr, "アニメデータがありません");
    VANT_ASSERT(i >= 0 && i < m_nAnimeCount, "既にパラメーターが異常です");
    ANIME_INFO& anime = m_pAnimes[i];
    VANT_ASSERT(j >= 0 && j < anime.m_nPatternCount, "パラメーターが異常です");
    ANIME_PTN& p = anime.m_pPatterns[j];
    p.Release();
    p.m_nLength = length;
    p.m_nNextAnime = nextAnime;
    p.m_nNextPattern = nextPattern;
    p.m_nCommandCount = u8(commandCount);
    if (commandCount <= 0) return;
    p.m_pCommands = new (std::nothrow) ANIME_CMD[size_t(commandCount)];
    VANT_ASSERT(p.m_pCommands != nullptr, "コマンドが作成できませんでした");
}

// Finds the slot for both SetCommand forms. The checks go from the outer table inwards, so each
// index is tested before the entry it selects is touched.
ANIME_CMD& cAnimeData::CommandSlot(s32 i, s32 j, s32 k) {
    VANT_ASSERT(m_pAnimes != nullptr, "アニメデータがありません");
    VANT_ASSERT(i >= 0 && i < m_nAnimeCount, "既にパラメーターが異常です");
    ANIME_INFO& anime = m_pAnimes[i];
    VANT_ASSERT(j >= 0 && j < anime.m_nPatternCount, "パラメーターが異常です");
    ANIME_PTN& p = anime.m_pPatterns[j];
    VANT_ASSERT(k >= 0 && k < p.m_nCommandCount, "設定番号が異常です");
    return p.m_pCommands[k];
}

void cAnimeData::SetCommand(s32 i, s32 j, s32 k, s16 frame, s16 opcode, s32 argCount, const f32* args) {
    ANIME_CMD& cmd = CommandSlot(i, j, k);
    cmd.m_nFrame = frame;
    cmd.m_nOpcode = opcode;
    cmd.SetArgs(argCount, args);
}

// The form for a command with text. ReadCommand uses it only for a text of at least one byte, and
// args then holds 0 in the text's place.
void cAnimeData::SetCommand(s32 i, s32 j, s32 k, s16 frame, s16 opcode, s32 argCount, const f32* args,
                            s32 strLength, const char* str) {
    ANIME_CMD& cmd = CommandSlot(i, j, k);
    cmd.m_nFrame = frame;
    cmd.m_nOpcode = opcode;
    cmd.SetArgs(argCount, args, strLength, str);
}
