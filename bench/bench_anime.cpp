// Anime objects per frame (256 sprite objects stepped and drawn by the pool) and the anime
// data reader on a file of about 1 MB.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Core/cAnimeData.h"
#include "Core/cGameObjMgr.h"
#include "Engine/Engine.h"
#include "support/NullRenderer.h"
#include "vant/cVant_Mgr.h"

namespace {

// Builds the anime file in memory, field by field and without padding, so the order of the calls
// is the file layout.
class ByteWriter {
public:
    ByteWriter() { bytes.reserve(1 << 16); }
    void U8(u8 v) { bytes.push_back(v); }
    // Goes through u16 so that negative values split cleanly, low byte first: -2 becomes FE FF.
    void S16(s16 v) {
        U8(u8(u16(v) & 0xFF));
        U8(u8(u16(v) >> 8));
    }
    // Copies the float in the host's own byte order, unlike S16, which fixes the order itself.
    void F32(f32 v) {
        u8 b[4];
        std::memcpy(b, &v, 4);
        bytes.insert(bytes.end(), b, b + 4);
    }
    // A length byte and then the characters without a terminator, so a name can have at most 255
    // bytes.
    void Name(const char* s) {
        U8(u8(std::strlen(s)));
        bytes.insert(bytes.end(), s, s + std::strlen(s));
    }
    std::vector<u8> bytes;
};

// One anime of `patterns` patterns with `commands` four-argument colour commands each.
std::vector<u8> BuildFile(s32 patterns, s32 commands, s32 length) {
    ByteWriter w;
    w.U8(1);
    w.U8(1);
    w.Name("sprite.png");
    w.U8(1);
    w.U8(0);
    for (f32 v : {0.0f, 0.0f, 64.0f, 32.0f}) w.F32(v);
    w.U8(0);
    w.U8(0);
    w.U8(1);
    // The pattern count and the command count below are single bytes, so either one above 255
    // would wrap and no longer match the data that follows.
    w.U8(u8(patterns));
    for (s32 p = 0; p < patterns; ++p) {
        w.S16(s16(length));
        w.S16(0);
        // Each pattern names the following one and the last names 0: with four patterns the values
        // are 1, 2, 3, 0.
        w.S16(s16((p + 1) % patterns));
        w.U8(u8(commands));
        for (s32 k = 0; k < commands; ++k) {
            // Keeps the frame within 0 to length: at length 60, command 60 gets frame 60 and
            // command 61 starts again at 0.
            w.S16(s16(k % (length + 1)));
            w.S16(k == 0 ? 0 : 2);  // frame 0 picks the sprite; the rest fade the alpha
            w.U8(3);
            for (f32 v : {0.0f, 255.0f, 10.0f}) w.F32(v);
        }
    }
    return w.bytes;
}

// The reference calls count nothing and delete nothing, so an instance can live on the stack.
class NullTexture : public Engine::ITexture {
public:
    s32 Release() override { return 1; }
    s32 AddRef() override { return 1; }
    cPointI GetSize() override { return {64, 64}; }
    cPointI GetImageSize() override { return {64, 64}; }
};

// Counts sprites instead of drawing them.
class CountingRenderer : public NullRenderer {
public:
    void DrawSprite(const Engine::Rect2D<f32>&, cArgbColor, const Engine::Rect2D<f32>&, Engine::ITexture*, s32,
                    cPointF) override {
        ++sprites;
    }
    void DrawSpriteEx(const Engine::Rect2D<f32>&, cArgbColor, const Engine::Rect2D<f32>&, Engine::ITexture*, s32,
                      cPointF) override {
        ++sprites;
    }

    s64 sprites = 0;
};

void BM_Pool256SpritesUpdateAndDraw(benchmark::State& state) {
    const std::vector<u8> file = BuildFile(4, 8, 60);
    cVant_Mgr mgr(nullptr);
    cGameObjMgr pool;
    pool.Create(&mgr, 256, 2);
    cAnimeData* data = pool.GetAnimeData(0);
    data->LoadFromMemory(file.data(), u32(file.size()));
    // Declared after the pool and therefore destroyed before it, which is why the slot is set back
    // to null at the end.
    NullTexture texture;
    *data->GetTextureSlot(0) = &texture;
    for (s32 i = 0; i < 256; ++i) {
        pool.Spawn(0, 0, s16(i % 4), Engine::Math::Vector3D{f32(i), f32(i % 16), 0.0f});
        // Addresses the object by the loop index, which relies on the empty pool handing out its
        // places in order from 0.
        pool.AddVelocity(i, Engine::Math::Vector3D{0.5f, 0.25f, 0.0f});
    }
    CountingRenderer renderer;
    for (auto _ : state) {
        pool.Update(1.0f);
        pool.Draw2D(&renderer);
    }
    benchmark::DoNotOptimize(renderer.sprites);
    *data->GetTextureSlot(0) = nullptr;
    // Reads 256 when every object draws one sprite per frame; a lower figure means that some
    // objects were not drawn and the timing covers less work.
    state.counters["sprites/frame"] = f64(renderer.sprites) / f64(state.iterations());
}
BENCHMARK(BM_Pool256SpritesUpdateAndDraw)->Unit(benchmark::kMicrosecond);

void BM_ParseAnimeFile1MB(benchmark::State& state) {
    // A command takes 17 bytes and a pattern 7 more, so 195 patterns of 255 commands make 846,690
    // bytes after a 35-byte head.
    const std::vector<u8> file = BuildFile(195, 255, 60);
    for (auto _ : state) {
        // A fresh object for each pass, so its construction and destruction are part of the
        // measured time.
        cAnimeData data;
        data.LoadFromMemory(file.data(), u32(file.size()));
        benchmark::DoNotOptimize(data.GetAnimeCount());
    }
    state.SetBytesProcessed(s64(state.iterations()) * s64(file.size()));
}
BENCHMARK(BM_ParseAnimeFile1MB)->Unit(benchmark::kMillisecond);

}  // namespace
