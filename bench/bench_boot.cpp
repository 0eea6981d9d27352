// Start-up of the program to the first frame of the top menu, headless, on data shaped like
// the game's (a full cp932 font of several pages, the loading disc, the sample formations,
// the system sounds); and the cost of one top-menu frame once its fade-in is over.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Application.h"
#include "Engine/Engine.h"
#include "FormationJson.h"
#include "FormationWriter.h"
#include "font/FontData.h"
#include "image/TgaWriter.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void WriteBytes(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes Picture(std::uint32_t side, Engine::TgaKind kind) {
    Engine::Image image;
    image.width = image.height = side;
    image.hasAlpha = kind == Engine::TgaKind::Rgba32;
    image.rgba.resize(std::size_t(side) * side * 4);
    for (std::size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = std::uint8_t(i * 7);
    return Engine::EncodeTga(image, kind, true);
}

// The printable single bytes and every double-byte code of lead bytes 0x81..0x9F and
// 0xE0..0xEA: 28-texel glyphs on 1024 × 1024 pages, as a baked game font would be.
void WriteFont(const fs::path& folder) {
    constexpr u16 kCell = 28, kPage = 1024, kPerRow = kPage / kCell, kPerPage = kPerRow * kPerRow;
    Engine::FontData font;
    font.baseSize = kCell;
    font.lineHeight = kCell + 4;
    font.ascent = kCell - 4;
    font.pageWidth = font.pageHeight = kPage;
    font.fallbackSingle = kCell / 2;
    font.fallbackDouble = kCell;
    std::vector<u16> codes;
    for (u16 c = 0x20; c < 0x7F; ++c) codes.push_back(c);
    for (u16 lead = 0x81; lead <= 0xEA; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (u16 trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail != 0x7F) codes.push_back(u16(lead << 8 | trail));
        }
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const u16 slot = u16(i % kPerPage);
        font.glyphs.push_back({codes[i], u16(i / kPerPage), u16(slot % kPerRow * kCell), u16(slot / kPerRow * kCell),
                               kCell, kCell, 0, 0, u16(codes[i] < 0x100 ? kCell / 2 : kCell)});
    }
    font.pageCount = u16((codes.size() + kPerPage - 1) / kPerPage);
    WriteBytes(folder / "Font.sff", Engine::WriteSff(font));
    const Bytes page = Picture(kPage, Engine::TgaKind::Grey8);
    for (u32 p = 0; p < font.pageCount; ++p) {
        WriteBytes(folder / Engine::PageFileName("Font.sff", p, "tga"), page);
    }
}

Bytes Wave() {
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
               0x44, 0xAC, 0, 0, 0x88, 0x58, 0x01, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
    const std::uint32_t bytes = 8820;
    for (int i = 0; i < 4; ++i) b[40 + i] = std::uint8_t(bytes >> (8 * i));
    const std::uint32_t riff = 36 + bytes;
    for (int i = 0; i < 4; ++i) b[4 + i] = std::uint8_t(riff >> (8 * i));
    b.resize(b.size() + bytes, 0);
    return b;
}

// The start folder with both packs as folders; removed at exit of the benchmark program.
class SampleFolder {
public:
    SampleFolder() {
        std::string pattern = (fs::temp_directory_path() / "vant_bench_boot_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_Root = pattern;
        const fs::path data = m_Root / "Vant_Data";
        WriteBytes(data / "Texture" / "CD.tga", Picture(128, Engine::TgaKind::Rgba32));
        WriteFont(data / "Font");
        std::ifstream json(std::string(VANT_SAMPLE_DATA_DIR) + "/formations.json");
        std::stringstream text;
        text << json.rdbuf();
        WriteBytes(data / "Vant" / "train_data.bin", formation::Encode(formation::ParseJson(text.str())));
        for (const char* name : {"SE001.wav", "SE002.wav", "SE003.wav"}) WriteBytes(data / "Vant" / "SE" / name, Wave());
        fs::create_directories(m_Root / "Vant_Rpg");
    }
    ~SampleFolder() {
        std::error_code error;
        fs::remove_all(m_Root, error);
    }
    const fs::path& Root() const { return m_Root; }

private:
    fs::path m_Root;
};

SampleFolder& Sample() {
    static SampleFolder folder;
    return folder;
}

// The application with its start-up and single frames reachable; run in the sample folder
// with the headless engine and no frame limit.
class BenchApp : public CApplication {
public:
    bool Start() { return StartUp(); }
    bool Frame() { return RunOneFrame(); }
};

// The scenes and the loader log to standard output; the figures should not drown in it.
class QuietOutput {
public:
    QuietOutput() : m_nSaved(dup(1)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietOutput() {
        std::fflush(stdout);
        dup2(m_nSaved, 1);
        close(m_nSaved);
    }

private:
    int m_nSaved;
};

void UseSampleFolder() {
    setenv("VANT_ENGINE", "headless", 1);
    unsetenv("VANT_FRAMES");
    unsetenv("VANT_INPUT");
    setenv("VANT_DATA", Sample().Root().c_str(), 1);
    fs::current_path(Sample().Root());
}

// Construction, the 21 start-up steps and the first frame of the top menu. Shut-down (which
// waits for the loader to stop) is outside the timing.
void BM_StartUpToFirstMenuFrame(benchmark::State& state) {
    UseSampleFolder();
    QuietOutput quiet;
    for (auto _ : state) {
        auto app = std::make_unique<BenchApp>();
        if (!app->Start() || !app->Frame()) {
            state.SkipWithError("start-up failed");
            break;
        }
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

// One main-loop pass with the top menu settled (fade-in over, sounds loaded): input, scene
// update, the three draw passes, fade, overlay.
void BM_TopMenuFrame(benchmark::State& state) {
    UseSampleFolder();
    QuietOutput quiet;
    BenchApp app;
    if (!app.Start()) {
        state.SkipWithError("start-up failed");
        return;
    }
    for (int i = 0; i < 60; ++i) app.Frame();
    for (auto _ : state) {
        benchmark::DoNotOptimize(app.Frame());
    }
}
BENCHMARK(BM_TopMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
