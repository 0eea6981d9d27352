// The faces of the story's cut-ins as the game loads them: 32-bit BMP pictures of 128 x 138 in
// "Vant/Comic", each a drawn 128 x 128 portrait with its face in the middle over 10 see-through
// rows, the three told apart at a glance by their colours. (Where a face stands against the
// message window is checked with the window, in MessageTextDataTest.)
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>

#include "PackedData.h"
#include "image/Image.h"

namespace {

constexpr const char* kFaces[] = {"Vant/Comic/FACE000.bmp", "Vant/Comic/FACE001.bmp", "Vant/Comic/FACE002.bmp"};

using Colour = std::array<double, 3>;

// The mean colour of the pixels (x, y) with x0 <= x < x1, y0 <= y < y1 for which `keep` holds.
template <typename Keep>
Colour MeanColour(const Engine::Image& image, u32 x0, u32 y0, u32 x1, u32 y1, Keep keep) {
    Colour sum{};
    double count = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) {
            if (!keep(x, y)) {
                continue;
            }
            const u8* p = &image.rgba[(size_t(y) * image.width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                sum[size_t(c)] += p[c];
            }
            ++count;
        }
    }
    for (double& c : sum) {
        c /= std::max(count, 1.0);
    }
    return sum;
}

double Distance(const Colour& a, const Colour& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

class ComicFaceDataTest : public PackedDataTest {};

TEST_F(ComicFaceDataTest, FacesAre128By128DrawnPortraitsOverSeeThroughRowsTheGameDecodes) {
    constexpr u32 kPortrait = 128, kSeeThroughRows = 10;
    std::vector<Colour> borders;
    for (const char* path : kFaces) {
        SCOPED_TRACE(path);
        const std::optional<std::vector<u8>> bytes = m_pData->Read("Vant_Data", path);
        ASSERT_TRUE(bytes.has_value()) << "missing from Vant_Data";
        ASSERT_GT(bytes->size(), 54u);
        EXPECT_EQ((*bytes)[0], 'B');
        EXPECT_EQ((*bytes)[1], 'M');
        EXPECT_EQ((*bytes)[28] | (*bytes)[29] << 8, 32) << "bits per pixel";

        Engine::Image image;
        std::string error;
        ASSERT_TRUE(Engine::DecodeImage(*bytes, image, error)) << error;
        ASSERT_EQ(image.width, kPortrait);
        ASSERT_EQ(image.height, kPortrait + kSeeThroughRows);
        EXPECT_TRUE(image.hasAlpha);
        // The portrait opaque, the rows below it wholly transparent.
        size_t opaque = 0, clear = 0;
        for (u32 y = 0; y < image.height; ++y) {
            for (u32 x = 0; x < image.width; ++x) {
                const u8 alpha = image.rgba[(size_t(y) * image.width + x) * 4 + 3];
                opaque += y < kPortrait && alpha == 255 ? 1 : 0;
                clear += y >= kPortrait && alpha == 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(opaque, size_t(kPortrait) * kPortrait);
        EXPECT_EQ(clear, size_t(kPortrait) * kSeeThroughRows);

        // Drawn with shapes and gradients: many colours, not a flat fill.
        std::set<u32> colours;
        for (size_t i = 0; i < size_t(kPortrait) * kPortrait * 4; i += 4) {
            colours.insert(u32(image.rgba[i]) << 16 | u32(image.rgba[i + 1]) << 8 | image.rgba[i + 2]);
        }
        EXPECT_GT(colours.size(), 500u);

        // A face in the middle where the cut-in shows it: skin on the left cheek, below the eyes.
        const Colour cheek = MeanColour(image, 46, 84, 56, 90, [](u32, u32) { return true; });
        EXPECT_GT(cheek[0], 170.0) << "red";
        EXPECT_GT(cheek[0], cheek[1] + 15) << "red over green";
        EXPECT_GT(cheek[1], cheek[2]) << "green over blue";

        // The backdrop: the ring of pixels along the top and side edges above the shoulders.
        borders.push_back(MeanColour(image, 0, 0, 128, 96, [](u32 x, u32 y) { return x < 6 || x >= 122 || y < 6; }));
    }
    // Told apart at a glance: each backdrop's colour far from the others'.
    for (size_t a = 0; a < borders.size(); ++a) {
        for (size_t b = a + 1; b < borders.size(); ++b) {
            EXPECT_GT(Distance(borders[a], borders[b]), 80.0) << kFaces[a] << " and " << kFaces[b] << " look alike";
        }
    }
}

}  // namespace
