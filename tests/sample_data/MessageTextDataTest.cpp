// Every line of the message windows' texts fits its window: the font lays a line out as it is
// written and never wraps it, so a line wider than the window would run past its right edge and
// be cut there. Each cut-in file in the pack is laid out as the window lays it out (its tags
// taken by the window's own parser, the colour tags by the font) with the game's main font at
// its size, and every line must end inside the window, as far from its right edge as the text
// starts from its left; so must the top menu's and the battle's texts in theirs. Every cut-in's
// face, resting where the game places it by its kind, stands on the story window's top edge,
// and the speaker's name drawn in the window stays clear of it. The "Now Loading" text, drawn
// with the main font at its fixed place in the screen's bottom right corner, stays on the
// screen and clear of the loading disc above it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "Application.h"
#include "Core/cFVT.h"
#include "Core/cFontColorTag.h"
#include "Core/cMessageWindow.h"
#include "Engine/Headless.h"
#include "image/Image.h"
#include "PackPassword.h"
#include "PackedData.h"
#include "Platform/TextCodec.h"

namespace {

// The game's main font as start-up makes it.
constexpr const char* kMainFont = "Font.sff";
constexpr s32 kMainFontSize = 28;

// The text of a cut-in file as the game reads it: "VANT_FVT", face, kind, voice, length, text.
std::string CutInText(const std::vector<u8>& bytes) {
    constexpr size_t kTextAt = 15;
    if (bytes.size() < kTextAt || std::memcmp(bytes.data(), "VANT_FVT", 8) != 0) return "";
    const s16 length = s16(bytes[13] | bytes[14] << 8);
    if (length <= 0) return "";
    const size_t end = std::min(bytes.size(), kTextAt + size_t(length));
    std::string text(bytes.begin() + kTextAt, bytes.begin() + std::ptrdiff_t(end));
    return text.substr(0, text.find('\0'));
}

// The whole text as the window shows it once every segment is parsed: line breaks and pages as
// line feeds, waits taken out, colour tags left for the font.
std::vector<std::string> DisplayLines(const std::string& text) {
    std::vector<char> display(cFontColorTag::kSegmentLimit * 2, '\0');
    s32 position = 0, code = 0, value = 0;
    for (int segment = 0; segment < 256; ++segment) {
        code = cFontColorTag::kTagNone;
        position = cFontColorTag::ParseSegment(text.c_str(), display.data(), position, &code, &value);
        if (code == cFontColorTag::kTagNone || position >= s32(text.size())) break;
    }
    std::vector<std::string> lines;
    std::string all(display.data());
    for (size_t start = 0;;) {
        const size_t end = all.find('\n', start);
        lines.push_back(all.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// A box on the screen, right and bottom exclusive.
struct ScreenBox {
    f32 left = 0, top = 0, right = 0, bottom = 0;

    bool Meets(const ScreenBox& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    std::string Text() const {
        return "(" + std::to_string(s32(left)) + ", " + std::to_string(s32(top)) + ") to (" +
               std::to_string(s32(right)) + ", " + std::to_string(s32(bottom)) + ")";
    }
};

// `box` grown to take in `part` (or `part` when `box` is empty).
void TakeIn(std::optional<ScreenBox>& box, const ScreenBox& part) {
    if (!box) {
        box = part;
        return;
    }
    box->left = std::min(box->left, part.left);
    box->top = std::min(box->top, part.top);
    box->right = std::max(box->right, part.right);
    box->bottom = std::max(box->bottom, part.bottom);
}

// The box of the pixels of `image` that are not wholly transparent; empty when there are none.
std::optional<ScreenBox> VisibleBox(const Engine::Image& image) {
    std::optional<ScreenBox> box;
    for (u32 y = 0; y < image.height; ++y) {
        for (u32 x = 0; x < image.width; ++x) {
            if (image.rgba[(size_t(y) * image.width + x) * 4 + 3] != 0) {
                TakeIn(box, ScreenBox{f32(x), f32(y), f32(x + 1), f32(y + 1)});
            }
        }
    }
    return box;
}

// The box of the texels the glyphs of a recorded text cover (glyph and outline), on the screen.
std::optional<ScreenBox> InkBox(const Engine::DrawCall& text) {
    std::optional<ScreenBox> box;
    for (const Engine::DrawQuad& quad : text.quads) {
        Engine::Headless::TextureInfo page;
        if (!Engine::Headless::GetTextureInfo(const_cast<Engine::ITexture*>(quad.page), page)) continue;
        const size_t texelBytes = page.isAlphaOnly ? 1 : 4;
        const f32 scaleX = quad.dst.w / quad.src.w, scaleY = quad.dst.h / quad.src.h;
        for (s32 v = 0; v < s32(quad.src.h); ++v) {
            for (s32 u = 0; u < s32(quad.src.w); ++u) {
                const size_t at = size_t(s32(quad.src.y) + v) * size_t(page.width) + size_t(s32(quad.src.x) + u);
                if ((*page.pixels)[at * texelBytes + texelBytes - 1] == 0) continue;
                const f32 x = quad.dst.x + f32(u) * scaleX, y = quad.dst.y + f32(v) * scaleY;
                TakeIn(box, ScreenBox{x, y, x + scaleX, y + scaleY});
            }
        }
    }
    return box;
}

bool IsCutInFile(const std::string& path) {
    return path.rfind("Vant/Comic/", 0) == 0 && path.size() >= 4 && path.compare(path.size() - 4, 4, ".fvt") == 0;
}

class MessageTextDataTest : public PackedDataTest {
protected:
    void SetUp() override {
        PackedDataTest::SetUp();
        if (!PacksReady()) {
            return;
        }
        Engine::Headless::Options options;
        options.dataFolder = VANT_BIN_DIR;
        m_pCore = Engine::Headless::CreateCore(options);
        ASSERT_NE(m_pCore, nullptr);
        m_pFiles = m_pCore->CreateFileAccess();
        m_pCore->SetFileAccess(m_pFiles);
        ASSERT_TRUE(m_pFiles->MountPack(0, "Vant_Data", BuildPackPassword().c_str()));
        ASSERT_TRUE(m_pFiles->MountPack(0, "Vant_Rpg", BuildPackPassword().c_str()));
        m_pRenderer = m_pCore->CreateGraphicsDevice(0)->CreateRenderer(0, 1);
        ASSERT_NE(m_pRenderer, nullptr);
        m_pFiles->SetCurrentFolder("Font");
        m_pFont = m_pRenderer->CreateFont(kMainFont, "tga", 0x400, 1, 0x100);
        ASSERT_NE(m_pFont, nullptr);
        m_pFont->SetFontOption(1);
        m_pFont->SetSize(kMainFontSize);
    }
    void TearDown() override {
        if (m_pFont) m_pFont->Release();
        if (m_pRenderer) m_pRenderer->Release();
        if (m_pFiles) m_pFiles->Release();
        if (m_pCore) {
            m_pCore->CreateGraphicsDevice(0)->Dispose();
            m_pCore->Release();
        }
    }

    // Every line of `text` ends inside `window`, with the window's own text margin on the right.
    void ExpectLinesFit(const cMessageWindow& window, const std::string& text, const std::string& where) {
        const Rect2D<f32> box = window.GetBox();
        const cPointF offset = window.GetTextOffset();
        const f32 left = box.x + offset.x, right = box.x + box.w - offset.x;
        const std::vector<std::string> lines = DisplayLines(text);
        for (size_t i = 0; i < lines.size(); ++i) {
            f32 size[2] = {0, 0};
            m_pFont->MeasureTextRange(size, lines[i].c_str(), left, box.y + offset.y, -1);
            EXPECT_LE(size[0], right) << where << " line " << i + 1 << " \"" << Platform::Cp932ToUtf8(lines[i])
                                      << "\" is " << size[0] - left << " pixels wide; the window holds "
                                      << right - left << ": break it with <BR>";
        }
    }

    // Where the window's first text line is drawn: the ink of its glyphs at the window's text
    // position, as the window draws it with the main font.
    std::optional<ScreenBox> FirstLineInk(const cMessageWindow& window, const std::string& text) {
        const std::string line = DisplayLines(text).front();
        const Rect2D<f32> box = window.GetBox();
        const cPointF offset = window.GetTextOffset();
        m_pFont->Begin(0);
        m_pFont->DrawText(line.c_str(), box.x + offset.x, box.y + offset.y, cArgbColor(255, 255, 255, 255), -1);
        m_pFont->End();
        m_pFont->Render();
        const std::vector<Engine::DrawCall>& calls = Engine::Headless::GetPendingCalls(m_pRenderer);
        for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
            if (call->op == Engine::DrawOp::Text) return InkBox(*call);
        }
        return std::nullopt;
    }

    // Where the face of a cut-in of `kind` comes to rest: the game's own cut-in item started
    // with the face picture and stepped until its slide has ended.
    cPointF RestingPlace(const std::string& faceFile, u8 kind) {
        m_pFiles->SetCurrentFolder("Vant/Comic");
        cFVTItem item;
        *item.GetFaceSlot() = m_pRenderer->LoadTexture(faceFile.c_str());
        EXPECT_NE(item.GetFace(), nullptr) << faceFile;
        item.Setup(0, kind, -1, 0, nullptr);
        item.Start();
        for (int frame = 0; frame < 120 && !item.GetPosition().IsDone(); ++frame) item.Update(1.0f);
        return cPointF(item.GetPosition().GetX(), item.GetPosition().GetY());
    }

    Engine::ICore* m_pCore = nullptr;
    Engine::IFileAccess* m_pFiles = nullptr;
    Engine::IRenderer* m_pRenderer = nullptr;
    Engine::IBitmapFont* m_pFont = nullptr;
};

TEST_F(MessageTextDataTest, EveryCutInLineFitsTheStoryMessageWindow) {
    std::unique_ptr<cMessageWindow> window(cMessageWindow::CreateComicWindow(m_pFont, m_pRenderer));
    size_t texts = 0;
    for (const std::string& path : m_pData->Names("Vant_Data")) {
        if (!IsCutInFile(path)) continue;
        const std::string text = CutInText(m_pData->Read("Vant_Data", path).value_or(std::vector<u8>()));
        if (text.empty()) continue;
        ExpectLinesFit(*window, text, path);
        ++texts;
    }
    EXPECT_GT(texts, 10u) << "the story's and the opening's cut-ins";
}

TEST_F(MessageTextDataTest, EveryCutInFaceStandsOnTheStoryWindowClearOfTheSpeakersName) {
    // Each face is checked where it rests; the shaking kinds move it by -3 .. 2 pixels about that
    // place, under the name, which the window draws after the faces. Standing on the edge: the
    // face's lowest row at most this far above it.
    constexpr f32 kStandGap = 2;
    std::unique_ptr<cMessageWindow> window(cMessageWindow::CreateComicWindow(m_pFont, m_pRenderer));
    const Rect2D<f32> box = window->GetBox();
    size_t faces = 0;
    for (const std::string& path : m_pData->Names("Vant_Data")) {
        if (!IsCutInFile(path)) continue;
        SCOPED_TRACE(path);
        const std::vector<u8> bytes = m_pData->Read("Vant_Data", path).value_or(std::vector<u8>());
        ASSERT_GE(bytes.size(), 15u);
        const s16 face = s16(bytes[8] | bytes[9] << 8);
        const u8 kind = bytes[10];
        if (face < 0) continue;  // a cut-in without a face draws none
        char faceFile[16];
        std::snprintf(faceFile, sizeof faceFile, "FACE%03d.bmp", face);
        const std::vector<u8> faceBytes =
            m_pData->Read("Vant_Data", std::string("Vant/Comic/") + faceFile).value_or(std::vector<u8>());
        Engine::Image picture;
        std::string error;
        ASSERT_TRUE(Engine::DecodeImage(faceBytes, picture, error)) << faceFile << ": " << error;
        const std::optional<ScreenBox> visible = VisibleBox(picture);
        ASSERT_TRUE(visible.has_value()) << faceFile << " shows nothing";

        const cPointF rest = RestingPlace(faceFile, kind);
        const ScreenBox shown{rest.x + visible->left, rest.y + visible->top, rest.x + visible->right,
                              rest.y + visible->bottom};
        const std::string where = std::string(faceFile) + " of kind " + std::to_string(kind) + " rests at " +
                                  shown.Text() + "; the window's top edge is y " + std::to_string(s32(box.y));
        EXPECT_LE(shown.bottom, box.y) << where << ": its lowest row is " << shown.bottom - box.y
                                       << " pixels below the edge";
        EXPECT_GE(shown.bottom, box.y - kStandGap) << where << ": it floats above the window";
        EXPECT_GE(shown.left, box.x) << where;
        EXPECT_LE(shown.right, box.x + box.w) << where;

        const std::optional<ScreenBox> name = FirstLineInk(*window, CutInText(bytes));
        ASSERT_TRUE(name.has_value()) << "the cut-in names no speaker";
        EXPECT_FALSE(shown.Meets(*name)) << where << "; the name is drawn over it in " << name->Text();
        ++faces;
    }
    EXPECT_GE(faces, 11u) << "the story's cut-ins, each with a face";
}

TEST_F(MessageTextDataTest, TheMenuAndBattleMessagesFitTheirWindows) {
    // The top menu's descriptions, and the battle's longest messages as the battle writes them
    // with its names and a four-digit number, in the battle's own font at its size.
    std::unique_ptr<cMessageWindow> menu(cMessageWindow::CreateMenuWindow(m_pFont, m_pRenderer));
    ExpectLinesFit(*menu,
                   "ターン制のバトルを始めます。<BR>列車で<FC#255200000>敵</FC>と戦います。<BR>"
                   "勝っても負けてもこのメニューに戻ります。",
                   "the battle item");
    ExpectLinesFit(*menu,
                   "<FC#255000000>ゲーム</FC>を<FC#000200255>おわり</FC>ます。<BR>セーブは<FC#255200000>しません"
                   "</FC>。<BR>またあそんでね♪",
                   "the quit item");
    Engine::IBitmapFont* battleFont = m_pRenderer->CreateFont("RpgBtlFont.sff", "tga", 0x400, 1, 0x100);
    ASSERT_NE(battleFont, nullptr);
    battleFont->SetFontOption(1);
    battleFont->SetSize(50);
    std::swap(m_pFont, battleFont);
    std::unique_ptr<cMessageWindow> battle(cMessageWindow::CreateBattleWindow(m_pFont, m_pRenderer));
    for (const char* text :
         {"ドロモグラ<BR>があらわれた！", "２０００系は防御している…", "２０００系は逃走した…<WAIT060><BR>…逃走に失敗した！",
          "２０００系のこうげき！<BR>ドロモグラに9999のダメージ！<WAIT060><BR>ドロモグラをやっつけた！",
          "ドロモグラのこうげき！<BR>２０００系に9999のダメージ！<BR>２０００系は大ダメージを受けた！<WAIT060>",
          "撤退するハメになった…"}) {
        ExpectLinesFit(*battle, text, "a battle message");
    }
    battle.reset();
    std::swap(m_pFont, battleFont);
    battleFont->Release();
}

TEST_F(MessageTextDataTest, TheCheckRefusesALineTooWideForTheWindow) {
    // Twenty-two full-width characters are wider than the story window; broken in two they fit.
    std::unique_ptr<cMessageWindow> window(cMessageWindow::CreateComicWindow(m_pFont, m_pRenderer));
    const std::string wide = "あいうえおかきくけこさしすせそたちつてとなに";
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        ExpectLinesFit(*window, wide, "wide");
    }
    EXPECT_EQ(failures.size(), 1);
    ExpectLinesFit(*window, "あいうえおかきくけこさ<BR>しすせそ<FC#255000000>たちつ</FC>てとなに", "broken");
}

TEST_F(MessageTextDataTest, TheLoadingTextStaysOnTheScreenBelowTheTurningDisc) {
    // Where start-up draws the overlay: the disc picture in (1116, 580, 128, 128), turning about
    // its middle, and the text from (1050, 688).
    constexpr f32 kScreenWidth = 1280, kTextX = 1050, kTextY = 688;
    constexpr f32 kDiscY = 580, kDiscSize = 128;
    for (u32 frame = 0; frame < 30; frame += 10) {
        const char* text = CApplication::GetLoadingText(frame);
        f32 size[2] = {0, 0};
        m_pFont->MeasureTextRange(size, text, kTextX, kTextY, -1);
        EXPECT_LE(size[0], kScreenWidth) << "\"" << text << "\" runs off the screen";
    }
    // However it turns, the disc covers no more than the circle of its farthest visible texel.
    Engine::Image disc;
    std::string error;
    ASSERT_TRUE(Engine::DecodeImage(m_pData->Read("Vant_Data", "Texture/CD.tga").value_or(std::vector<u8>()), disc,
                                    error))
        << error;
    ASSERT_EQ(disc.width, u32(kDiscSize));
    f32 reach = 0;
    const f32 middle = kDiscSize * 0.5f;
    for (u32 y = 0; y < disc.height; ++y) {
        for (u32 x = 0; x < disc.width; ++x) {
            if (disc.rgba[(size_t(y) * disc.width + x) * 4 + 3] == 0) continue;
            const f32 dx = f32(x) + 0.5f - middle, dy = f32(y) + 0.5f - middle;
            reach = std::max(reach, std::sqrt(dx * dx + dy * dy) + 0.71f);
        }
    }
    EXPECT_GT(reach, 32.0f) << "a disc large enough to see";
    EXPECT_LE(kDiscY + middle + reach, kTextY) << "the disc reaches into the text's line";
}

}  // namespace
