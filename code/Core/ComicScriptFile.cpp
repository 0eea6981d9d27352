#include "Core/ComicScriptFile.h"

#include <cstdio>
#include <cstring>

#include "Core/Assert.h"
#include "Core/ComicCodes.h"
#include "Core/cFileBytes.h"

namespace {

void ReadTextures(cFileBytes& bytes, COMIC_DATA* data) {
    const u8 count = bytes.ReadU8();
    data->CreateTextures(count);
    char name[cFileBytes::kNameBuffer];
    for (s32 i = 0; i < count; ++i) {
        const s32 length = bytes.ReadName(name);
        data->SetTextureName(i, length, name);
    }
}

void ReadSprites(cFileBytes& bytes, COMIC_DATA* data) {
    const u8 count = bytes.ReadU8();
    data->CreateSprites(count);
    for (s32 i = 0; i < count; ++i) {
        // The texture index is checked when an actor shows the sprite.
        const u8 texture = bytes.ReadU8();
        const f32 x = bytes.ReadF32();
        const f32 y = bytes.ReadF32();
        const f32 w = bytes.ReadF32();
        const f32 h = bytes.ReadF32();
        data->SetSprite(i, texture, x, y, w, h);
    }
}

void ReadSoundEffects(cFileBytes& bytes, COMIC_DATA* data) {
    const u8 count = bytes.ReadU8();
    data->CreateSoundEffects(count);
    char name[cFileBytes::kNameBuffer];
    for (s32 i = 0; i < count; ++i) {
        const s32 length = bytes.ReadName(name);
        data->SetSoundEffectName(i, length, name);
        data->SetSoundEffectChannels(i, bytes.ReadU8());
    }
}

void ReadMusic(cFileBytes& bytes, COMIC_DATA* data) {
    const u8 count = bytes.ReadU8();
    data->CreateBgms(count);
    char name[cFileBytes::kNameBuffer];
    for (s32 i = 0; i < count; ++i) {
        const s32 length = bytes.ReadName(name);
        data->SetBgmName(i, length, name);
        bytes.ReadS8();  // a flag nothing uses
        const f32 a = bytes.ReadF32();
        const f32 b = bytes.ReadF32();
        data->SetBgmLoop(i, 1, -1, a, b);
    }
}

void ReadCommands(cFileBytes& bytes, COMIC_DATA* data, cComicLoadSink* sink) {
    bytes.ReadU8();  // a byte nothing uses
    // A negative count is no count of commands: taken as none, the race would wait for ever for
    // a script that never runs.
    const s16 count = bytes.ReadS16();
    VANT_ASSERT(count >= 0, Assert::kReadError);
    data->CreateCommands(count);
    f32 operands[kComicMaxOperands];
    for (s32 i = 0; i < data->GetCommandCount(); ++i) {
        const s16 code = bytes.ReadS16();
        // Every cut-in start is counted for the cut-in list, whether the script runs it or not.
        if (code == ComicCode::CutIn) sink->CountCutIn();
        const u8 n = bytes.ReadU8();
        VANT_ASSERT(n <= kComicMaxOperands, "オーバーロード");
        // The runner reads a code's operands without looking at the count: a command that
        // carries fewer would have it read past them.
        VANT_ASSERT(n >= GetComicOperandCount(code), "引数の数が足りません");
        for (s32 k = 0; k < n; ++k) operands[k] = bytes.ReadF32();
        data->SetCommand(i, code, n, operands);
    }
}

// A reference on the file access for one read, given back however the read ends.
class cComicFilesRef {
public:
    explicit cComicFilesRef(Engine::IFileAccess* files) : m_pFiles(files) { m_pFiles->AddRef(); }
    ~cComicFilesRef() { m_pFiles->Release(); }
    cComicFilesRef(const cComicFilesRef&) = delete;
    cComicFilesRef& operator=(const cComicFilesRef&) = delete;

private:
    Engine::IFileAccess* m_pFiles;
};

}  // namespace

namespace ComicScriptFile {

cFileName::cFileName(s32 number) { std::snprintf(m_szText, sizeof m_szText, kFileFormat, number); }

void Load(Engine::IFileAccess* files, s32 runner, s32 number, COMIC_DATA* data, cComicLoadSink* sink) {
    const cComicFilesRef hold(files);
    files->SetCurrentFolder(kFolder);
    const cFileName fileName(number);
    const Assert::cReadingFile reading(kFolder, fileName.m_szText);
    Engine::IFileReader* file = files->OpenFile(fileName.m_szText);
    VANT_ASSERT_FILE(file != nullptr, kFolder, fileName.m_szText);
    cFileBytes bytes;
    bytes.Load(file, fileName.m_szText);
    file->Release();
    Read(bytes, runner, number, data, sink);
}

void Read(cFileBytes& bytes, s32 runner, s32 number, COMIC_DATA* data, cComicLoadSink* sink) {
    char signature[kSignatureSize] = {};
    bytes.ReadBytes(signature, kSignatureSize);
    if (std::memcmp(signature, kSignature, kSignatureSize) != 0) {
        char message[128];
        std::snprintf(message, sizeof message, "%d %d %s 読み込めません", runner, number, bytes.GetName());
        VANT_FATAL(message);
    }
    data->SetNumber(number);
    data->SetHeader(bytes.ReadU8());
    ReadTextures(bytes, data);
    ReadSprites(bytes, data);
    ReadSoundEffects(bytes, data);
    ReadMusic(bytes, data);
    ReadCommands(bytes, data, sink);
}

}  // namespace ComicScriptFile
