// The comic script file: assembling the longest script a file holds (32,767 commands, 1,000
// named labels) from its source, and the game's reader taking the file back into its records.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "ComicScript.h"
#include "Core/ComicScriptFile.h"
#include "Core/cResRequest.h"

namespace {

// The total includes the closing End: 1,000 commands from the jumps, 1,000 from the other labels
// and their moves, 30,766 single moves and End.
constexpr int kCommands = 32767;
constexpr int kJumps = 500;
constexpr int kLabels = 1000;

// Jumps and their labels fill the first 1000 commands (the runner's jumps reach no further);
// the other labels and moves of actors follow; End closes the script.
std::string LongScript() {
    std::string source = "texture \"BG.bmp\"\nsprite bg texture=0 x=0 y=0 w=-1 h=-1\n";
    // Counts only script commands; the texture and sprite lines above are declarations and stay
    // out of it.
    int commands = 0;
    for (int i = 0; i < kJumps; ++i) {
        // Each jump goes to the label directly after it, so the script has many label references
        // to resolve but still runs straight on.
        source += "Goto label=@l" + std::to_string(i) + "\nLabel label=@l" + std::to_string(i) + "\n";
        commands += 2;
    }
    for (int i = kJumps; i < kLabels; ++i) {
        source += "Label label=@l" + std::to_string(i) + "\nActorMove actor=" + std::to_string(i % 14) +
                  " x=-300 y=0 time=30 ease=2\n";
        commands += 2;
    }
    // Stops one short of the limit to leave room for End.
    while (commands < kCommands - 1) {
        source += "ActorMove actor=" + std::to_string(commands % 14) + " x=" + std::to_string(commands % 640) +
                  " y=-12.5 time=30 ease=2\n";
        ++commands;
    }
    return source + "End\n";
}

// Refers to the bytes of the OneFile that opened it without copying them, so that object must
// outlive the reader.
class MemoryFile final : public Engine::IFileReader {
public:
    explicit MemoryFile(const std::vector<std::uint8_t>& bytes) : m_Bytes(bytes) {}
    s32 Release() override {
        // References are not counted: the first Release deletes the reader, whatever AddRef calls
        // came before, so it has to be created with new.
        delete this;
        return 0;
    }
    s32 AddRef() override { return 1; }
    u32 GetSize() override { return u32(m_Bytes.size()); }
    u32 Read(void* dst, u32 n) override {
        // The position cannot pass the size, so the subtraction does not wrap: with 10 bytes,
        // position 8 and a request for 4, it returns 2, and after that 0.
        const u32 count = std::min<u32>(n, u32(m_Bytes.size()) - m_nPos);
        std::memcpy(dst, m_Bytes.data() + m_nPos, count);
        m_nPos += count;
        return count;
    }

private:
    const std::vector<std::uint8_t>& m_Bytes;
    u32 m_nPos = 0;
};

class OneFile final : public Engine::IFileAccess {
public:
    explicit OneFile(std::vector<std::uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    s32 Release() override { return 1; }
    s32 AddRef() override { return 1; }
    bool MountPack(s32, const char*, const char*) override { return true; }
    void SetCurrentFolder(const char*) override {}
    // Ignores the name and gives each caller its own reader at position 0, which the caller must
    // release.
    Engine::IFileReader* OpenFile(const char*) override { return new MemoryFile(m_Bytes); }

private:
    std::vector<std::uint8_t> m_Bytes;
};

// Takes over the requests the reader pushes and deletes them at once, so nothing is loaded. The
// cut-in calls can stay empty because the long script has no cut-in command.
class DroppingSink final : public cComicLoadSink {
public:
    void CountCutIn() override {}
    void CollectCutInIds(s32, s32*) override {}
    void PushRequest(cResRequest* request) override { delete request; }
};

void BM_AssembleLongScript(benchmark::State& state) {
    // Built before the loop, so joining the strings is not timed.
    const std::string source = LongScript();
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = comic::Assemble(source);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_AssembleLongScript)->Unit(benchmark::kMillisecond);

void BM_ReadLongScript(benchmark::State& state) {
    OneFile files(comic::Assemble(LongScript()));
    DroppingSink sink;
    for (auto _ : state) {
        COMIC_DATA data;
        ComicScriptFile::Load(&files, 0, 1, &data, &sink);
        // Index 32,766 is the End command, so the read has to have reached the script's last
        // record.
        benchmark::DoNotOptimize(data.GetCommand(kCommands - 1));
    }
}
BENCHMARK(BM_ReadLongScript)->Unit(benchmark::kMillisecond);

}  // namespace
