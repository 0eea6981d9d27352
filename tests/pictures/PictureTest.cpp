// The picture generator: every shape covers the area it names with smooth edges, groups move,
// turn, scale and repeat what they hold, paints and blends mix as they should, texts come out of
// the font where their alignment puts them, bad sources are refused naming the element at
// fault, and the files it writes read back through the engine's readers.
#include <gtest/gtest.h>

#include <cmath>

#include "Picture.h"
#include "image/Image.h"

namespace {

using nlohmann::json;
using Engine::Image;

// The default background has alpha 0, so the alpha of the result comes from the drawn elements
// alone. The measuring helpers below depend on that.
Image Draw(const json& elements, u32 width = 32, u32 height = 32, const char* background = "#00000000") {
    return PictureGen::DrawPicture({{"width", width}, {"height", height}, {"background", background}, {"draw", elements}});
}

// Rows are stored top to bottom with four bytes a pixel: red, green, blue, alpha. The pointer
// leads into the image's own buffer, so the image must outlive it, and the coordinates are not
// checked against the size.
const u8* Pixel(const Image& image, u32 x, u32 y) { return &image.rgba[(size_t(y) * image.width + x) * 4]; }
f64 Alpha(const Image& image, u32 x, u32 y) { return Pixel(image, x, y)[3] / 255.0; }

// Sums alpha as a fraction, so a pixel half covered by a smooth edge counts as half. With an
// opaque fill on the clear background this gives the area in pixels: a 10 by 6 rectangle gives 60.
f64 CoveredArea(const Image& image) {
    f64 sum = 0;
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        sum += image.rgba[i] / 255.0;
    }
    return sum;
}

// The box of pixels whose alpha is above half, as x0, y0, x1, y1 (exclusive ends).
std::array<s32, 4> InkBox(const Image& image) {
    // The box starts inside out, so the first inked pixel sets all four ends: a single one at (3,
    // 5) gives 3, 5, 4, 6. A picture without ink returns its width, its height, -1, -1.
    std::array<s32, 4> box{s32(image.width), s32(image.height), -1, -1};
    for (u32 y = 0; y < image.height; ++y) {
        for (u32 x = 0; x < image.width; ++x) {
            if (Alpha(image, x, y) > 0.5) {
                box = {std::min(box[0], s32(x)), std::min(box[1], s32(y)), std::max(box[2], s32(x) + 1),
                       std::max(box[3], s32(y) + 1)};
            }
        }
    }
    return box;
}

// An accepted source returns "(no error)", which contains none of the messages the tests look for,
// so it fails their search. Exceptions not derived from runtime_error pass through and fail the
// test by themselves.
std::string ErrorOf(const json& source, const PictureGen::PictureOptions& options = {}) {
    try {
        PictureGen::DrawPicture(source, options);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

// Angles count in degrees clockwise from up, so the polar centre at 90 degrees and radius 10 from
// (16, 16) lands on (26, 16). Four ticks from 0 to 270 include both ends and stand 90 degrees
// apart.
TEST(Picture, EveryShapeCoversTheAreaItNames) {
    const f64 pi = 3.14159265358979;
    const struct {
        const char* name;
        json element;
        // Areas follow from geometry. A corner radius of 3 removes (4 - pi) * 9, about 7.7, from
        // the 256 of the square. The ring keeps pi * (144 - 64), and its quarter a fourth of that.
        // The polyline has two legs of 24 by 2 that share one pixel at the corner: 96 - 1 = 95.
        // Round ends add two half discs of radius 2, which is 4 pi. The tolerance takes up the
        // error of smooth edges.
        f64 area, tolerance;
        // Pixel (x, y) covers x to x + 1 and y to y + 1. The rectangle at 4, 4 sized 10 by 6
        // therefore has (13, 9) as its last pixel, and column 14 is already outside.
        std::vector<std::pair<u32, u32>> inside, outside;
    } cases[] = {
        {"pixel-aligned rect", {{"shape", "rect"}, {"rect", {4, 4, 10, 6}}}, 60, 0.01, {{4, 4}, {13, 9}}, {{3, 4}, {14, 4}, {4, 10}}},
        {"rounded rect", {{"shape", "rect"}, {"rect", {4, 4, 16, 16}}, {"radius", 3}}, 256 - (4 - pi) * 9, 1.5, {{12, 12}, {4, 12}}, {{4, 4}}},
        {"circle", {{"shape", "circle"}, {"centre", {16, 16}}, {"radius", 10}}, pi * 100, 2, {{16, 16}, {7, 16}}, {{27, 16}, {6, 6}}},
        {"ellipse", {{"shape", "circle"}, {"centre", {16, 16}}, {"radius", {12, 6}}}, pi * 72, 2, {{5, 16}}, {{16, 8}}},
        {"ring", {{"shape", "ring"}, {"centre", {16, 16}}, {"radius", 12}, {"inner", 8}}, pi * 80, 2, {{16, 5}}, {{16, 16}}},
        {"quarter arc, clockwise from up", {{"shape", "ring"}, {"centre", {16, 16}}, {"radius", 12}, {"inner", 8}, {"from", 0}, {"to", 90}},
         pi * 20, 1.5, {{23, 8}}, {{8, 8}, {23, 23}}},
        {"square-ended line", {{"shape", "line"}, {"points", {{4, 16}, {28, 16}}}, {"width", 4}, {"cap", "butt"}}, 96, 1, {{4, 15}, {27, 17}}, {{3, 16}, {28, 16}}},
        {"round-ended line", {{"shape", "line"}, {"points", {{4, 16}, {28, 16}}}, {"width", 4}}, 96 + pi * 4, 1.5, {{3, 16}}, {{16, 19}}},
        {"polyline", {{"shape", "line"}, {"points", {{4, 4}, {4, 28}, {28, 28}}}, {"width", 2}, {"cap", "butt"}}, 2 * 24 * 2 - 1, 2.5, {{4, 16}, {16, 28}}, {{16, 16}}},
        {"triangle", {{"shape", "polygon"}, {"points", {{4, 4}, {28, 4}, {4, 28}}}}, 288, 2, {{6, 6}}, {{26, 26}}},
        {"ticks", {{"shape", "ticks"}, {"centre", {16, 16}}, {"from", 0}, {"to", 270}, {"count", 4}, {"inner", 4}, {"outer", 12}, {"width", 2}},
         64, 2, {{16, 8}, {24, 16}, {16, 24}, {8, 16}}, {{16, 16}, {22, 10}}},
        {"polar points", {{"shape", "circle"}, {"centre", {{"around", {16, 16}}, {"angle", 90}, {"radius", 10}}}, {"radius", 3}}, pi * 9, 1, {{26, 16}}, {{6, 16}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is const, so a copy takes the fill. Opaque white makes alpha equal to
        // coverage, which the area sum and both pixel checks need.
        json element = c.element;
        element["fill"] = "#ffffff";
        const Image image = Draw(json::array({element}));
        EXPECT_NEAR(CoveredArea(image), c.area, c.tolerance);
        for (const auto& [x, y] : c.inside) {
            EXPECT_GT(Alpha(image, x, y), 0.9) << x << "," << y;
        }
        for (const auto& [x, y] : c.outside) {
            EXPECT_LT(Alpha(image, x, y), 0.1) << x << "," << y;
        }
    }
}

TEST(Picture, OutlineIsABandJustInsideTheEdgeOverTheFill) {
    const Image image = Draw(json::array({{{"shape", "rect"}, {"rect", {4, 4, 20, 20}}, {"fill", "#ff0000"}, {"outline", "#0000ff"}, {"outlineWidth", 2}}}));
    EXPECT_NEAR(CoveredArea(image), 400, 0.01);  // the outline stays inside the rectangle
    // The rectangle spans 4 to 24, so an outline of 2 takes rows and columns 4, 5, 22 and 23. Red
    // must be 0 there: the outline replaces the fill instead of mixing with it.
    for (const auto& [x, y] : std::vector<std::pair<u32, u32>>{{4, 4}, {5, 12}, {23, 23}, {12, 22}}) {
        EXPECT_EQ(Pixel(image, x, y)[2], 255) << x << "," << y;
        EXPECT_EQ(Pixel(image, x, y)[0], 0) << x << "," << y;
    }
    // This is the first pixel past the band on both axes, so it shows the plain fill.
    EXPECT_EQ(Pixel(image, 6, 6)[0], 255);
    EXPECT_EQ(Pixel(image, 6, 6)[2], 0);
}

// The turned bar spans x 8 to 24 and y 14 to 18 at first; a quarter turn about (16, 16) swaps
// these spans, so (16, 9) gains ink and (9, 16) loses it. On the grid, three copies in two columns
// wrap after the second: the third starts a new row at (0, 10), and (10, 10) stays empty.
TEST(Picture, GroupsMoveTurnScaleAndRepeatWhatTheyHold) {
    const json square = {{"shape", "rect"}, {"rect", {0, 0, 4, 4}}, {"fill", "#ffffff"}};
    const json bar = {{"shape", "rect"}, {"rect", {8, 14, 16, 4}}, {"fill", "#ffffff"}};
    const struct {
        const char* name;
        json group;
        std::vector<std::pair<u32, u32>> inside, outside;
        // Moving and turning keep the area, scaling by 2 multiplies it by 4 (16 becomes 64), and
        // repeats add up when copies do not overlap: 3 * 16 and 4 * 12 both give 48.
        f64 area;
    } cases[] = {
        {"moved", {{"translate", {10, 2}}, {"draw", {square}}}, {{10, 2}, {13, 5}}, {{1, 1}, {14, 2}}, 16},
        {"turned a quarter about its middle", {{"rotate", 90}, {"about", {16, 16}}, {"draw", {bar}}}, {{16, 9}, {15, 22}}, {{9, 16}, {22, 16}}, 64},
        {"scaled about the origin", {{"scale", 2}, {"draw", {square}}}, {{0, 0}, {7, 7}}, {{8, 8}}, 64},
        {"repeated on a grid", {{"repeat", 3}, {"columns", 2}, {"step", {10, 0}}, {"rowStep", {0, 10}}, {"draw", {square}}},
         {{0, 0}, {10, 0}, {0, 10}}, {{10, 10}, {20, 0}}, 48},
        {"repeated with a turn each time", {{"repeat", 4}, {"stepRotate", 90}, {"about", {16, 16}}, {"draw", {{{"shape", "rect"}, {"rect", {15, 2, 2, 6}}, {"fill", "#ffffff"}}}}},
         {{16, 4}, {27, 16}, {16, 27}, {4, 16}}, {{27, 4}}, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json group = c.group;
        group["shape"] = "group";
        const Image image = Draw(json::array({group}));
        EXPECT_NEAR(CoveredArea(image), c.area, 0.5);
        for (const auto& [x, y] : c.inside) {
            EXPECT_GT(Alpha(image, x, y), 0.9) << x << "," << y;
        }
        for (const auto& [x, y] : c.outside) {
            EXPECT_LT(Alpha(image, x, y), 0.1) << x << "," << y;
        }
    }
    // Opacity multiplies down the groups.
    const Image faded = Draw(json::array({{{"shape", "group"}, {"opacity", 0.5}, {"draw", {{{"shape", "group"}, {"opacity", 0.5}, {"draw", {square}}}}}}}));
    // 0.5 * 0.5 = 0.25. If only one of the two groups counted, the result would be 0.5.
    EXPECT_NEAR(Alpha(faded, 1, 1), 0.25, 0.01);
}

TEST(Picture, PaintsAndBlendsMixAsTheySay) {
    // A linear gradient from red to blue across the picture.
    const Image ramp = Draw(json::array({{{"shape", "rect"}, {"rect", {0, 0, 32, 4}},
                                          {"fill", {{"linear", {{0, 0}, {32, 0}}}, {"stops", {"#ff0000", "#0000ff"}}}}}}));
    // The end pixels are not pure red and blue, since their centres lie half a pixel inside the
    // ramp: 0.5 / 32 of the way still leaves red at about 251.
    EXPECT_GT(Pixel(ramp, 0, 0)[0], 240);
    EXPECT_GT(Pixel(ramp, 31, 0)[2], 240);
    // The centre of pixel 16 is 16.5 / 32 = 0.516 of the way along, which gives red about 123 and
    // blue about 131. Both lie within the tolerance of 8.
    EXPECT_NEAR(Pixel(ramp, 16, 0)[0], 120, 8);
    EXPECT_NEAR(Pixel(ramp, 16, 0)[2], 128, 8);
    // Fading to transparent keeps the colour: no dark fringe halfway.
    const Image fade = Draw(json::array({{{"shape", "rect"}, {"rect", {0, 0, 32, 4}},
                                          {"fill", {{"linear", {{0, 0}, {32, 0}}}, {"stops", {{0, "#ff0000"}, {1, "#ff000000"}}}}}}}));
    // The clear stop is red with alpha 0, and the image keeps colour apart from alpha. Red must
    // stay at 255 while only alpha drops, here to about 0.48.
    EXPECT_EQ(Pixel(fade, 16, 0)[0], 255);
    EXPECT_NEAR(Alpha(fade, 16, 0), 0.5, 0.03);
    // A radial gradient by distance from its centre.
    const Image radial = Draw(json::array({{{"shape", "rect"}, {"rect", {0, 0, 32, 32}},
                                            {"fill", {{"radial", {16, 16}}, {"radius", 16}, {"stops", {"#ffffff", "#000000"}}}}}}));
    // The centre of pixel (16, 16) is about 0.7 from the gradient's centre, or 0.04 of the radius,
    // hence about 244 and not 255. Pixel (0, 16) is about 15.5 away, close to the black end.
    EXPECT_GT(Pixel(radial, 16, 16)[0], 240);
    EXPECT_LT(Pixel(radial, 0, 16)[0], 20);
    // A glow falls from its colour at the centre to nothing at its radius.
    const Image glow = Draw(json::array({{{"shape", "glow"}, {"centre", {16, 16}}, {"radius", 12}, {"fill", "#80c0ffff"}}}));
    EXPECT_GT(Alpha(glow, 16, 16), 0.98);
    // Starts above the highest possible alpha, so the first comparison passes and each later one
    // demands a strict fall.
    f64 previous = 1.1;
    for (u32 x = 16; x < 28; x += 2) {
        EXPECT_LT(Alpha(glow, x, 16), previous) << x;
        previous = Alpha(glow, x, 16);
    }
    // Pixel 29 is about 13.5 from the centre, beyond the radius of 12, so not even a faint trace
    // may remain.
    EXPECT_EQ(Alpha(glow, 29, 16), 0);
    // Added light brightens what is there; erasing cuts a hole.
    const Image added = Draw(json::array({{{"shape", "rect"}, {"rect", {0, 0, 8, 8}}, {"fill", "#400000"}, {"blend", "add"}}}), 32, 32, "#004000");
    // The background brings the green and the rectangle the red. An ordinary opaque fill would
    // have left green at 0.
    EXPECT_EQ(Pixel(added, 2, 2)[0], 0x40);
    EXPECT_EQ(Pixel(added, 2, 2)[1], 0x40);
    const Image holed = Draw(json::array({{{"shape", "rect"}, {"rect", {0, 0, 32, 32}}, {"fill", "#ffffff"}},
                                          {{"shape", "circle"}, {"centre", {16, 16}}, {"radius", 6}, {"fill", "#000000"}, {"blend", "erase"}}}));
    // Erasing lowers alpha by the shape's coverage, so its black fill leaves no black behind. The
    // corner pixel lies well outside the circle and must stay fully opaque.
    EXPECT_EQ(Alpha(holed, 16, 16), 0);
    EXPECT_EQ(Alpha(holed, 2, 2), 1);
}

// The size is fixed at 32 pixels to the em, and the numbers in the alignment tests are derived
// from it.
json Text(const std::string& text, json at, const char* align, const char* valign) {
    return {{"shape", "text"}, {"text", text}, {"at", at}, {"size", 32}, {"align", align}, {"valign", valign}, {"fill", "#ffffff"}};
}

TEST(Picture, TextsComeFromTheFontWhereTheirAlignmentPutsThem) {
    const std::string goal = "\xE3\x82\xB4\xE3\x83\xBC\xE3\x83\xAB";  // ゴール
    // Centred on a point: the ink's middle lies on it.
    const auto centred = InkBox(Draw(json::array({Text(goal, {64, 32}, "center", "middle")}), 128, 64));
    // The box has exclusive ends, so the mean of both ends is the true middle. The tolerance is
    // there because the ink need not sit evenly within its em boxes.
    EXPECT_NEAR((centred[0] + centred[2]) / 2.0, 64, 2);
    EXPECT_NEAR((centred[1] + centred[3]) / 2.0, 32, 3);
    // Three em boxes are 96 wide; the bound of 80 leaves room for the blank margins of the outer
    // characters.
    EXPECT_GT(centred[2] - centred[0], 80);  // three full-width characters of 32
    EXPECT_GT(centred[3] - centred[1], 20);
    EXPECT_LE(centred[3] - centred[1], 32);
    // Left and right alignment put the ink's ends at the point; top puts the em box under it.
    const std::string squares = "\xE2\x96\xA0\xE2\x96\xA0";  // ■■, which fill their em boxes
    const auto left = InkBox(Draw(json::array({Text(squares, {10, 8}, "left", "top")}), 128, 64));
    // The ink may start up to 4 pixels after the point because of the glyph's own margin, but not
    // before it.
    EXPECT_GE(left[0], 10);
    EXPECT_LE(left[0], 14);
    EXPECT_GE(left[1], 8);
    EXPECT_LE(left[3], 8 + 32);
    const auto right = InkBox(Draw(json::array({Text(squares, {118, 40}, "right", "baseline")}), 128, 64));
    // The right end is exclusive, so 118 means that the last inked column is 117, just left of the
    // point.
    EXPECT_LE(right[2], 118);
    EXPECT_GE(right[2], 112);
    EXPECT_LE(right[3], 42);  // ink sits on the baseline
    // A second line comes one line height lower.
    const auto lines = InkBox(Draw(json::array({Text(goal + "\n" + goal, {64, 0}, "center", "top")}), 128, 96));
    // The second line lies 1.25 * 32 = 40 pixels lower, and one line of ink is about 28 high, so
    // the two together span about 68.
    EXPECT_NEAR(lines[3] - lines[1], 32 * 1.25 + 28, 6);
    // The squeeze keeps a wide text within its width.
    json squeezed = Text(goal, {64, 32}, "center", "middle");
    // The same text is more than 80 wide without a limit, so 60 forces a squeeze. The check allows
    // one pixel more for edges that fall between pixels, and the middle must still lie on the
    // point.
    squeezed["maxWidth"] = 60;
    const auto narrow = InkBox(Draw(json::array({squeezed}), 128, 64));
    EXPECT_LE(narrow[2] - narrow[0], 61);
    EXPECT_NEAR((narrow[0] + narrow[2]) / 2.0, 64, 2);
}

TEST(Picture, TextOutlineAndWeightGrowTheGlyphs) {
    const json plain = Text("A", {16, 16}, "center", "middle");
    json outlined = plain;
    outlined["outline"] = "#ff0000";
    outlined["outlineWidth"] = 3;
    json bold = plain;
    bold["weight"] = 2;
    const Image p = Draw(json::array({plain}));
    const Image o = Draw(json::array({outlined}));
    const Image b = Draw(json::array({bold}));
    const auto pb = InkBox(p), ob = InkBox(o);
    // A text's outline grows outward, unlike the rectangle's, which stays inside: a width of 3
    // moves the left end 3 pixels left and the bottom 3 pixels down.
    EXPECT_NEAR(pb[0] - ob[0], 3, 1);
    EXPECT_NEAR(ob[3] - pb[3], 3, 1);
    EXPECT_GT(CoveredArea(b), CoveredArea(p) * 1.3);
    // The rim lies under the glyph: the glyph's middle stays white, its surroundings red.
    u32 white = 0, red = 0;
    for (size_t i = 0; i < o.rgba.size(); i += 4) {
        // Each comparison adds 0 or 1. Green alone tells white from red here, and asking for full
        // alpha and exact channels leaves the blended edge pixels out of both counts.
        white += o.rgba[i + 3] == 255 && o.rgba[i + 1] == 255;
        red += o.rgba[i + 3] == 255 && o.rgba[i] == 255 && o.rgba[i + 1] == 0;
    }
    EXPECT_GT(white, 10u);
    EXPECT_GT(red, 40u);
}

TEST(Picture, RepeatedTextsCountWithTheirItems) {
    // The count starts at "first", so the two copies read 7 at x 8 and 8 at x 8 + 16 = 24. The
    // images are then compared byte for byte with the same digits written out.
    const json repeated = {{"shape", "group"}, {"repeat", 2}, {"step", {16, 0}}, {"first", 7},
                           {"draw", {Text("{n}", {8, 16}, "center", "middle")}}};
    const Image counted = Draw(json::array({repeated}));
    const Image written = Draw(json::array({Text("7", {8, 16}, "center", "middle"), Text("8", {24, 16}, "center", "middle")}));
    EXPECT_EQ(counted.rgba, written.rgba);
    // Outside a repeat the braces are only text.
    EXPECT_NE(Draw(json::array({Text("{n}", {16, 16}, "center", "middle")})).rgba, Draw(json::array()).rgba);
}

TEST(Picture, BadSourcesAreRefusedNamingTheirPlace) {
    // Puts one element in an 8 by 8 picture, so error messages give its place as draw[0].
    const auto with = [](json element) { return json{{"width", 8}, {"height", 8}, {"draw", {element}}}; };
    const json square = {{"shape", "rect"}, {"rect", {0, 0, 4, 4}}, {"fill", "#ffffff"}};
    const struct {
        const char* name;
        json source;
        // A fragment of the expected message, searched for anywhere in the text. The misspelt
        // "colour" source has no fill either, so its message also shows that unknown keys are
        // reported before a missing paint. The nested repeats ask for 4096 * 4096, over 16 million
        // elements, and must stop at the limit. The broken text is a three-byte character cut
        // after its second byte.
        const char* message;
    } cases[] = {
        {"no width", {{"height", 8}}, "picture: needs \"width\""},
        {"zero height", {{"width", 8}, {"height", 0}}, "\"height\" must lie in"},
        {"unknown shape", with({{"shape", "star"}}), "draw[0] (star): unknown shape"},
        {"no shape", with({{"rect", {0, 0, 1, 1}}}), "draw[0]: an element needs a \"shape\""},
        {"misspelt key", with({{"shape", "rect"}, {"rect", {0, 0, 4, 4}}, {"colour", "#ffffff"}}), "draw[0] (rect): unknown key \"colour\""},
        {"nothing to draw", with({{"shape", "rect"}, {"rect", {0, 0, 4, 4}}}), "needs a \"fill\" or an \"outline\""},
        {"short colour", with({{"shape", "rect"}, {"rect", {0, 0, 4, 4}}, {"fill", "#fff"}}), "\"fill\" must be \"#rrggbb\""},
        {"channel above 255", with({{"shape", "rect"}, {"rect", {0, 0, 4, 4}}, {"fill", {0, 300, 0}}}), "0 .. 255"},
        {"empty rect", with({{"shape", "rect"}, {"rect", {0, 0, 0, 4}}, {"fill", "#ffffff"}}), "width and a height"},
        {"two-point polygon", with({{"shape", "polygon"}, {"points", {{0, 0}, {4, 4}}}, {"fill", "#ffffff"}}), "at least 3 points"},
        {"inner beyond outer", with({{"shape", "ring"}, {"centre", {4, 4}}, {"radius", 2}, {"inner", 3}, {"fill", "#ffffff"}}), "\"inner\" must be below"},
        {"backward arc", with({{"shape", "ring"}, {"centre", {4, 4}}, {"radius", 3}, {"from", 90}, {"to", 0}, {"fill", "#ffffff"}}), "from < to"},
        {"one-stop gradient", with({{"shape", "rect"}, {"rect", {0, 0, 4, 4}}, {"fill", {{"linear", {{0, 0}, {4, 0}}}, {"stops", {"#ffffff"}}}}}), "two colours or more"},
        {"text without size", with({{"shape", "text"}, {"text", "A"}, {"at", {0, 0}}}), "draw[0] (text): needs \"size\""},
        {"character not in the font", with({{"shape", "text"}, {"text", "\xF0\x9F\x98\x80"}, {"at", {0, 0}}, {"size", 8}}), "no character U+1F600"},
        {"broken UTF-8", with({{"shape", "text"}, {"text", "\xE3\x82"}, {"at", {0, 0}}, {"size", 8}}), "not valid UTF-8"},
        {"bad cap", with({{"shape", "line"}, {"points", {{0, 0}, {4, 4}}}, {"cap", "flat"}, {"fill", "#ffffff"}}), "\"cap\" must be one of round, butt"},
        {"runaway repeat", with({{"shape", "group"}, {"repeat", 4096}, {"draw", {{{"shape", "group"}, {"repeat", 4096}, {"draw", {square}}}}}}),
         "more than 100000 elements"},
        {"text too large to draw", with({{"shape", "text"}, {"text", std::string(200, 'A')}, {"at", {0, 0}}, {"size", 1024}}),
         "too large to draw"},
        {"nested", with({{"shape", "group"}, {"draw", {square, {{"shape", "circle"}, {"centre", {4, 4}}, {"fill", "#ffffff"}}}}}),
         "draw[0] (group).draw[1] (circle): needs \"radius\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = ErrorOf(c.source);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The text element itself is complete, so the font path is the one thing left to refuse.
    PictureGen::PictureOptions noFont;
    noFont.fontPath = "/nonexistent/font.ttf";
    EXPECT_NE(ErrorOf(with({{"shape", "text"}, {"text", "A"}, {"at", {0, 0}}, {"size", 8}}), noFont).find("cannot open the font"),
              std::string::npos);
}

TEST(Picture, FilesByExtensionReadBackThroughTheEngine) {
    // Half-transparent red over nothing, and an opaque green square.
    const Image image = Draw(json::array({{{"shape", "rect"}, {"rect", {0, 0, 4, 4}}, {"fill", "#ff000080"}},
                                          {{"shape", "rect"}, {"rect", {4, 4, 4, 4}}, {"fill", "#00ff00"}}}),
                             8, 8);
    Image back;
    std::string error;
    // A failed decode ends the test here, because the checks below read the decoded image. Exact
    // equality holds for the half-transparent and the empty pixels too.
    ASSERT_TRUE(Engine::DecodeImage(PictureGen::EncodePictureFile(image, "Vant/Img/a.tga"), back, error)) << error;
    EXPECT_TRUE(back.hasAlpha);
    EXPECT_EQ(back.rgba, image.rgba);
    // BMP has no alpha: the picture is laid on black.
    ASSERT_TRUE(Engine::DecodeImage(PictureGen::EncodePictureFile(image, "Vant/Img/FACE.BMP"), back, error)) << error;
    EXPECT_FALSE(back.hasAlpha);
    // Alpha 0x80 is 128, so red laid on black becomes 255 * 128 / 255 = 128. Opaque green stays as
    // it is, and a pixel with nothing drawn turns black. The upper-case extension is accepted as
    // well.
    EXPECT_EQ(std::vector<u8>(Pixel(back, 1, 1), Pixel(back, 1, 1) + 4), std::vector<u8>({128, 0, 0, 255}));
    EXPECT_EQ(std::vector<u8>(Pixel(back, 5, 5), Pixel(back, 5, 5) + 4), std::vector<u8>({0, 255, 0, 255}));
    EXPECT_EQ(std::vector<u8>(Pixel(back, 6, 1), Pixel(back, 6, 1) + 4), std::vector<u8>({0, 0, 0, 255}));
    EXPECT_THROW(PictureGen::EncodePictureFile(image, "a.png"), std::runtime_error);
    // Asked for 32 bits, the BMP keeps the alpha as the TGA does.
    ASSERT_TRUE(Engine::DecodeImage(PictureGen::EncodePictureFile(image, "Vant/Comic/FACE.bmp", 32), back, error))
        << error;
    EXPECT_TRUE(back.hasAlpha);
    EXPECT_EQ(back.rgba, image.rgba);
}

TEST(Picture, TheSourceChoosesTheBitsOfItsBmp) {
    const json plain = {{"width", 2}, {"height", 2}};
    // Without "bmpBits" the answer is 24, the depth that drops alpha.
    EXPECT_EQ(PictureGen::BmpBitsOf(plain), 24u);
    json withAlpha = plain;
    withAlpha["bmpBits"] = 32;
    EXPECT_EQ(PictureGen::BmpBitsOf(withAlpha), 32u);
    // Drawing has to accept the key as well, since unknown keys are refused in sources.
    EXPECT_NO_THROW(PictureGen::DrawPicture(withAlpha));
    // Only 24 and 32 pass. Both functions check the value, so a bad depth is refused even when the
    // picture is only drawn and not written to a file.
    for (const int bits : {8, 16, 31}) {
        json odd = plain;
        odd["bmpBits"] = bits;
        EXPECT_THROW(PictureGen::BmpBitsOf(odd), std::runtime_error) << bits;
        EXPECT_THROW(PictureGen::DrawPicture(odd), std::runtime_error) << bits;
    }
}

}  // namespace
