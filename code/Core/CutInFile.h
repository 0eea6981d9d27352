#pragma once
// The cut-in file "%03d.fvt" (folder "Vant/Comic", the number is the cut-in id): signature
// "VANT_FVT", s16 face number (-1 none), u8 kind, s16 voice number (-1 none), s16 text length
// n and, for n > 0, n text bytes with a terminator, little-endian and packed. The face is
// "FACE%03d.bmp" and the voice "VO%04d.wav" in the same folder.
//
// Read on the loader thread after the comic scripts, one file per item of the cut-in list.
// A file that does not open or lacks the signature stops the game with
// "ファイルが開けませんでした", one cut short with "<file> が途中で切れています".
#include "Core/cComicLoadSink.h"
#include "Core/cFVT.h"
#include "Engine/IFileAccess.h"

class cFileBytes;

namespace CutInFile {

inline constexpr char kSignature[] = "VANT_FVT";
inline constexpr u32 kSignatureSize = 8;
inline constexpr char kFolder[] = "Vant/Comic";

// Builds the list (ids from the sink), reads every item's file and queues the face pictures
// and voices: the cut-in part of a comic load.
void Load(Engine::IFileAccess* files, cFVT* list, cComicLoadSink* sink);

// Reads the file of every item of the list in item order.
void ReadFiles(Engine::IFileAccess* files, cFVT* list);

// Reads one file's bytes (signature first) into the item.
void Read(cFileBytes& bytes, cFVTItem* item);

// A picture request for every item with a face (0 or above) and a sound request for every
// item with a voice, in item order.
void RequestResources(cFVT* list, cComicLoadSink* sink);

}  // namespace CutInFile
