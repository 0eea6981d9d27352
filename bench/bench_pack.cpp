// Reading a 64 MiB entry from a mounted pack against the same bytes from a plain file, the
// cipher's own speed as the limit, and the cost of mounting the game's two packs.
#include <benchmark/benchmark.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../engine/src/core/pack/PackArchive.h"
#include "../engine/src/core/pack/PackEntryReader.h"
#include "../engine/src/core/pack/PackWriter.h"

namespace {

namespace fs = std::filesystem;
using namespace Engine::Pack;

constexpr size_t kEntrySize = 64u << 20;
constexpr char kPassword[] = "Morlivek";

// Built once per run in a scratch folder: the plain file and two packs holding it.
struct Files {
    fs::path folder = fs::temp_directory_path() / ("vant_bench_pack_" + std::to_string(::getpid()));
    fs::path plain = folder / "big.bin";
    fs::path data = folder / "Vant_Data";
    fs::path rpg = folder / "Vant_Rpg";
    std::vector<u8> bytes;

    Files() : bytes(kEntrySize) {
        std::mt19937_64 random(1);
        for (size_t i = 0; i < bytes.size(); i += 8) {
            const u64 value = random();
            std::memcpy(&bytes[i], &value, 8);
        }
        fs::create_directories(folder);
        std::FILE* file = std::fopen(plain.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        std::string error;
        WritePack(data.string(), {FileInput("Vant/big.bin", plain.string())}, kPassword, {}, error);
        std::vector<PackInput> small;
        for (int i = 0; i < 200; ++i) {
            small.push_back(BytesInput("Vant/file" + std::to_string(i) + ".bin", std::vector<u8>(1000, u8(i))));
        }
        WritePack(rpg.string(), std::move(small), kPassword, {}, error);
        // Both files are read once so every run finds them in the page cache.
        for (const fs::path& path : {plain, data}) {
            std::vector<u8> warm(size_t(fs::file_size(path)));
            std::FILE* in = std::fopen(path.c_str(), "rb");
            benchmark::DoNotOptimize(std::fread(warm.data(), 1, warm.size(), in));
            std::fclose(in);
        }
    }
    ~Files() { fs::remove_all(folder); }
};

Files& TheFiles() {
    static Files files;
    return files;
}

std::shared_ptr<const PackArchive> OpenPack(const fs::path& path) {
    std::string error;
    return PackArchive::Open(OpenFileSource(path.string(), error), kPassword, error);
}

void BM_PlainFileRead64MiB(benchmark::State& state) {
    Files& files = TheFiles();
    std::vector<u8> out(kEntrySize);
    for (auto _ : state) {
        std::FILE* file = std::fopen(files.plain.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(out.data(), 1, out.size(), file));
        std::fclose(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kEntrySize));
}
BENCHMARK(BM_PlainFileRead64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// The loader's way: one read of the whole entry (its chunks are opened on several threads).
void BM_PackEntryRead64MiB(benchmark::State& state) {
    const auto archive = OpenPack(TheFiles().data);
    std::vector<u8> out(kEntrySize);
    for (auto _ : state) {
        Engine::IFileReader* reader = OpenEntryReader(archive, *archive->Find("Vant/big.bin"));
        benchmark::DoNotOptimize(reader->Read(out.data(), u32(out.size())));
        reader->Release();
    }
    if (out != TheFiles().bytes) {
        state.SkipWithError("pack entry read back different bytes");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kEntrySize));
}
BENCHMARK(BM_PackEntryRead64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// Reads of one chunk at a time stay on the calling thread.
void BM_PackEntryRead64MiBIn64KiBPieces(benchmark::State& state) {
    const auto archive = OpenPack(TheFiles().data);
    std::vector<u8> out(kEntrySize);
    for (auto _ : state) {
        Engine::IFileReader* reader = OpenEntryReader(archive, *archive->Find("Vant/big.bin"));
        for (size_t done = 0; done < out.size(); done += kChunkSize) {
            benchmark::DoNotOptimize(reader->Read(out.data() + done, kChunkSize));
        }
        reader->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kEntrySize));
}
BENCHMARK(BM_PackEntryRead64MiBIn64KiBPieces)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// The cipher alone on one thread over 64 MiB in memory: the limit of a single-threaded reader.
void BM_CipherOpen64MiB(benchmark::State& state) {
    if (sodium_init() < 0) {
        state.SkipWithError("libsodium failed to start");
        return;
    }
    Key key{};
    Nonce nonce{};
    std::vector<u8> chunk(kChunkSize);
    std::vector<u8> sealed(kChunkSize);
    std::vector<u8> out(kChunkSize);
    u8 tag[kTagSize];
    crypto_aead_xchacha20poly1305_ietf_encrypt_detached(sealed.data(), tag, nullptr, chunk.data(), chunk.size(),
                                                        nullptr, 0, nullptr, nonce.data(), key.data());
    for (auto _ : state) {
        for (size_t done = 0; done < kEntrySize; done += kChunkSize) {
            benchmark::DoNotOptimize(crypto_aead_xchacha20poly1305_ietf_decrypt_detached(
                out.data(), nullptr, sealed.data(), sealed.size(), tag, nullptr, 0, nonce.data(), key.data()));
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kEntrySize));
}
BENCHMARK(BM_CipherOpen64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// Start-up mounts "Vant_Data" and "Vant_Rpg": key derivation and index for both (goal: under 20 ms).
void BM_MountBothPacks(benchmark::State& state) {
    Files& files = TheFiles();
    for (auto _ : state) {
        benchmark::DoNotOptimize(OpenPack(files.data));
        benchmark::DoNotOptimize(OpenPack(files.rpg));
    }
}
BENCHMARK(BM_MountBothPacks)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
