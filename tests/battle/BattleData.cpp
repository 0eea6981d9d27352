/*
 * Makes a complete but minimal set of battle files in memory and writes them below Vant_Data. The
 * helpers turn a picture, a font or a model into file bytes, while DefaultBattleAnime gives anime
 * descriptions that a caller can still alter before WriteBattleData encodes them. The two
 * functions are tied by names: the models named in the descriptions, Train.smf, Gun.smf and
 * Mole.smf, are the ones WriteBattleData writes, so a rename has to reach both.
 */
#include "BattleData.h"

#include <filesystem>
#include <fstream>

#include "AnimeWriter.h"
#include "FormationWriter.h"
#include "ModelBuilder.h"
#include "font/FontData.h"
#include "image/TgaWriter.h"

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& path, const std::vector<u8>& bytes) {
    // Creates missing parent folders, so files can be written in any order, and truncates, so a
    // second call in the same folder with other bones replaces the first set.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<u8> SmallPicture(u32 width, u32 height) {
    Engine::Image image;
    image.width = width;
    image.height = height;
    image.hasAlpha = true;
    // Four bytes of 255 per pixel give opaque white; 16 by 16 takes 1024 bytes.
    image.rgba.assign(size_t(width) * height * 4, 255);
    return Engine::EncodeTga(image, Engine::TgaKind::Rgba32, false);
}

// A font without glyphs: every character advances by its fallback width.
std::vector<u8> SmallFont() {
    Engine::FontData font;
    font.baseSize = 50;
    font.lineHeight = 50;
    font.ascent = 40;
    font.pageCount = 1;
    font.pageWidth = 8;
    font.pageHeight = 8;
    font.fallbackSingle = 25;
    font.fallbackDouble = 50;
    return Engine::WriteSff(font);
}

std::vector<u8> ModelWithBones(const std::vector<std::string>& bones) {
    ModelWriter::ModelBuilder model;
    const s32 root = model.AddBone("ROOT", -1);
    for (size_t i = 0; i < bones.size(); ++i) {
        // Spreads the bones along x, 4 apart, so no two coincide: the first lies at -10, the
        // second at -6.
        model.AddBone(bones[i], root, Engine::Math::Matrix::GetTranslation(f32(i) * 4.0f - 10.0f, 2.0f, 0.0f));
    }
    model.AddMesh("body", ModelWriter::MakeBox({-2, 0, -6}, {2, 3, 6}), root);
    std::string error;
    std::vector<u8> bytes = model.WriteGlb(error);
    return bytes;
}

anime::Command Cmd(int frame, int op, std::vector<float> args = {}) {
    anime::Command c;
    c.frame = frame;
    c.opcode = op;
    c.args = std::move(args);
    return c;
}

anime::Pattern Pattern(int length, int nextAnime, int nextPattern, std::vector<anime::Command> commands) {
    anime::Pattern p;
    p.length = length;
    p.nextAnime = nextAnime;
    p.nextPattern = nextPattern;
    p.commands = std::move(commands);
    return p;
}

// Idle in anime 0 pattern 0 with the model; an attack pattern that hits at frame 10 and ends at 20.
anime::AnimeFile ModelObject(const std::string& model) {
    anime::AnimeFile f;
    f.models = {model};
    f.animes.resize(1);
    f.animes[0].patterns = {Pattern(60, 0, 0, {Cmd(0, 12, {0})})};
    return f;
}

anime::Pattern AttackPattern() { return Pattern(30, 0, 0, {Cmd(10, 242), Cmd(20, 243)}); }

}  // namespace

BattleAnimeFiles DefaultBattleAnime() {
    BattleAnimeFiles files;
    files.body = ModelObject("Train.smf");
    files.body.animes.resize(2);
    files.body.animes[1].patterns = {Pattern(20, 0, 0, {})};  // hit: neither command
    // Loops over pointers so that the members of files are filled, not copies.
    for (anime::AnimeFile* weapon : {&files.mainWeapon, &files.subWeapon}) {
        *weapon = ModelObject("Gun.smf");
        weapon->animes.resize(2);
        weapon->animes[1].patterns = {AttackPattern()};
    }
    files.enemy = ModelObject("Mole.smf");
    files.enemy.animes.resize(3);
    // resize keeps pattern 0 and fills 1 to 3 with empty patterns; the enemy's attack then goes to
    // pattern 3 of anime 0, whereas the weapons carry theirs in anime 1.
    files.enemy.animes[0].patterns.resize(4, Pattern(60, 0, 0, {}));
    files.enemy.animes[0].patterns[0] = Pattern(60, 0, 0, {Cmd(0, 12, {0})});
    files.enemy.animes[0].patterns[3] = AttackPattern();
    files.enemy.animes[1].patterns = {Pattern(20, 0, 0, {})};   // hit: neither command
    // Names itself as successor (anime 2, pattern 0), while the hit pattern above leads back to
    // anime 0.
    files.enemy.animes[2].patterns = {Pattern(30, 2, 0, {})};   // defeat: neither command
    return files;
}

void WriteBattleData(const std::string& m_Root, const BattleAnimeFiles& files, const std::vector<std::string>& fieldBones,
                     const std::vector<std::string>& trainBones) {
    const fs::path data = fs::path(m_Root) / "Vant_Data";
    WriteBytes(data / "Font" / "RpgBtlFont.sff", SmallFont());
    WriteBytes(data / "Font" / "RpgBtlFont_0.tga", SmallPicture(8, 8));
    WriteBytes(data / "Vant" / "Img" / "syuchu00.tga", SmallPicture(16, 16));
    // The bone lists come from the caller so that a test can leave one out and check the message
    // for it.
    WriteBytes(data / "Vant" / "Model" / "Rpg_FIELD00.smf", ModelWithBones(fieldBones));
    WriteBytes(data / "Vant" / "Model" / "Train.smf", ModelWithBones(trainBones));
    WriteBytes(data / "Vant" / "Model" / "Gun.smf", ModelWithBones({"MUZZLE"}));
    WriteBytes(data / "Vant" / "Model" / "Mole.smf", ModelWithBones({"U_AGO_0"}));
    WriteBytes(data / "Vant" / "Rpg2000.bin", anime::WriteAnime(files.body));
    WriteBytes(data / "Vant" / "RailGun50.bin", anime::WriteAnime(files.mainWeapon));
    WriteBytes(data / "Vant" / "InukugiChain.bin", anime::WriteAnime(files.subWeapon));
    WriteBytes(data / "Vant" / "doromogura.bin", anime::WriteAnime(files.enemy));
    formation::Formation train;
    train.name = "2000";
    WriteBytes(data / "Vant" / "train_data.bin", formation::Encode({train}));
}
