/*
 * Turns a JSON picture source into pixels and pixels into file bytes. DrawPicture checks the
 * source's own keys, makes a canvas and lets a Drawer walk the element tree. Groups recurse with a
 * changed Context, while every other element becomes a coverage that Render samples pixel by pixel
 * and blends into the canvas. Elements are blended as they are met, so later ones land on top of
 * earlier ones. Bad input ends the drawing with an exception whose message starts with the path of
 * the element at fault. EncodePictureFile is a separate step that works on the finished image.
 */
#include "Picture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

#include "Canvas.h"
#include "Shapes.h"
#include "SourceReader.h"
#include "TextRaster.h"
#include "image/BmpWriter.h"
#include "image/TgaWriter.h"

namespace PictureGen {

namespace {

using nlohmann::json;

constexpr f32 kMaxCanvasSide = 4096;
constexpr f32 kFar = 1e5f;  // coordinates beyond this are surely a mistake
// Bounds one group only. Nested repeats multiply, so the total is held down by kMaxElements
// instead.
constexpr u32 kMaxRepeat = 4096;
constexpr u32 kMaxElements = 100000;  // drawn in all, repeats counted: a runaway repeat stops here

// The keys every drawing element may have besides its shape's own.
#define VANT_PICTURE_COMMON_KEYS "shape", "fill", "outline", "outlineWidth", "opacity", "soft", "blend"

// What an element inherits from the groups around it. DrawGroup copies it for each repeated item
// and changes the copy, so neither siblings nor the outer list see the change.
struct Context {
    Transform transform;
    f32 opacity = 1;
    bool numbered = false;  // inside a repeat: "{n}" in texts is replaced
    s32 number = 0;
};

// Draws one picture. It keeps references to the canvas and the options, so both must outlive it,
// and its element count and font are shared by all nesting levels.
class Drawer {
public:
    Drawer(Canvas& canvas, const PictureOptions& options) : m_Canvas(canvas), m_Options(options) {}

    void DrawList(const json& list, const Context& context, const std::string& where) {
        if (!list.is_array()) {
            throw std::runtime_error(where + ": \"draw\" must be a list of elements");
        }
        for (size_t i = 0; i < list.size(); ++i) {
            // The path grows with the nesting, so an error inside a group reads like "draw[2]
            // (group).draw[0] (text): ...".
            DrawElement(list[i], context, where + "[" + std::to_string(i) + "]");
        }
    }

private:
    void DrawElement(const json& element, const Context& context, const std::string& where) {
        if (!element.is_object() || !element.contains("shape") || !element["shape"].is_string()) {
            throw std::runtime_error(where + ": an element needs a \"shape\"");
        }
        const std::string shape = element["shape"].get<std::string>();
        const std::string at = where + " (" + shape + ")";
        // Groups count as well as the shapes in them, and each repetition counts again: a repeat
        // of 4096 around 30 shapes would reach 122880 and is stopped on the way.
        if (++m_DrawnCount > kMaxElements) {
            throw std::runtime_error(at + ": more than " + std::to_string(kMaxElements) + " elements to draw");
        }
        if (shape == "group") {
            DrawGroup(element, context, at);
        } else if (shape == "rect") {
            const SourceReader in(element, at, {VANT_PICTURE_COMMON_KEYS, "rect", "radius"});
            const Box box = ReadRect(in);
            DrawShape(in, context, MakeRect(box, in.Number("radius", 0, 0, kFar)));
        } else if (shape == "circle") {
            const SourceReader in(element, at, {VANT_PICTURE_COMMON_KEYS, "centre", "radius"});
            const Vec2 radii = in.Radii("radius");
            DrawShape(in, context, MakeEllipse(in.Point("centre"), radii.x, radii.y));
        } else if (shape == "ring") {
            DrawRing(element, context, at);
        } else if (shape == "line") {
            const SourceReader in(element, at, {VANT_PICTURE_COMMON_KEYS, "points", "width", "cap"});
            const f32 width = in.Number("width", 1, 0.01f, kFar);
            // The first option listed for Choice is the one a missing key gives, so a line has
            // round ends by default, while rings and ticks list "butt" first.
            DrawShape(in, context, MakePolyline(in.Points("points", 2), width, in.Choice("cap", {"round", "butt"}) == "round"));
        } else if (shape == "polygon") {
            const SourceReader in(element, at, {VANT_PICTURE_COMMON_KEYS, "points"});
            DrawShape(in, context, MakePolygon(in.Points("points", 3)));
        } else if (shape == "ticks") {
            DrawTicks(element, context, at);
        } else if (shape == "glow") {
            // A glow does not take the common keys: its list leaves out "outline", "outlineWidth"
            // and "soft", since its coverage is itself the fade.
            const SourceReader in(element, at, {"shape", "centre", "radius", "fill", "opacity", "blend"});
            const Vec2 radii = in.Radii("radius");
            if (!in.Has("fill")) {
                in.Fail("a glow needs a \"fill\"");
            }
            Render(in, context, GlowCoverage(in.Point("centre"), radii.x, radii.y));
        } else if (shape == "text") {
            DrawText(element, context, at);
        } else {
            throw std::runtime_error(at + ": unknown shape");
        }
    }

    // Reads [x, y, w, h] and returns corners: [10, 20, 30, 40] becomes x0 = 10, y0 = 20, x1 = 40,
    // y1 = 60.
    static Box ReadRect(const SourceReader& in) {
        if (!in.Has("rect") || !in.Raw("rect").is_array() || in.Raw("rect").size() != 4) {
            in.Fail("needs \"rect\": [x, y, w, h]");
        }
        f32 v[4];
        for (size_t i = 0; i < 4; ++i) {
            const json& n = in.Raw("rect")[i];
            // The size is tested as a double, before the value is narrowed to f32, so a huge
            // number is refused rather than converted.
            if (!n.is_number() || std::fabs(n.get<double>()) > kFar) {
                in.Fail("\"rect\" holds four numbers");
            }
            v[i] = n.get<f32>();
        }
        if (v[2] <= 0 || v[3] <= 0) {
            in.Fail("\"rect\" needs a width and a height above 0");
        }
        return {v[0], v[1], v[0] + v[2], v[1] + v[3]};
    }

    void DrawRing(const json& element, const Context& context, const std::string& at) {
        const SourceReader in(element, at, {VANT_PICTURE_COMMON_KEYS, "centre", "radius", "inner", "from", "to", "cap"});
        const f32 outer = in.RequiredNumber("radius", 0.01f, kFar);
        const f32 inner = in.Number("inner", 0, 0, kFar);
        if (inner >= outer) {
            in.Fail("\"inner\" must be below \"radius\"");
        }
        // Either key alone makes the ring an arc, so that a forgotten partner is reported below
        // instead of a full ring being drawn.
        const bool sector = in.Has("from") || in.Has("to");
        const f32 from = in.Number("from", 0, -3600, 3600);
        const f32 to = in.Number("to", 0, -3600, 3600);
        if (sector && (!in.Has("from") || !in.Has("to") || to <= from || to - from > 360)) {
            in.Fail("an arc needs \"from\" and \"to\", with from < to ≤ from + 360");
        }
        const bool round = in.Choice("cap", {"butt", "round"}) == "round";
        DrawShape(in, context, MakeRing(in.Point("centre"), outer, inner, from, to, sector, round));
    }

    void DrawTicks(const json& element, const Context& context, const std::string& at) {
        const SourceReader in(element, at,
                              {VANT_PICTURE_COMMON_KEYS, "centre", "from", "to", "count", "inner", "outer", "width", "cap"});
        const Vec2 centre = in.Point("centre");
        const u32 count = u32(in.RequiredNumber("count", 1, 10000));
        const f32 from = in.RequiredNumber("from", -3600, 3600);
        // A single tick has no span to divide, so "to" is neither required nor read and the tick
        // sits at "from".
        const f32 to = count > 1 ? in.RequiredNumber("to", -3600, 3600) : from;
        const f32 inner = in.RequiredNumber("inner", 0, kFar);
        const f32 outer = in.RequiredNumber("outer", 0, kFar);
        std::vector<std::pair<Vec2, Vec2>> lines;
        for (u32 i = 0; i < count; ++i) {
            // Both ends get a tick, hence count − 1 steps: 5 ticks from 0 to 180 stand at 0, 45,
            // 90, 135 and 180. For 12 even ticks around a full circle "to" must be 330, as 360
            // would put the last tick on the first.
            const f32 angle = count > 1 ? from + (to - from) * f32(i) / f32(count - 1) : from;
            lines.emplace_back(centre + Direction(angle) * inner, centre + Direction(angle) * outer);
        }
        const bool round = in.Choice("cap", {"butt", "round"}) == "round";
        // All ticks form one shape, so where they cross near the centre a pixel is still blended
        // once and a translucent fill does not build up.
        DrawShape(in, context, MakeLines(std::move(lines), in.Number("width", 1, 0.01f, kFar), round));
    }

    void DrawText(const json& element, const Context& context, const std::string& at) {
        const SourceReader in(element, at,
                              {VANT_PICTURE_COMMON_KEYS, "text", "at", "size", "align", "valign", "weight", "spacing",
                               "lineHeight", "maxWidth"});
        // The common key list includes "soft", so a text has to turn it down itself.
        if (in.Has("soft")) {
            in.Fail("a text has no \"soft\"");
        }
        std::string text = in.String("text", "");
        if (text.empty()) {
            in.Fail("needs a \"text\"");
        }
        if (context.numbered) {
            // The search restarts from the beginning after each replacement. It ends because a
            // printed number never contains "{n}".
            for (size_t pos; (pos = text.find("{n}")) != std::string::npos;) {
                text.replace(pos, 3, std::to_string(context.number));
            }
        }
        TextStyle style;
        style.size = in.RequiredNumber("size", 1, 1024);
        const std::string align = in.Choice("align", {"left", "center", "right"});
        style.align = align == "left" ? HAlign::Left : align == "center" ? HAlign::Centre : HAlign::Right;
        const std::string valign = in.Choice("valign", {"top", "middle", "bottom", "baseline"});
        style.valign = valign == "top"      ? VAlign::Top
                       : valign == "middle" ? VAlign::Middle
                       : valign == "bottom" ? VAlign::Bottom
                                            : VAlign::Baseline;
        style.weight = in.Number("weight", 0, 0, style.size / 4);
        style.spacing = in.Number("spacing", 0, -style.size, kFar);
        style.lineHeight = in.Number("lineHeight", 0, 0, kFar);
        style.maxWidth = in.Number("maxWidth", 0, 0, kFar);
        style.outlineWidth = in.Has("outline") ? in.Number("outlineWidth", 1, 0, 64) : 0.0f;
        // The glyphs are rasterised for their final size on the canvas, so the limit applies to
        // the scaled size: size 1000 inside a group of scale 3 makes 3000 and is refused.
        const f32 pixels = context.transform.Scale();
        if (style.size * pixels > 2048) {
            in.Fail("the text is too large once scaled");
        }
        if (!m_pFont) {
            m_pFont = std::make_unique<Font>(m_Options.fontPath);
        }
        try {
            const TextCoverage coverage(*m_pFont, text, in.Point("at"), style, pixels);
            // The white paint is only a fallback; Render uses the element's own "fill" when there
            // is one.
            Render(in, context, coverage, PictureGen::Paint::Solid({1, 1, 1, 1}));
        } catch (const std::runtime_error& e) {
            in.Fail(e.what());
        }
    }

    void DrawGroup(const json& element, const Context& context, const std::string& at) {
        const SourceReader in(element, at,
                              {"shape", "draw", "translate", "rotate", "about", "scale", "opacity", "repeat", "step",
                               "rowStep", "columns", "stepRotate", "first"});
        if (!in.Has("draw")) {
            in.Fail("a group needs \"draw\"");
        }
        const Vec2 translate = in.OptionalPoint("translate").value_or(Vec2{});
        const f32 rotate = in.Number("rotate", 0, -3600, 3600);
        const Vec2 about = in.OptionalPoint("about").value_or(Vec2{});
        // The lower limit stays above 0 because Render inverts the transform, which divides by the
        // square of the scale.
        const f32 scale = in.Number("scale", 1, 1e-3f, 1000);
        const f32 opacity = in.Number("opacity", 1, 0, 1);
        // The presence of the key decides, not its value: "repeat": 1 draws once but still numbers
        // the texts inside.
        const bool repeated = in.Has("repeat");
        const u32 count = u32(in.Number("repeat", 1, 1, kMaxRepeat));
        // Without "columns" every item falls in row 0, so "rowStep" has no effect.
        const u32 columns = u32(in.Number("columns", f32(count), 1, kMaxRepeat));
        const Vec2 step = in.OptionalPoint("step").value_or(Vec2{});
        const Vec2 rowStep = in.OptionalPoint("rowStep").value_or(Vec2{});
        const f32 stepRotate = in.Number("stepRotate", 0, -3600, 3600);
        const s32 first = s32(in.Number("first", 0, -1e6f, 1e6f));
        for (u32 i = 0; i < count; ++i) {
            // With 4 columns, step [10, 0] and rowStep [0, 20], item 6 is in column 2 of row 1 and
            // moves by (20, 20).
            const Vec2 move = translate + step * f32(i % columns) + rowStep * f32(i / columns);
            // The item is turned and scaled about "about" in the group's own coordinates first and
            // moved afterwards, so the steps themselves are neither turned nor scaled by this
            // group.
            const Transform local = Transform::Move(move).After(Transform::TurnAbout(about, rotate + stepRotate * f32(i), scale));
            Context inner = context;
            // The outer transform goes on last, so an enclosing group turns and scales this
            // group's moves too.
            inner.transform = context.transform.After(local);
            // Opacities multiply down the nesting, 0.5 inside 0.5 giving 0.25. They apply to each
            // element separately, so overlapping elements of a translucent group show through one
            // another.
            inner.opacity = context.opacity * opacity;
            // Without a repeat the copied number stays, so a plain group passes on the number of
            // the repeat around it; a nested repeat replaces it with its own.
            if (repeated) {
                inner.numbered = true;
                inner.number = first + s32(i);
            }
            DrawList(element["draw"], inner, at + ".draw");
        }
    }

    // The common end of the shapes that have an edge: takes ownership of the shape and wraps it in
    // a coverage with the fade and outline widths.
    void DrawShape(const SourceReader& in, const Context& context, std::unique_ptr<Shape> shape) {
        if (!in.Has("fill") && !in.Has("outline")) {
            in.Fail("needs a \"fill\" or an \"outline\"");
        }
        const f32 soft = in.Number("soft", 1, 1, 256);
        const f32 outlineWidth = in.Has("outline") ? in.Number("outlineWidth", 1, 0, 256) : 0.0f;
        Render(in, context, ShapeCoverage(std::move(shape), soft, outlineWidth));
    }

    // Blends an element's fill and outline into the canvas wherever its coverage reaches.
    void Render(const SourceReader& in, const Context& context, const Coverage& coverage,
               std::optional<PictureGen::Paint> defaultFill = std::nullopt) {
        const std::optional<PictureGen::Paint> fill = in.Has("fill") ? in.PaintOf("fill") : defaultFill;
        const std::optional<PictureGen::Paint> outline = in.PaintOf("outline");
        const f32 opacity = context.opacity * in.Number("opacity", 1, 0, 1);
        const std::string blendName = in.Choice("blend", {"over", "add", "erase"});
        const Blend blend = blendName == "over" ? Blend::Over : blendName == "add" ? Blend::Add : Blend::Erase;
        const Transform& t = context.transform;
        const f32 pixels = t.Scale();
        // Only the coverage knows the fade it was built with, so the width is read again here to
        // size the area; elements without the key count as 1.
        const f32 soft = in.Has("soft") && in.Raw("soft").is_number() ? in.Raw("soft").get<f32>() : 1.0f;
        // The bounds are in the element's coordinates. They are mapped first and grown afterwards,
        // so the margin is in canvas pixels whatever the scale and the soft edge is not cut off.
        const Box area = t.Map(coverage.Bounds()).Grown(soft + 2);
        // Clipping to the canvas keeps Put within its pixels, since Put checks nothing. An element
        // wholly outside leaves an empty range and draws nothing.
        const s32 x0 = std::max(0, s32(std::floor(area.x0))), y0 = std::max(0, s32(std::floor(area.y0)));
        const s32 x1 = std::min(s32(m_Canvas.Width()), s32(std::ceil(area.x1)));
        const s32 y1 = std::min(s32(m_Canvas.Height()), s32(std::ceil(area.y1)));
        for (s32 y = y0; y < y1; ++y) {
            for (s32 x = x0; x < x1; ++x) {
                // Samples the pixel's centre, taken back into the element's coordinates. Paints
                // are evaluated at the same point, so a gradient moves, turns and scales with its
                // group.
                const Vec2 p = t.Invert({f32(x) + 0.5f, f32(y) + 0.5f});
                f32 fillCover = 0, outlineCover = 0;
                coverage.At(p, pixels, fillCover, outlineCover);
                // The coverage chooses the order: an outline that lies under the fill must be
                // blended first, or it would cover the fill's edge. Other outlines are blended
                // after the fill.
                if (outline && coverage.OutlineUnder() && outlineCover > 0) {
                    m_Canvas.Put(u32(x), u32(y), outline->At(p), outlineCover * opacity, blend);
                }
                if (fill && fillCover > 0) {
                    m_Canvas.Put(u32(x), u32(y), fill->At(p), fillCover * opacity, blend);
                }
                if (outline && !coverage.OutlineUnder() && outlineCover > 0) {
                    m_Canvas.Put(u32(x), u32(y), outline->At(p), outlineCover * opacity, blend);
                }
            }
        }
    }

    Canvas& m_Canvas;
    const PictureOptions& m_Options;
    std::unique_ptr<Font> m_pFont;  // opened at the first text
    u32 m_DrawnCount = 0;
};

// Compares without regard to case on the name's side only, so `tail` must be given in lower case:
// "A.TGA" ends with ".tga".
bool EndsWith(const std::string& name, const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    if (name.size() < n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        // std::tolower is undefined for negative values other than EOF, which a plain char of a
        // non-ASCII name could be, hence the cast.
        if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != tail[i]) {
            return false;
        }
    }
    return true;
}

// The picture's own keys.
SourceReader PictureReader(const json& source) {
    // Shared by DrawPicture and BmpBitsOf, so both accept the same keys; a new top-level key is
    // added here.
    return SourceReader(source, "picture", {"width", "height", "background", "bmpBits", "draw"});
}

}  // namespace

std::string DefaultFontPath() { return VANT_PICTURE_FONT; }

Engine::Image DrawPicture(const json& source, const PictureOptions& options) {
    const SourceReader in = PictureReader(source);
    // Called only for its check: a bad "bmpBits" stops the work before anything is drawn. The
    // value itself reaches the encoder through the caller.
    BmpBitsOf(source);
    const u32 width = u32(in.RequiredNumber("width", 1, kMaxCanvasSide));
    const u32 height = u32(in.RequiredNumber("height", 1, kMaxCanvasSide));
    Canvas canvas(width, height, in.Colour("background", Rgba{}));
    if (in.Has("draw")) {
        Drawer(canvas, options).DrawList(source["draw"], Context{}, "draw");
    }
    return canvas.ToImage();
}

u32 BmpBitsOf(const json& source) {
    const SourceReader in = PictureReader(source);
    const u32 bits = u32(in.Number("bmpBits", 24, 24, 32));
    // The range given to Number still lets 25 to 31 through, so the two allowed values are tested
    // here.
    if (bits != 24 && bits != 32) {
        in.Fail("\"bmpBits\" is 24 or 32");
    }
    return bits;
}

// Picks the format from the extension alone. `bmpBits` matters only for ".bmp", where any value
// but 32 takes the flattened path.
std::vector<u8> EncodePictureFile(const Engine::Image& image, const std::string& fileName, u32 bmpBits) {
    if (EndsWith(fileName, ".tga")) {
        return Engine::EncodeTga(image, Engine::TgaKind::Rgba32, true);
    }
    if (EndsWith(fileName, ".bmp") && bmpBits == 32) {
        return Engine::EncodeBmpWithAlpha(image);
    }
    if (EndsWith(fileName, ".bmp")) {
        // Works on a copy, so the caller's image keeps its alpha.
        Engine::Image flat = image;
        for (size_t i = 0; i < flat.rgba.size(); i += 4) {
            const u32 a = flat.rgba[i + 3];
            for (size_t c = 0; c < 3; ++c) {
                // Blending onto black is a multiplication by alpha, and the added 127 rounds to
                // nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
                flat.rgba[i + c] = u8((flat.rgba[i + c] * a + 127) / 255);
            }
            flat.rgba[i + 3] = 255;
        }
        flat.hasAlpha = false;
        return Engine::EncodeBmp(flat);
    }
    throw std::runtime_error(fileName + ": a picture is written as \".tga\" or \".bmp\"");
}

}  // namespace PictureGen
