#pragma once
// The race replay file, one per story in the start folder ("Replay_VS_8200.dat" ...):
//   s8            N, the number of trains (1..6)
//   N × s32       the formation of each train (0..10)
//   s32           M, the number of events
//   M × 17 bytes  events: f32 time, s8 train (0..N-1), u32 pushed, held, released masks
// little-endian and packed, no signature. Plain C++ shared with the replay tool.
#include <cstddef>
#include <vector>

#include "Engine/Types.h"
#include "vant/cReplayEventList.h"

enum : s32 {
    kReplayTrainMax = 6,
    kReplayFormationMax = 10,
    kReplayStoryCount = 7,
    kReplayEventSize = 17,
    kReplayPathSize = 260
};

// What a replay file holds.
struct cReplayFile {
    s8 m_nTrainCount = 0;
    s32 m_nFormation[kReplayTrainMax] = {};
    cReplayEventList m_Events;  // the events of a full read; a header read leaves them alone
};

enum class eReplayRead {
    kLoaded,   // the file was read into the destination
    kMissing,  // no file (or no path): nothing changed, nothing said
    kRefused   // a damaged file: nothing changed, one line printed naming the file and the fault
};

// "VS_8200.dat" .. "VS_DEKI.dat" for stories 0..6; null for any other story.
const char* GetReplayName(s32 story);

// "<start folder>Replay_<name>" into `out` (size bytes with the terminator). False (out empty)
// for a story outside 0..6, an empty start folder (it could not be read) or a path that does
// not fit: such a path is refused, never cut.
bool BuildReplayPath(char* out, s32 size, const char* startFolder, s32 story);

// Why these values cannot make a replay file; null when they can. The reader refuses files
// whose values fail it, the writers of the tool refuse to write them.
const char* CheckReplay(s32 trainCount, const s32* formations, const cReplayEventList& events);

// The file bytes.
std::vector<u8> EncodeReplay(s32 trainCount, const s32* formations, const cReplayEventList& events);

// Reads file bytes into `out`. `raceTrains` > 0 demands that many trains of a full read.
// With `headerOnly` the whole file is checked, but only N and the formations are taken (the
// events of `out` stay as they were). False with the reason in `*why` (out unchanged) for a
// file that ends early, N outside 1..6 or not the race's, a formation outside 0..10, M < 0,
// a train outside 0..N-1, a time that is not a finite number, is negative, lies beyond an hour
// of race time or comes before the time of the event before it, and bytes after the events.
bool DecodeReplay(const u8* bytes, std::size_t size, bool headerOnly, s32 raceTrains, cReplayFile* out,
                  const char** why);

// Reads the file at `path` (DecodeReplay). A refused file prints one line on the standard output.
// The header read is the one the loading scene takes the recorded formations from; it refuses
// just what the full read of the race scene refuses, but for the race's train count.
eReplayRead ReadReplayHeader(const char* path, cReplayFile* out);
eReplayRead ReadReplayFile(const char* path, s32 raceTrains, cReplayFile* out);

// Writes a temporary file beside `path` (BuildTempPath) and renames it over `path` once it is
// complete. False, with the old file as it was, when anything fails (the folder cannot be
// written, the path does not fit).
bool WriteReplayFile(const char* path, s32 trainCount, const s32* formations, const cReplayEventList& events);
