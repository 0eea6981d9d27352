// The dialog demo's data in the packs: the sample layout reads with the game's layout reader and
// holds every kind of control inside its 800 × 600 window, and the chip sheet is 16 × 16 cells of
// 32 pixels that all look different, so a picked cell can be told from any other.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "Dlg/DlgLayoutFile.h"
#include "PackedData.h"
#include "image/Image.h"

namespace {

class DialogDataTest : public PackedDataTest {};

TEST_F(DialogDataTest, TheSampleLayoutHoldsEveryKindOfControlInsideItsWindow) {
    const std::optional<std::vector<u8>> bytes = m_pData->Read("Vant_Data", "Dlg/Sample.txt");
    ASSERT_TRUE(bytes.has_value());
    auto layout = std::make_unique<cDlgLayoutDesc>();
    cDlgLayoutError error{};
    ASSERT_TRUE(ParseDlgLayout(bytes->data(), bytes->size(), layout.get(), &error)) << "line " << error.line;
    EXPECT_NE(layout->caption[0], 0) << "a caption";
    EXPECT_LE(layout->width, 800.0f);
    EXPECT_LE(layout->height, 600.0f);
    std::set<s32> kinds;
    for (s32 i = 0; i < layout->controlCount; ++i) {
        const cDlgControlDesc& c = layout->controls[i];
        kinds.insert(c.kind);
        EXPECT_GE(c.x, 0.0f) << i;
        EXPECT_LE(c.x + (c.kind == kDlgTextLabel ? 0.0f : c.w), layout->width) << i;
        EXPECT_LE(c.y + (c.kind == kDlgTextLabel ? 0.0f : c.h), layout->height) << i;
    }
    EXPECT_EQ(kinds.size(), size_t(kDlgControlKinds));
}

TEST_F(DialogDataTest, TheChipSheetHas256CellsThatAllDiffer) {
    const std::optional<std::vector<u8>> bytes = m_pData->Read("Vant_Data", "Dlg/ChipSheet.tga");
    ASSERT_TRUE(bytes.has_value());
    Engine::Image sheet;
    std::string error;
    ASSERT_TRUE(Engine::DecodeImage(*bytes, sheet, error)) << error;
    ASSERT_EQ(sheet.width, 512u);
    ASSERT_EQ(sheet.height, 512u);
    std::set<std::vector<u8>> cells;
    for (u32 cell = 0; cell < 256; ++cell) {
        std::vector<u8> pixels;
        const u32 x0 = (cell % 16) * 32, y0 = (cell / 16) * 32;
        for (u32 y = 0; y < 32; ++y) {
            const u8* row = sheet.rgba.data() + (size_t(y0 + y) * sheet.width + x0) * 4;
            pixels.insert(pixels.end(), row, row + 32 * 4);
        }
        cells.insert(pixels);
    }
    EXPECT_EQ(cells.size(), 256u);
}

}  // namespace
