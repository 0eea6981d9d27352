/*
 * Builds small assets in memory and writes them to disk as one data folder. Helpers for commands
 * and patterns feed the anime builders, the format writers encode the results, and WriteSelectData
 * sends the bytes through WriteBytes. Texture and model names inside the encoded anime files have
 * to match the picture and model files written beside them, so a rename must be made in both
 * places. The voice files follow the voice table in the options, so table and sounds stay in step.
 */
#include "SelectData.h"

#include <filesystem>
#include <fstream>

#include "AnimeWriter.h"
#include "FormationWriter.h"
#include "ModelBuilder.h"
#include "font/FontData.h"
#include "image/BmpWriter.h"
#include "image/TgaWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLoop = 60;   // frames of a pattern that repeats itself
constexpr int kShort = 4;   // frames of an intro, outro or decided animation

// Makes missing parent folders first, so callers can write in any order; an existing file is
// replaced as a whole.
void WriteBytes(const fs::path& path, const std::vector<u8>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Engine::Image Picture(u32 width, u32 height) {
    Engine::Image image;
    image.width = width;
    image.height = height;
    image.hasAlpha = true;
    // All four channels get 200, an even, partly transparent grey. The cast widens the product
    // before it is multiplied out; 16 × 16 gives 1024 bytes.
    image.rgba.assign(size_t(width) * height * 4, 200);
    return image;
}

anime::Command Cmd(int frame, int op, std::vector<float> args = {}) {
    anime::Command c;
    c.frame = frame;
    c.opcode = op;
    c.args = std::move(args);
    return c;
}

// A pattern that shows sprite 0 and repeats itself.
anime::Pattern Looping(int anime, int pattern, std::vector<anime::Command> commands = {Cmd(0, 0, {0})}) {
    // Naming its own anime and pattern as the successor is what makes it repeat. LeadsTo names
    // another pair and lasts 4 frames instead of 60.
    return anime::Pattern{kLoop, anime, pattern, std::move(commands)};
}

// A short pattern that leads to (anime, pattern).
anime::Pattern LeadsTo(int anime, int pattern) { return anime::Pattern{kShort, anime, pattern, {Cmd(0, 0, {0})}}; }

// An anime of `count` patterns that each repeat themselves.
anime::Anime LoopingAnime(int anime, int count, std::vector<anime::Command> commands = {Cmd(0, 0, {0})}) {
    // The anime number must be the index the caller stores the result at, because the patterns
    // lead back to themselves by that number.
    anime::Anime a;
    for (int p = 0; p < count; ++p) a.patterns.push_back(Looping(anime, p, commands));
    return a;
}

// One 16 × 16 picture with one sprite cut from it.
anime::AnimeFile WithSprite(const std::string& texture) {
    anime::AnimeFile f;
    f.textures = {texture};
    // The sprite's 16 × 16 matches the size WriteSelectData gives these pictures.
    f.sprites = {anime::Sprite{0, 0, 0, 16, 16}};
    return f;
}

anime::AnimeFile SelectScene() {
    anime::AnimeFile f = WithSprite("sel.tga");
    f.animes = {LoopingAnime(0, 4)};
    return f;
}

anime::AnimeFile TitleMenu() {
    anime::AnimeFile f = WithSprite("menu.tga");
    f.animes = {LoopingAnime(0, 21)};
    return f;
}

// Cards 1..7 (or 1..3) with focus patterns 8/9 (or 4/5), then the decided animes whose patterns
// 0 and 1 lead to 2.
anime::AnimeFile SelectionRow(const std::string& texture, int cardAnimes, int cardPatterns) {
    anime::AnimeFile f = WithSprite(texture);
    for (int a = 0; a < cardAnimes; ++a) f.animes.push_back(LoopingAnime(a, cardPatterns));
    // The decided anime is appended after the cards, so its index equals their number: 2 for the
    // story row, 1 for the course row.
    const int result = cardAnimes;
    anime::Anime decided = LoopingAnime(result, 4);
    decided.patterns[0] = LeadsTo(result, 2);
    decided.patterns[1] = LeadsTo(result, 2);
    f.animes.push_back(decided);
    return f;
}

// The pictures of the character selection, to its contract: panels (animes 0, 1, 2, 5, 6, 7,
// 8) whose outro 13 leads to 14, portraits (anime 3) whose intros 2..11 lead to 1, cursors
// (anime 4) whose decided pattern 3 leads to 4.
anime::AnimeFile CharSel() {
    anime::AnimeFile f = WithSprite("charsel.tga");
    for (int a = 0; a <= 8; ++a) {
        // Fifteen patterns make 14 the last index, the one the panel outros lead to. Patterns not
        // replaced below keep looping, so a lead comes to rest on its target.
        anime::Anime anime = LoopingAnime(a, 15);
        if (a == 3) {
            for (int k = 2; k <= 11; ++k) anime.patterns[size_t(k)] = LeadsTo(3, 1);
        } else if (a == 4) {
            anime.patterns[3] = LeadsTo(4, 4);
        } else {
            anime.patterns[13] = LeadsTo(a, 14);
        }
        f.animes.push_back(anime);
    }
    return f;
}

// The preview stage: scenery and objects C, D, E in anime 0 and the two cars of every character
// in animes 1 and 2, all with the preview model.
anime::AnimeFile CharSel3D() {
    anime::AnimeFile f;
    f.models = {"SelCar.smf"};
    // Takes the place of the default command, which shows sprite 0; this file has no sprites.
    const std::vector<anime::Command> withModel = {Cmd(0, 12, {0})};
    f.animes = {LoopingAnime(0, 29, withModel), LoopingAnime(1, 11, withModel), LoopingAnime(2, 11, withModel)};
    return f;
}

anime::AnimeFile Scene3DObj() {
    anime::AnimeFile f;
    // The empty command list draws nothing and so needs no texture or model, yet anime 0, pattern
    // 0 exists and loops.
    f.animes = {LoopingAnime(0, 1, {})};
    return f;
}

std::vector<u8> CarModel() {
    ModelWriter::ModelBuilder model;
    // The parent -1 makes this the root bone, and the box hangs from it.
    const s32 root = model.AddBone("ROOT", -1);
    model.AddMesh("body", ModelWriter::MakeBox({-1, 0, -3}, {1, 2, 3}), root);
    std::string error;
    return model.WriteGlb(error);
}

// A font without glyphs: every character advances by its fallback width.
std::vector<u8> SmallFont() {
    Engine::FontData font;
    font.baseSize = 28;
    font.lineHeight = 28;
    font.ascent = 22;
    // The single 8 × 8 page must agree with the Font_0.tga that WriteSelectData writes.
    font.pageCount = 1;
    font.pageWidth = 8;
    font.pageHeight = 8;
    font.fallbackSingle = 14;
    font.fallbackDouble = 28;
    return Engine::WriteSff(font);
}

void PutU16(std::vector<u8>& b, u32 v) {
    // Low byte first, as wave files need; the casts drop bits above the sixteenth.
    b.push_back(u8(v));
    b.push_back(u8(v >> 8));
}

void PutWaveU32(std::vector<u8>& b, u32 v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// A quiet mono 16-bit wave of `frames` sixtieths of a second.
std::vector<u8> Voice(int frames) {
    // One frame is 735 samples. The default 6 frames give 4410 samples, or 8820 bytes of sound
    // after a 44-byte header.
    const u32 samples = u32(44100 * frames / 60);
    std::vector<u8> b;
    // Copies four characters of a tag and leaves out its terminating zero.
    for (const char* tag : {"RIFF"}) b.insert(b.end(), tag, tag + 4);
    // The RIFF size leaves out the first 8 bytes of the file: 36 more header bytes plus the
    // samples.
    PutWaveU32(b, 36 + samples * 2);
    for (const char* tag : {"WAVE", "fmt "}) b.insert(b.end(), tag, tag + 4);
    PutWaveU32(b, 16);
    // PCM format, then one channel; the rate, bytes per second, bytes per sample and bits follow
    // in the order the format fixes.
    PutU16(b, 1);
    PutU16(b, 1);
    PutWaveU32(b, 44100);
    PutWaveU32(b, 44100 * 2);
    PutU16(b, 2);
    PutU16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    PutWaveU32(b, samples * 2);
    // Zero is silence in signed 16-bit samples.
    b.resize(b.size() + samples * 2, 0);
    return b;
}

}  // namespace

// Character 4 is the one that borrows, from 5; the others get their own two numbers, for example
// 30 and 31 for character 3.
voicetable::Table DefaultVoiceTable() {
    voicetable::Table table;
    table.characters.resize(10);
    for (int c = 0; c < 10; ++c) {
        voicetable::Character& ch = table.characters[size_t(c)];
        if (c == 4) {
            ch.borrows = 5;
            // Leaves the borrower's own lists empty, so no sound file is written for it.
            continue;
        }
        ch.voices = {10 * c, 10 * c + 1};
        ch.decide = {0};
        ch.pairs.assign(10, {1});
    }
    return table;
}

void WriteSelectData(const std::string& root, const SelectDataOptions& options) {
    const fs::path data = fs::path(root) / "Vant_Data";
    const fs::path vant = data / "Vant";
    WriteBytes(vant / "SelectScene.bin", anime::WriteAnime(SelectScene()));
    WriteBytes(vant / "title_menu.bin", anime::WriteAnime(TitleMenu()));
    WriteBytes(vant / "StorySel.bin", anime::WriteAnime(SelectionRow("story.tga", 2, 10)));
    WriteBytes(vant / "CauseSel.bin", anime::WriteAnime(SelectionRow("course.tga", 1, 6)));
    WriteBytes(vant / "CharSel.bin", anime::WriteAnime(CharSel()));
    WriteBytes(vant / "CharSel3D.bin", anime::WriteAnime(CharSel3D()));
    WriteBytes(vant / "Scene3DObj.bin", anime::WriteAnime(Scene3DObj()));
    WriteBytes(vant / "Model" / "SelCar.smf", CarModel());
    for (const char* name : {"sel.tga", "menu.tga", "story.tga", "course.tga", "charsel.tga"}) {
        WriteBytes(vant / "Img" / name, Engine::EncodeTga(Picture(16, 16), Engine::TgaKind::Rgba32, false));
    }
    WriteBytes(vant / "Img" / "BG.bmp", Engine::EncodeBmp(Picture(16, 16)));
    WriteBytes(vant / "Img" / "PAD.bmp", Engine::EncodeBmp(Picture(800, 480)));
    WriteBytes(data / "Font" / "Font.sff", SmallFont());
    WriteBytes(data / "Font" / "Font_0.tga", Engine::EncodeTga(Picture(8, 8), Engine::TgaKind::Rgba32, false));

    WriteBytes(vant / "char_sel_vo_tbl.bin", voicetable::Encode(options.voices));
    for (const voicetable::Character& ch : options.voices.characters) {
        for (int number : ch.voices) {
            bool missing = false;
            // A missing number stays in the encoded table and loses just its file, which lets
            // tests meet a voice that is listed but absent.
            for (int m : options.missingVoices) missing = missing || m == number;
            if (missing) continue;
            char name[32];
            // Pads the number to four digits: 31 becomes SEL0031.wav.
            std::snprintf(name, sizeof name, "SEL%04d.wav", number);
            WriteBytes(vant / "SE" / name, Voice(options.voiceFrames));
        }
    }
    formation::Formation train;
    train.name = "2000";
    WriteBytes(vant / "train_data.bin", formation::Encode({train}));
}
