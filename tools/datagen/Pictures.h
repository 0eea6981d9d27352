#pragma once
// Pictures drawn by code.
#include "image/Image.h"

namespace DataGen {

// The loading disc: a silver optical disc `diameter` texels wide in the middle of a picture
// `size` texels square, with a clear hub, a hole in the middle and a rainbow sheen whose
// highlights show the disc turning. Transparent around it.
Engine::Image DrawLoadingDisc(u32 size, u32 diameter);

// Focus lines: a sheet of 2 × 2 frames, each `frameWidth` × `frameHeight`, of white speed lines
// that run in from the frame's edges toward its centre (coverage in alpha), different in every
// frame so that cycling the frames makes them flicker. `lines` lines per frame.
Engine::Image DrawFocusLines(u32 frameWidth, u32 frameHeight, u32 lines, u32 seed);

}  // namespace DataGen
