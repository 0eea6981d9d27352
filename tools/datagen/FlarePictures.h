#pragma once
// The lens-flare pictures of the head lights and tail lamps. The race draws them added onto the
// view (additive blending) and tinted by the light's colour, the glow inside and the star ring
// around it half as large again, turned as the distance changes: so the light's brightness is
// in the colour channels (black where nothing shines) and the alpha follows it.
#include "image/Image.h"

namespace DataGen {

enum class FlareShape {
    Glow,  // a soft round glow with a bright core
    Star,  // a thin ring with six rays through it
};

// A square picture `size` texels wide in the colour (0..1 each).
Engine::Image DrawFlare(FlareShape shape, u32 size, f32 red, f32 green, f32 blue);

}  // namespace DataGen
