// Colours, points, rectangles and the render setting as the engine receives them.
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/ValueTypes.h"

// Pins down the memory layout and conversions of the small value types. A colour built from red,
// green, blue and alpha must have the same four bytes as one built from a packed 0xAARRGGBB word,
// which on a little-endian machine puts blue first.
TEST(ValueTypes, ColourBytesSitBlueGreenRedAlphaAndMatchThePackedForm) {
    const cArgbColor fromBytes(0x11, 0x22, 0x33, 0x44);
    u8 memory[4];
    // Copying the object into a byte array checks the real order in memory, which the getters
    // would hide.
    std::memcpy(memory, &fromBytes, sizeof memory);
    EXPECT_EQ(memory[0], 0x33);
    EXPECT_EQ(memory[1], 0x22);
    EXPECT_EQ(memory[2], 0x11);
    EXPECT_EQ(memory[3], 0x44);

    const cArgbColor packed(0x44112233u);
    EXPECT_EQ(std::memcmp(&packed, &fromBytes, sizeof packed), 0);
    EXPECT_EQ(packed.GetARGB(), 0x44112233u);

    cArgbColor copy;
    copy = packed;
    EXPECT_TRUE(copy == fromBytes);
}

TEST(ValueTypes, IntegerRectangleAndPointConvertToFloat) {
    const Rect2D<s32> ints(-5, 7, 100, 0);
    const Rect2D<f32> floats(ints);
    EXPECT_EQ(floats, Rect2D<f32>(-5.0f, 7.0f, 100.0f, 0.0f));

    Rect2D<f32> set(1.0f, 2.0f, 3.0f, 4.0f);
    // All four values differ from the constructor's, so a field that Set missed would show.
    set.Set(-1.5f, 0.25f, 640.0f, 480.0f);
    EXPECT_EQ(set, Rect2D<f32>(-1.5f, 0.25f, 640.0f, 480.0f));

    EXPECT_EQ(cPointF::FromInt(cPointI(1280, -720)), cPointF(1280.0f, -720.0f));
}

TEST(ValueTypes, RenderSettingDefaultsAndSetters) {
    cRenderParam param;
    EXPECT_EQ(param.m_nMode, 1);
    EXPECT_EQ(param.m_Color.GetARGB(), 0u);
    EXPECT_EQ(param.m_nField2, 0);
    EXPECT_EQ(param.m_nField3, 0);

    // The start-up setting.
    param.SetKind(2);
    param.SetColor(cArgbColor(0x80, 0x80, 0x00, 0x00));
    param.SetField2(0);
    // The setter returns the object itself rather than a copy, so calls can be chained.
    cRenderParam& same = param.SetField3(0);
    EXPECT_EQ(&same, &param);
    EXPECT_EQ(param.m_nMode, 2);
    EXPECT_EQ(param.m_Color.GetARGB(), 0x00808000u);
}
