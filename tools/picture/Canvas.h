#pragma once
// The picture being drawn: premultiplied colour in floats, so that layers of soft edges, glows
// and gradients blend without banding or dark fringes.
#include <vector>

#include "Paint.h"
#include "image/Image.h"

namespace PictureGen {

enum class Blend {
    Over,   // paint over what is there
    Add,    // add light (glows)
    Erase,  // take coverage away: holes and cut-outs
};

class Canvas {
public:
    Canvas(u32 width, u32 height, const Rgba& background);

    u32 Width() const { return m_Width; }
    u32 Height() const { return m_Height; }

    // Blends `colour` into the pixel at `coverage` (0..1).
    void Put(u32 x, u32 y, const Rgba& colour, f32 coverage, Blend blend);
    // The pixel as straight colour.
    Rgba Get(u32 x, u32 y) const;

    // The picture in 8-bit RGBA with straight alpha.
    Engine::Image ToImage() const;

private:
    u32 m_Width, m_Height;
    std::vector<f32> m_Pixels;  // premultiplied r, g, b, a
};

}  // namespace PictureGen
