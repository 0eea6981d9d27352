// The background loader and the message window: how soon an idle loader delivers a small
// texture, how many small textures it loads per second, and the per-frame cost of a full
// three-line message window.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Application.h"
#include "Core/CResourceManager.h"
#include "Core/cMessageWindow.h"
#include "Core/cResRequest.h"
#include "Engine/Engine.h"
#include "GlobalAccess.h"
#include "Platform/Time.h"
#include "vant/cVant_Mgr.h"

namespace {

// Reference count shared by the stubs below. An object starts with one reference, its creator's,
// and the last Release deletes it, so instances belong on the heap. One placed on the stack needs
// an extra AddRef that is never given back, as in BM_MessageWindowFrame. The count is atomic
// because the loader's thread and the benchmark's thread may both touch it.
template <typename Interface>
class Counted : public Interface {
public:
    s32 Release() override {
        // The result is kept in a local because the member no longer exists after the delete. The
        // single atomic decrement also means that just one caller can see zero.
        const s32 left = --m_nRefs;
        if (left == 0) delete this;
        return left;
    }
    s32 AddRef() override { return ++m_nRefs; }

private:
    std::atomic<s32> m_nRefs{1};
};

// Small pictures generated in memory: 16 × 16 RGBA each, named "T%04d.tga" in "Bench".
class GeneratedFiles : public Counted<Engine::IFileAccess> {
public:
    explicit GeneratedFiles(s32 count) {
        for (s32 i = 0; i < count; ++i) {
            std::vector<u8> pixels(16 * 16 * 4);
            // The cast keeps the low byte, so the pictures differ by index: byte 10 of picture 2
            // is 310 + 2 = 312, stored as 56.
            for (size_t p = 0; p < pixels.size(); ++p) pixels[p] = u8(p * 31 + i);
            m_Files["Bench/" + Name(i)] = std::move(pixels);
        }
    }
    // The constructor's map keys and the benchmarks' requests both come from here, so they cannot
    // drift apart. Index 7 gives "T0007.tga".
    static std::string Name(s32 i) {
        char name[16];
        std::snprintf(name, sizeof name, "T%04d.tga", i);
        return name;
    }
    bool MountPack(s32, const char*, const char*) override { return true; }
    void SetCurrentFolder(const char* folder) override { m_Folder = folder; }  // the loader thread's only
    Engine::IFileReader* OpenFile(const char*) override { return nullptr; }
    // The key is folder, slash and name, so SetCurrentFolder("Bench") has to come before a lookup
    // can succeed; otherwise the result is null. The map is filled in the constructor and never
    // changed later, so the returned pointer stays valid as long as this object does.
    const std::vector<u8>* Find(const char* name) {
        const auto found = m_Files.find(m_Folder + "/" + name);
        return found == m_Files.end() ? nullptr : &found->second;
    }

private:
    std::map<std::string, std::vector<u8>> m_Files;
    std::string m_Folder;
};

class PixelTexture : public Counted<Engine::ITexture> {
public:
    // Copies the 1,024 bytes, so each load pays for an allocation and a copy, and the texture does
    // not depend on the file map afterwards.
    explicit PixelTexture(const std::vector<u8>& pixels) : m_Pixels(pixels) {}
    cPointI GetSize() override { return cPointI(16, 16); }
    cPointI GetImageSize() override { return cPointI(16, 16); }

private:
    std::vector<u8> m_Pixels;
};

// Ignores drawing; loads textures from the generated files.
class BenchRenderer : public Counted<Engine::IRenderer> {
public:
    explicit BenchRenderer(GeneratedFiles* files) : m_pFiles(files) {}
    void SetTextureLoadOptions(const cRenderParam*) override {}
    Engine::ITexture* LoadTexture(const char* file) override {
        const std::vector<u8>* pixels = m_pFiles->Find(file);
        return pixels ? new PixelTexture(*pixels) : nullptr;
    }
    Engine::IModelData* LoadModel(const char*) override { return nullptr; }
    Engine::IEngineObject* LoadResourceFile(const char*) override { return nullptr; }
    Engine::IBitmapFont* CreateFont(const char*, const char*, s32, s32, s32) override { return nullptr; }
    void SetSystemFont(const char*, s32, s32) override {}
    void BeginFrame() override {}
    void EndFrame() override {}
    void Clear(cArgbColor) override {}
    void SetBlendMode(s32) override {}
    void DrawSprite(const Rect2D<f32>&, cArgbColor, const Rect2D<f32>&, Engine::ITexture*, s32, cPointF) override {}
    void DrawSpriteEx(const Rect2D<f32>&, cArgbColor, const Rect2D<f32>&, Engine::ITexture*, s32, cPointF) override {}
    void FillRect(const Rect2D<f32>& rect, cArgbColor) override { benchmark::DoNotOptimize(rect); }
    void FillGradientRect(const Rect2D<f32>&, cArgbColor, cArgbColor, cArgbColor, cArgbColor) override {}
    void SetClipRect(const Rect2D<s32>* rect) override { benchmark::DoNotOptimize(rect); }
    void SetRenderTarget(Engine::ITexture*) override {}
    void ResetRenderTarget() override {}
    Engine::ITexture* CreateRenderTarget(s32, s32, s32) override { return nullptr; }
    Engine::IWorldScene* CreateWorldScene(u32, u8) override { return nullptr; }
    void SetStageState(s32, s32) override {}
    void SetRenderStateA(s32) override {}
    void SetRenderStateB(s32) override {}
    void SetRenderStateC(s32) override {}
    void SetRenderStateD(s32) override {}
    void SetTexture(s32, Engine::ITexture*) override {}
    Engine::IPrimitiveBuffer* CreatePrimitiveBuffer(s32, s32, s32, s32, s32) override { return nullptr; }
    Engine::ISpriteBatch* CreateSpriteBatch(s32, Engine::ITexture*, s32, s32, s32, s32) override { return nullptr; }
    void PrintText(cPointI, cArgbColor, const char*) override {}
    void PrintDebugText(s32, s32, cArgbColor, const char*, ...) override {}

private:
    // Borrowed without a reference: the files must outlive every LoadTexture call.
    GeneratedFiles* m_pFiles;
};

// A font with 14 × 28 glyphs that walks its text the way a bitmap font does: tags through the
// callback, line feeds, one quad per character.
class BenchFont : public Counted<Engine::IBitmapFont> {
public:
    void SetFontOption(s32) override {}
    void SetSize(s32) override {}
    s32 GetSize() override { return 28; }
    void Begin(s32) override { m_nQuads = 0; }
    // Returns 1 when the whole text was consumed and 0 when maxChars cut it short; a negative
    // maxChars means no limit. A line feed counts as a character, a tag does not: "ab\nc" with
    // maxChars 3 stops before the c and returns 0. The callback gets the address of the colour, so
    // a tag can change it for the quads that follow.
    s32 DrawText(const char* text, f32 x, f32 y, cArgbColor color, s32 maxChars) override {
        s32 drawn = 0;
        f32 penX = x;
        f32 penY = y;
        const char* p = text;
        while (*p && (maxChars < 0 || drawn < maxChars)) {
            if (*p == '<' && m_Callback) {
                const s32 skip = m_Callback(0, 0, 0, 0, p, &color);
                if (skip > 0) {
                    // The callback's count leaves out the opening bracket, hence the extra 1. With
                    // a count of zero or less the bracket is drawn as an ordinary character.
                    p += 1 + skip;
                    continue;
                }
            }
            if (*p == '\n') {
                penX = x;
                penY += 28.0f;
            } else {
                // The index wraps, so text of any length stays inside the array: quad 256
                // overwrites slot 0.
                m_Quads[m_nQuads++ % kQuadCapacity] = {penX, penY, color.GetARGB()};
                penX += 14.0f;
            }
            ++p;
            ++drawn;
        }
        return *p == '\0' ? 1 : 0;
    }
    s32 DrawTextEx(const char*, cPointF, cArgbColor, s32) override { return 0; }
    void End() override {}
    void Render() override { benchmark::DoNotOptimize(m_Quads); }
    cPointF MeasureText(const char*) override { return cPointF(0.0f, 0.0f); }
    void MeasureTextEx(const char*, s32*, s32*) override {}
    // Writes the right and bottom edges of the text block, not its size. At (0, 0), "ab\ncde" has
    // a widest line of 3 and 2 lines, giving 42 and 56; empty text still gets the height of one
    // line. Tags go to the callback with a null colour, since nothing is drawn.
    void MeasureTextRange(f32* out, const char* text, f32 x, f32 y, s32 count) override {
        s32 lines = 1;
        s32 column = 0;
        s32 widest = 0;
        s32 counted = 0;
        for (const char* p = text; *p && counted < count; ++counted) {
            if (*p == '<' && m_Callback) {
                const s32 skip = m_Callback(0, 0, 0, 0, p, nullptr);
                if (skip > 0) {
                    p += 1 + skip;
                    // Cancels the loop's own increment, so that a tag uses up none of the count.
                    --counted;
                    continue;
                }
            }
            if (*p == '\n') {
                ++lines;
                column = 0;
            } else if (++column > widest) {
                widest = column;
            }
            ++p;
        }
        out[0] = x + f32(widest * 14);
        out[1] = y + f32(lines * 28);
    }
    void SetTagCallback(Engine::FontTagCallback callback) override { m_Callback = callback; }

private:
    struct Quad {
        f32 x, y;
        u32 color;
    };
    static constexpr s32 kQuadCapacity = 256;
    Engine::FontTagCallback m_Callback = nullptr;
    Quad m_Quads[kQuadCapacity] = {};
    s32 m_nQuads = 0;
};

class BenchApp : public CApplication {
public:
    explicit BenchApp(s32 files) {
        m_pFiles = new GeneratedFiles(files);
        m_pFileAccess = m_pFiles;
        m_pRenderer = new BenchRenderer(m_pFiles);
        m_pGlobalAccess = new cGlobalAccess(nullptr, this);
        m_pGameManager = new cVant_Mgr(m_pGlobalAccess);
        cGlobalAccess::SetGameManager(m_pGameManager);
        m_pResourceManager = new CResourceManager(nullptr, m_pFileAccess, nullptr, m_pRenderer, m_pGlobalAccess);
        // Started last, when the files, the renderer and the game manager it may need are in
        // place.
        m_pResourceManager->Start();
    }
    ~BenchApp() override {
        // The loader goes first, while the renderer and files it was given still exist. Clearing
        // the pointer keeps the base destructor, which runs next, from seeing a deleted object.
        delete m_pResourceManager;
        m_pResourceManager = nullptr;
    }
    void WaitIdle() {
        while (m_pResourceManager->IsBusy() != 0) std::this_thread::yield();
    }

private:
    GeneratedFiles* m_pFiles;
};

// The loader prints a line per request; keep that out of the benchmark's report.
class QuietStdout {
public:
    QuietStdout() {
        // Flushed before the switch, so text already buffered still reaches the real output.
        std::fflush(stdout);
        m_nSaved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout() {
        // Lines still in the buffer must go to /dev/null before the descriptor is restored, or
        // they would turn up in the report.
        std::fflush(stdout);
        dup2(m_nSaved, 1);
        close(m_nSaved);
    }

private:
    int m_nSaved;
};

// From Push of one small texture on an idle loader to its result pointer being set.
void BM_LoaderLatency(benchmark::State& state) {
    // Declared before the application and so destroyed after it: output stays silenced while the
    // loader shuts down.
    QuietStdout quiet;
    BenchApp app(1);
    CResourceManager* loader = app.GetResourceManager();
    const std::string name = GeneratedFiles::Name(0);
    for (auto _ : state) {
        state.PauseTiming();
        app.WaitIdle();
        Sleep(2);  // the loader is back in its idle wait
        Engine::ITexture* texture = nullptr;
        state.ResumeTiming();
        loader->Push(new cResRequest("Bench", name.c_str(), &texture));
        while (!cResRequest::Loaded(texture)) {
        }
        state.PauseTiming();
        // The pointer can be set before the loader has finished with the request, so idleness is
        // awaited before the texture is released.
        app.WaitIdle();
        texture->Release();
        state.ResumeTiming();
    }
}
// Real time is used because the load runs outside this thread, whose CPU time would miss it. The
// fixed count bounds the run: each iteration also sleeps 2 ms untimed, at least 0.4 s over 200.
BENCHMARK(BM_LoaderLatency)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// 1,000 small texture requests pushed at once, until the loader is idle again.
void BM_LoaderThroughput(benchmark::State& state) {
    constexpr s32 kRequests = 1000;
    QuietStdout quiet;
    BenchApp app(kRequests);
    CResourceManager* loader = app.GetResourceManager();
    std::vector<std::string> names;
    for (s32 i = 0; i < kRequests; ++i) names.push_back(GeneratedFiles::Name(i));
    // Sized once and never grown, because the requests hold the addresses of its elements.
    std::vector<Engine::ITexture*> textures(kRequests, nullptr);
    for (auto _ : state) {
        for (s32 i = 0; i < kRequests; ++i) {
            loader->Push(new cResRequest("Bench", names[size_t(i)].c_str(), &textures[size_t(i)]));
        }
        app.WaitIdle();
        state.PauseTiming();
        for (Engine::ITexture*& texture : textures) {
            // Relies on every load having succeeded, which holds since the application generated a
            // file for each name.
            texture->Release();
            texture = nullptr;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_LoaderThroughput)->UseRealTime()->Unit(benchmark::kMillisecond);

// Update and Draw of a message window showing three full lines with a colour tag.
void BM_MessageWindowFrame(benchmark::State& state) {
    GeneratedFiles files(0);
    BenchRenderer renderer(&files);
    BenchFont font;
    // The extra references keep a Release by the window from reaching zero and deleting these
    // stack objects. The window is declared after them, so it is destroyed first.
    renderer.AddRef();
    font.AddRef();
    std::unique_ptr<cMessageWindow> window(cMessageWindow::CreateComicWindow(&font, &renderer));
    window->SetText(
        "The express leaves the <FC#255064000>north gate</FC> at dawn.<BR>"
        "Keep the notch steady through the long curve,<BR>"
        "and brake early before the station at Kirigaoka.");
    // Runs the window untimed until Update returns non-zero, so the timed loop does not measure
    // the text still appearing. The cap of 1,000 frames ends the wait in any case.
    for (s32 frame = 0; frame < 1000 && window->Update() == 0; ++frame) window->Draw();
    for (auto _ : state) {
        benchmark::DoNotOptimize(window->Update());
        window->Draw();
    }
}
BENCHMARK(BM_MessageWindowFrame);

}  // namespace
