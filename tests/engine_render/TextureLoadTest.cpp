// Textures through the renderer: loading from the current folder, the load setting of each
// thread (colour key), refusal of bad files, and loads on a second thread while the main
// thread draws.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "RenderTestSupport.h"

namespace {

using namespace RenderTest;
using Engine::Headless::GetTextureInfo;
using Engine::Headless::TextureInfo;

// A 3×1 top-down TGA: olive (128, 128, 0), white, olive.
Bytes OliveWhiteOlive() { return Tga(2, 3, 1, 24, 0x20, {0, 128, 128, 255, 255, 255, 0, 128, 128}); }

// Pixels are R, G, B, A, so starting at byte 3 and stepping by 4 picks one alpha for each pixel,
// in picture order.
Bytes Alphas(const TextureInfo& info) {
    Bytes out;
    for (size_t i = 3; i < info.pixels->size(); i += 4) {
        out.push_back((*info.pixels)[i]);
    }
    return out;
}

class TextureLoadTest : public HeadlessRendererTest {
protected:
    // The folder stays set after the call, for this and later loads by name alone.
    Engine::ITexture* Load(const char* folder, const char* file) {
        m_pFiles->SetCurrentFolder(folder);
        return m_pRenderer->LoadTexture(file);
    }
};

TEST_F(TextureLoadTest, LoadsFromTheCurrentFolderWithItsSize) {
    WriteData("Texture/CD.tga", Tga(2, 4, 2, 32, 0x28, Bytes(4 * 2 * 4, 7)));
    // Three 24-bit pixels take 9 bytes and are padded to 12, so five rows need 60.
    WriteData("Vant/Comic/FACE001.bmp", Bmp(3, 5, 24, 0, Bytes(12 * 5, 1)));
    Engine::ITexture* tga = Load("Texture", "CD.tga");
    Engine::ITexture* bmp = Load("Vant/Comic", "FACE001.bmp");
    ASSERT_NE(tga, nullptr);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(tga->GetImageSize(), cPointI(4, 2));
    EXPECT_EQ(tga->GetSize(), cPointI(4, 2));
    EXPECT_EQ(bmp->GetImageSize(), cPointI(3, 5));
    TextureInfo info;
    ASSERT_TRUE(GetTextureInfo(tga, info));
    // The label still names the first folder although the second load has changed the current one:
    // it is fixed when the texture is loaded.
    EXPECT_EQ(info.label, "Texture/CD.tga");
    EXPECT_FALSE(info.isRenderTarget);
    tga->Release();
    bmp->Release();
}

TEST_F(TextureLoadTest, MissingOrMalformedFilesGiveNull) {
    // Five bytes end well inside the 18-byte TGA header.
    WriteData("Texture/bad.tga", {0, 0, 2, 0, 0});
    // The header promises 4×4 pixels, 48 bytes of rows, but only 10 follow.
    WriteData("Texture/cut.bmp", Bmp(4, 4, 24, 0, Bytes(10, 0)));
    EXPECT_EQ(Load("Texture", "missing.tga"), nullptr);
    EXPECT_EQ(Load("Texture", "bad.tga"), nullptr);
    EXPECT_EQ(Load("Texture", "cut.bmp"), nullptr);
    EXPECT_EQ(m_pRenderer->LoadTexture(nullptr), nullptr);
}

TEST_F(TextureLoadTest, ColourKeyOfTheLoadSettingMakesMatchingPixelsTransparent) {
    WriteData("Texture/key.tga", OliveWhiteOlive());
    // The key is compared by red, green and blue: 0x00808000 is (128, 128, 0), which matches the
    // two outer pixels and leaves the white one opaque, giving {0, 255, 0}. The default parameter
    // has mode 1, so cases that set only a colour expect 1.
    const struct {
        cRenderParam param;
        Bytes alphas;
        s32 mode;
    } cases[] = {
        // Start-up's setting: mode 2 with the olive key (its alpha byte 0 is not compared).
        {[] { cRenderParam p; p.SetKind(2); p.SetColor(cArgbColor(0x00808000u)); return p; }(), {0, 255, 0}, 2},
        // Requests' setting: no key.
        {cRenderParam(), {255, 255, 255}, 1},
        // The loader's default: mode 3, no key.
        {[] { cRenderParam p; p.SetKind(3); return p; }(), {255, 255, 255}, 3},
        // A key that matches nothing changes nothing; a key matching white clears it.
        {[] { cRenderParam p; p.SetColor(cArgbColor(0xFF010203u)); return p; }(), {255, 255, 255}, 1},
        {[] { cRenderParam p; p.SetColor(cArgbColor(0x00FFFFFFu)); return p; }(), {255, 0, 255}, 1},
    };
    for (const auto& c : cases) {
        // The setting is read when a texture is loaded, so it must be in place before Load. The
        // file is the same each round; only the setting can change the result.
        m_pRenderer->SetTextureLoadOptions(&c.param);
        Engine::ITexture* texture = Load("Texture", "key.tga");
        ASSERT_NE(texture, nullptr);
        TextureInfo info;
        ASSERT_TRUE(GetTextureInfo(texture, info));
        EXPECT_EQ(Alphas(info), c.alphas) << std::hex << c.param.m_Color.GetARGB();
        EXPECT_EQ(info.loadMode, c.mode);
        texture->Release();
    }
}

TEST_F(TextureLoadTest, EachThreadKeepsItsOwnLoadSetting) {
    WriteData("Texture/key.tga", OliveWhiteOlive());
    cRenderParam keyed;
    keyed.SetKind(2);
    keyed.SetColor(cArgbColor(0x00808000u));
    m_pRenderer->SetTextureLoadOptions(&keyed);

    // Filled by the loader and read only after join, so it needs no lock. If the load fails it
    // stays empty and the comparison below fails.
    Bytes loaderAlphas;
    std::thread loader([&] {
        // A thread that has set nothing loads with the default {1, no key}...
        m_pFiles->SetCurrentFolder("Texture");
        Engine::ITexture* plain = m_pRenderer->LoadTexture("key.tga");
        TextureInfo info;
        if (plain && GetTextureInfo(plain, info)) {
            loaderAlphas = Alphas(info);
        }
        if (plain) {
            plain->Release();
        }
        // ...and its own setting does not reach the main thread.
        cRenderParam other;
        other.SetKind(3);
        m_pRenderer->SetTextureLoadOptions(&other);
    });
    loader.join();
    EXPECT_EQ(loaderAlphas, Bytes({255, 255, 255}));
    // Mode 2 here shows that the loader's mode 3 stayed with its own thread; the load that follows
    // shows that the key did too.
    EXPECT_EQ(Engine::Headless::GetTextureLoadOptions(m_pRenderer).m_nMode, 2);
    Engine::ITexture* keyedTexture = Load("Texture", "key.tga");
    ASSERT_NE(keyedTexture, nullptr);
    TextureInfo info;
    ASSERT_TRUE(GetTextureInfo(keyedTexture, info));
    EXPECT_EQ(Alphas(info), Bytes({0, 255, 0}));
    keyedTexture->Release();
}

TEST_F(TextureLoadTest, LoaderThreadCreatesTexturesWhileTheMainThreadDraws) {
    for (int i = 0; i < 8; ++i) {
        WriteData("Texture/t" + std::to_string(i) + ".tga", Tga(2, 16, 16, 32, 0x28, Bytes(16 * 16 * 4, u8(i))));
    }
    // Both threads touch these two while running, so they are atomic.
    std::atomic<bool> done{false};
    std::atomic<int> loaded{0};
    std::thread loader([&] {
        cRenderParam param;
        param.SetKind(3);
        for (int round = 0; round < 20; ++round) {
            for (int i = 0; i < 8; ++i) {
                // Setting and folder are given again before every load, as a caller on a loader
                // thread would do for each request.
                m_pRenderer->SetTextureLoadOptions(&param);
                m_pFiles->SetCurrentFolder("Texture");
                if (Engine::ITexture* t = m_pRenderer->LoadTexture(("t" + std::to_string(i) + ".tga").c_str())) {
                    ++loaded;
                    t->Release();
                }
            }
        }
        // Set after the last load, so the main thread keeps drawing for as long as textures are
        // being created.
        done = true;
    });
    // The main thread names a folder without files, which must not redirect the loader's loads.
    m_pFiles->SetCurrentFolder("Elsewhere");
    int frames = 0;
    // At least three frames are drawn even if the loader finishes first.
    while (!done || frames < 3) {
        m_pRenderer->BeginFrame();
        m_pRenderer->FillRect({0, 0, 10, 10}, cArgbColor(0xFF000000u));
        m_pRenderer->EndFrame();
        ++frames;
    }
    loader.join();
    // 20 rounds of 8 files: a single failed load would lower the count.
    EXPECT_EQ(loaded, 160);
    // Just BeginFrame, FillRect and EndFrame: loading on the other thread must add no records to
    // the frame.
    EXPECT_EQ(Engine::Headless::GetLastFrame(m_pRenderer).size(), 3u);
}

}  // namespace
