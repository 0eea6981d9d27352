#pragma once
// The cut-in file "%03d.fvt" (folder "Vant/Comic", the number is the cut-in id): signature
// "VANT_FVT", s16 face number (-1 none), u8 kind, s16 voice number (-1 none), s16 text length
// n and, for n > 0, n text bytes with a terminator, little-endian and packed. The face is
// "FACE%03d.bmp" and the voice "VO%04d.wav" in the same folder.
//
// Read on the loader thread after the comic scripts, one file per item of the cut-in list
// (cVant_Mgr::LoadCutInFiles). A file that does not open or lacks the signature stops the game
// with "ファイルが開けませんでした", one cut short with "<file> が途中で切れています"; each stop
// ends with " : Vant/Comic/<file>".
#include "Engine/Types.h"

namespace CutInFile {

inline constexpr char kSignature[] = "VANT_FVT";
inline constexpr u32 kSignatureSize = 8;
inline constexpr char kFolder[] = "Vant/Comic";

}  // namespace CutInFile
