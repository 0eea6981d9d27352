/*
 * Reads, checks and writes race replays, a small binary format with a train count, one formation
 * per train and a list of timed input events. Loading runs from ReadFrom through ReadWholeFile
 * into DecodeReplay, which parses with cByteReader into a local record and hands it over only once
 * everything has passed. Saving runs CheckReplay, then EncodeReplay, then the save file writer.
 * Both directions share CheckHeader and CheckEvent, so a replay that may be written also passes
 * those checks when read. EncodeReplay and DecodeReplay must keep the same field order and sizes.
 */
#include "vant/ReplayFile.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Core/SaveFile.h"

namespace {

// The story number is the index, so the order of the names is part of the lookup.
const char* const kReplayNames[kReplayStoryCount] = {"VS_8200.dat", "VS_223.dat", "VS_UV.dat", "VS_K800.dat",
                                                     "VS_7001.dat", "VS_86.dat",  "VS_DEKI.dat"};
const char kReplayPrefix[] = "Replay_";
// The replay clock sums the race's steps, one unit a frame at 60 frames a second: an hour of
// race time is far beyond any race, and a time past it is a damaged file.
constexpr f32 kReplayTimeMax = 60.0f * 60.0f * 60.0f;

// Reads little-endian fields from a byte buffer; a field that does not fit leaves the
// cursor failed and every later read failing too.
class cByteReader {
public:
    // The reader keeps only the pointer, so the buffer must outlive it.
    cByteReader(const u8* bytes, std::size_t size) : m_pBytes(bytes), m_nSize(size), m_nPos(0), m_bFailed(false) {}

    // Since a failure sticks, a caller can read a run of fields and ask once at the end.
    bool Failed() const { return m_bFailed; }
    std::size_t Left() const { return m_nSize - m_nPos; }

    // Take has already moved the cursor past the field, hence the step back by 4. Bytes 78 56 34
    // 12 give 0x12345678. A failed read returns 0, which only Failed can tell from a stored 0.
    u32 U32() {
        if (!Take(4)) return 0;
        const u8* p = m_pBytes + m_nPos - 4;
        return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
    }
    s8 S8() { return Take(1) ? s8(m_pBytes[m_nPos - 1]) : 0; }
    s32 S32() { return s32(U32()); }
    f32 F32() { return std::bit_cast<f32>(U32()); }

private:
    bool Take(std::size_t n) {
        // Comparing with what is left, rather than adding n to the position, cannot overflow and
        // keeps m_nPos within m_nSize, which Left relies on for its subtraction.
        if (m_bFailed || Left() < n) {
            m_bFailed = true;
            return false;
        }
        m_nPos += n;
        return true;
    }

    const u8* m_pBytes;
    std::size_t m_nSize;
    std::size_t m_nPos;
    bool m_bFailed;
};

// Writes the lowest byte first, the order cByteReader::U32 expects, whatever the machine's own
// byte order.
void PutU32(std::vector<u8>& out, u32 v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(u8(v >> (8 * i)));
    }
}

// `previous` is the time of the event before (0 for the first).
const char* CheckEvent(const cReplayEvent& event, s32 trainCount, f32 previous) {
    if (event.m_nTrain < 0 || event.m_nTrain >= trainCount) {
        return "an event names a train outside the replay";
    }
    // This test must come before the comparisons: NaN makes each of them false and would pass them
    // all.
    if (!std::isfinite(event.m_fTime)) {
        return "an event time is not a finite number";
    }
    if (event.m_fTime < 0.0f) {
        return "an event time is negative";
    }
    if (event.m_fTime > kReplayTimeMax) {
        return "an event time is beyond an hour of race time";
    }
    // Equal times are allowed, so several events may fall on the same frame.
    if (event.m_fTime < previous) {
        return "an event time is earlier than the event before";
    }
    return nullptr;
}

const char* CheckHeader(s32 trainCount, const s32* formations) {
    // The count is checked before the loop because it bounds the reads from formations.
    if (trainCount < 1 || trainCount > kReplayTrainMax) {
        return "the train count is not 1 to 6";
    }
    for (s32 i = 0; i < trainCount; ++i) {
        if (formations[i] < 0 || formations[i] > kReplayFormationMax) {
            return "a formation is not 0 to 10";
        }
    }
    return nullptr;
}

bool ReadWholeFile(const char* path, std::vector<u8>* bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        return false;
    }
    u8 chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes->insert(bytes->end(), chunk, chunk + n);
    }
    // fread returns 0 both at the end and on an error, so ferror has to tell them apart, and
    // before fclose ends the stream's life.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

eReplayRead ReadFrom(const char* path, bool headerOnly, s32 raceTrains, cReplayFile* out) {
    if (!path || path[0] == '\0' || !out) {
        return eReplayRead::kMissing;
    }
    std::vector<u8> bytes;
    if (!ReadWholeFile(path, &bytes)) {
        // A folder of that name or a read error says as little as a missing file.
        return eReplayRead::kMissing;
    }
    const char* why = nullptr;
    if (!DecodeReplay(bytes.data(), bytes.size(), headerOnly, raceTrains, out, &why)) {
        std::printf("cReplay : %s not read: %s\n", path, why);
        std::fflush(stdout);
        return eReplayRead::kRefused;
    }
    return eReplayRead::kLoaded;
}

}  // namespace

const char* GetReplayName(s32 story) {
    return story >= 0 && story < kReplayStoryCount ? kReplayNames[story] : nullptr;
}

bool BuildReplayPath(char* out, s32 size, const char* startFolder, s32 story) {
    if (!out || size <= 0) {
        return false;
    }
    // Emptied before the story and folder are checked, so a refusal there leaves an empty string
    // rather than old text.
    out[0] = '\0';
    const char* name = GetReplayName(story);
    if (!name || !startFolder || startFolder[0] == '\0') {
        return false;
    }
    char folder[kReplayPathSize];
    char file[kReplayPathSize];
    // The path grows in local buffers, start folder with prefix and then the file name; only the
    // last call gets the caller's buffer and its size.
    if (!BuildFilePath(folder, kReplayPathSize, startFolder, kReplayPrefix) ||
        !BuildFilePath(file, kReplayPathSize, folder, name)) {
        return false;
    }
    return BuildFilePath(out, size, "", file);
}

// Returns null when the replay is good, otherwise the reason as a text that needs no freeing.
const char* CheckReplay(s32 trainCount, const s32* formations, const cReplayEventList& events) {
    if (const char* why = CheckHeader(trainCount, formations)) {
        return why;
    }
    f32 previous = 0.0f;
    for (s32 k = 0; k < events.GetCount(); ++k) {
        if (const char* why = CheckEvent(*events.GetAt(k), trainCount, previous)) {
            return why;
        }
        previous = events.GetAt(k)->m_fTime;
    }
    return nullptr;
}

// Checks nothing itself, so the caller runs CheckReplay first. For 2 trains the header takes 1 + 8
// + 4 = 13 bytes. An event takes 4 + 1 + 12 = 17 bytes, which kReplayEventSize must match because
// DecodeReplay computes with it.
std::vector<u8> EncodeReplay(s32 trainCount, const s32* formations, const cReplayEventList& events) {
    std::vector<u8> out;
    out.reserve(std::size_t(1 + 4 * trainCount + 4) + std::size_t(kReplayEventSize) * std::size_t(events.GetCount()));
    out.push_back(u8(trainCount));
    for (s32 i = 0; i < trainCount; ++i) {
        PutU32(out, u32(formations[i]));
    }
    PutU32(out, u32(events.GetCount()));
    for (s32 k = 0; k < events.GetCount(); ++k) {
        const cReplayEvent* e = events.GetAt(k);
        PutU32(out, std::bit_cast<u32>(e->m_fTime));
        out.push_back(u8(e->m_nTrain));
        PutU32(out, e->m_Masks.m_nPushed);
        PutU32(out, e->m_Masks.m_nHeld);
        PutU32(out, e->m_Masks.m_nReleased);
    }
    return out;
}

bool DecodeReplay(const u8* bytes, std::size_t size, bool headerOnly, s32 raceTrains, cReplayFile* out,
                  const char** why) {
    const char* ignored = nullptr;
    const char*& reason = why ? *why : ignored;
    cByteReader in(bytes, size);
    cReplayFile read;
    // The count is a signed byte, so 0x80 and above read as negative and fail the lower bound
    // below.
    read.m_nTrainCount = in.S8();
    if (in.Failed()) {
        reason = "the file is empty";
        return false;
    }
    if (read.m_nTrainCount < 1 || read.m_nTrainCount > kReplayTrainMax) {
        reason = "the train count is not 1 to 6";
        return false;
    }
    // Skipped for a header read or when raceTrains is 0 or less, so a caller without a race can
    // still load the file.
    if (!headerOnly && raceTrains > 0 && read.m_nTrainCount != raceTrains) {
        reason = "the train count is not the race's";
        return false;
    }
    // The checked train count bounds these writes. Reads past the end yield 0, and the single
    // Failed test after the event count catches them all.
    for (s32 i = 0; i < read.m_nTrainCount; ++i) {
        read.m_nFormation[i] = in.S32();
    }
    const s32 count = in.S32();
    if (in.Failed()) {
        reason = "the file ends inside its header";
        return false;
    }
    if (const char* bad = CheckHeader(read.m_nTrainCount, read.m_nFormation)) {
        reason = bad;
        return false;
    }
    if (count < 0) {
        reason = "the event count is negative";
        return false;
    }
    // Checked before anything is allocated: a count the file cannot hold is no reason to
    // reserve memory for it.
    if (in.Left() / kReplayEventSize < std::size_t(count)) {
        reason = "the file ends before its last event";
        return false;
    }
    // The division above rounds down, so it misses a partial event: with 17-byte events, 35 bytes
    // pass for a count of 2, but 35 is not 34. Once this holds, the reads in the event loop cannot
    // run out, so they need no Failed test.
    if (in.Left() != std::size_t(kReplayEventSize) * std::size_t(count)) {
        reason = "bytes follow the last event";
        return false;
    }
    if (!headerOnly && !read.m_Events.Reserve(count)) {
        reason = "there is no memory for its events";
        return false;
    }
    f32 previous = 0.0f;
    for (s32 k = 0; k < count; ++k) {
        cReplayEvent event;
        event.m_fTime = in.F32();
        event.m_nTrain = in.S8();
        event.m_Masks.m_nPushed = in.U32();
        event.m_Masks.m_nHeld = in.U32();
        event.m_Masks.m_nReleased = in.U32();
        // A header read checks the events too and merely does not keep them, so a damaged event
        // list is refused in both modes.
        if (const char* bad = CheckEvent(event, read.m_nTrainCount, previous)) {
            reason = bad;
            return false;
        }
        previous = event.m_fTime;
        if (!headerOnly) {
            read.m_Events.Add(event);
        }
    }
    // First write to out: every refusal above leaves the caller's record as it was. A header read
    // leaves its event list alone even on success.
    out->m_nTrainCount = read.m_nTrainCount;
    std::memcpy(out->m_nFormation, read.m_nFormation, sizeof out->m_nFormation);
    if (!headerOnly) {
        out->m_Events.Swap(read.m_Events);
    }
    return true;
}

eReplayRead ReadReplayHeader(const char* path, cReplayFile* out) { return ReadFrom(path, true, 0, out); }

eReplayRead ReadReplayFile(const char* path, s32 raceTrains, cReplayFile* out) {
    return ReadFrom(path, false, raceTrains, out);
}

bool WriteReplayFile(const char* path, s32 trainCount, const s32* formations, const cReplayEventList& events) {
    // The null test on formations must precede CheckReplay, which reads the array. A refused
    // replay returns before the writer is opened.
    if (!path || !formations || CheckReplay(trainCount, formations, events) != nullptr) {
        return false;
    }
    const std::vector<u8> bytes = EncodeReplay(trainCount, formations, events);
    cSaveFileWriter writer;
    // Each step runs only if the one before succeeded, so Commit is not reached after a failed
    // write.
    return writer.Open(path) && writer.Write(bytes.data(), bytes.size()) && writer.Commit();
}
