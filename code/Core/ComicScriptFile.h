#pragma once
// The comic script file "Comic%03d.bin" (folder "Vant/Comic"): signature "VANT_COMICSCRIPT",
// a header byte, the pictures, sprites, sound effects and music the script names, and its
// commands, little-endian and packed. A name is a length byte and at most 63 bytes of cp932.
//
// The reader runs on the loader thread: it reads the whole file and fills the runner's script
// data; the game manager then queues the loads of the pictures, sound effects and music the
// script names (cVant_Mgr::RequestComicResources). Every
// fault of the file stops the game with the fatal assertion naming the file: a file that does
// not open, a wrong signature, a file cut short, a name over 63 bytes, a negative command count
// (the read error: the commands cannot be found), a command with more than 15 operands or fewer
// than its code reads. A count of 0 is a script without commands, which never runs.
#include "Core/ComicScriptData.h"
#include "Core/cComicLoadSink.h"
#include "Engine/IFileAccess.h"

class cFileBytes;

namespace ComicScriptFile {

inline constexpr char kSignature[] = "VANT_COMICSCRIPT";
inline constexpr u32 kSignatureSize = 16;
inline constexpr char kFolder[] = "Vant/Comic";
inline constexpr char kMusicFolder[] = "Vant/BGM";

// "Comic%03d.bin" of script `number`.
inline constexpr char kFileFormat[] = "Comic%03d.bin";
struct cFileName {
    explicit cFileName(s32 number);
    char m_szText[32];
};

// Opens "Comic%03d.bin" of script `number` in "Vant/Comic" and reads it for runner `runner`
// into `data`.
void Load(Engine::IFileAccess* files, s32 runner, s32 number, COMIC_DATA* data, cComicLoadSink* sink);

// Reads the file's bytes into `data` (signature first); cut-in start commands are counted
// through the sink.
void Read(cFileBytes& bytes, s32 runner, s32 number, COMIC_DATA* data, cComicLoadSink* sink);

}  // namespace ComicScriptFile
