#pragma once
// The comic script file "Comic%03d.bin" (folder "Vant/Comic"): signature "VANT_COMICSCRIPT",
// a header byte, the pictures, sprites, sound effects and music the script names, and its
// commands, little-endian and packed. A name is a length byte and at most 63 bytes of cp932.
//
// The reader runs on the loader thread: it reads the whole file, fills the runner's script
// data and queues the loads of the pictures, sound effects and music through the sink. Every
// fault of the file stops the game with the fatal assertion: a file that does not open, a
// wrong signature, a file cut short, a name over 63 bytes, a command with more than 15
// operands or fewer than its code reads.
#include "Core/ComicScriptData.h"
#include "Core/cComicLoadSink.h"
#include "Engine/IFileAccess.h"

class cFileBytes;

namespace ComicScriptFile {

inline constexpr char kSignature[] = "VANT_COMICSCRIPT";
inline constexpr u32 kSignatureSize = 16;
inline constexpr char kFolder[] = "Vant/Comic";
inline constexpr char kMusicFolder[] = "Vant/BGM";

// Reads script `number` for runner `runner` into `data` and queues its resources: the whole
// load of one script on the loader thread.
void Load(Engine::IFileAccess* files, s32 runner, s32 number, COMIC_DATA* data, cComicLoadSink* sink);

// Reads the file's bytes into `data` (signature first); cut-in start commands are counted
// through the sink.
void Read(cFileBytes& bytes, s32 runner, s32 number, COMIC_DATA* data, cComicLoadSink* sink);

// The load requests of the script's pictures (kind 1), sound effects (kind 3) and music
// (kind 4), in that order, each into the record's own slot.
void RequestResources(COMIC_DATA* data, cComicLoadSink* sink);

}  // namespace ComicScriptFile
