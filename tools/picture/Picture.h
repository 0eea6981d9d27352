#pragma once
// Pictures drawn from a readable JSON source, written as TGA (32-bit, with alpha) or BMP (24-bit,
// or 32-bit with alpha).
//
//   { "width": 256, "height": 128, "background": "#102030",        (default transparent)
//     "bmpBits": 32,              (a ".bmp" file keeps the alpha; default 24, flattened onto black)
//     "draw": [ elements, drawn in order ] }
//
// Coordinates are pixels from the top left, y downward; angles are degrees clockwise from up
// (the way the engine turns sprites). A point is [x, y], or {"around": [x, y], "angle": a,
// "radius": r} for the point r away from [x, y] at angle a. A colour is "#rrggbb", "#rrggbbaa"
// or [r, g, b] / [r, g, b, a] in 0 .. 255. A paint ("fill", "outline") is a colour or a gradient:
//   {"linear": [from, to], "stops": [...]}   {"radial": centre, "radius": r, "stops": [...]}
// with stops as colours spread evenly, or [at, colour] pairs (at 0 .. 1).
//
// Every element has "shape" and may have "fill", "outline" (a band "outlineWidth" wide, default
// 1, just inside the edge; around the glyphs for a text), "opacity" (0 .. 1), "soft" (the width
// in pixels of the edge's fade, default 1: plain smoothing; larger for blurred edges) and "blend"
// ("over", "add" for light, "erase" to cut holes):
//   rect     "rect": [x, y, w, h], "radius": corner radius
//   circle   "centre", "radius": r or [rx, ry]
//   ring     "centre", "radius" (outer), "inner", and "from"/"to" for an arc; "cap": "butt" or
//            "round" (a stroke along the ring's middle with round ends)
//   line     "points": two or more, "width", "cap": "round" (default) or "butt"; drawn in "fill"
//   polygon  "points": three or more
//   ticks    "centre", "from", "to", "count", "inner", "outer", "width", "cap" (default "butt"):
//            `count` radial lines at even angles from `from` to `to`
//   glow     "centre", "radius": r or [rx, ry]; "fill" at the centre fading smoothly to nothing
//   text     "text" (UTF-8, "\n" between lines), "at", "size" (em size), "align" ("left",
//            "center", "right"), "valign" ("top", "middle", "bottom" of the lines' em boxes, or
//            "baseline" of the first line), "weight" (extra stroke), "spacing" (extra advance),
//            "lineHeight" (default 1.25 × size), "maxWidth" (a wider text is squeezed to it);
//            "fill" defaults to white. Drawn with IPA Gothic.
//   group    "draw": [elements], "translate": [dx, dy], "rotate": degrees and "scale" about
//            "about" (default [0, 0]), "opacity"; "repeat": n draws it n times, item i moved by
//            (i mod "columns") × "step" + (i div "columns") × "rowStep" and turned a further
//            i × "stepRotate"; "{n}" in a text inside stands for "first" + i.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "image/Image.h"

namespace PictureGen {

// The font the texts are drawn with unless told otherwise (the packaged IPA Gothic).
std::string DefaultFontPath();

struct PictureOptions {
    std::string fontPath = DefaultFontPath();
};

// The picture as 8-bit RGBA with straight alpha. Throws std::runtime_error naming the element at
// fault ("draw[2].draw[0] (text): ...").
Engine::Image DrawPicture(const nlohmann::json& source, const PictureOptions& options = {});

// The bits per pixel a source asks of its ".bmp" file: "bmpBits", 24 (the default) or 32.
// Throws for any other value.
u32 BmpBitsOf(const nlohmann::json& source);

// The file bytes of a picture by the file name's extension: ".tga" 32-bit with alpha, run-length
// packed; ".bmp" with `bmpBits` 24, the picture flattened onto black, or with 32, its alpha kept.
// Throws for any other extension.
std::vector<u8> EncodePictureFile(const Engine::Image& image, const std::string& fileName, u32 bmpBits = 24);

}  // namespace PictureGen
