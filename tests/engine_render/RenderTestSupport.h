#pragma once
// Shared by the render tests: a headless core over a temporary data folder, and builders of
// small picture files with exactly the bytes a test needs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Headless.h"

namespace RenderTest {

namespace fs = std::filesystem;
using Bytes = std::vector<u8>;

const cArgbColor kWhite(255, 255, 255, 255);

inline void PutU16(Bytes& b, u32 v) {
    b.push_back(u8(v));
    b.push_back(u8(v >> 8));
}
inline void PutU32(Bytes& b, u32 v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// A TGA header followed by `pixels` as given (already in file order and encoding).
inline Bytes Tga(u8 type, u16 w, u16 h, u8 bits, u8 descriptor, const Bytes& pixels, u8 idLength = 0) {
    Bytes b = {idLength, 0, type, 0, 0, 0, 0, 0};
    PutU16(b, 0);
    PutU16(b, 0);
    PutU16(b, w);
    PutU16(b, h);
    b.push_back(bits);
    b.push_back(descriptor);
    b.insert(b.end(), idLength, 'x');
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// A BMP with a 40-byte header (optionally bit-field masks after it) and the rows as given.
inline Bytes Bmp(s32 w, s32 h, u16 bits, u32 compression, const Bytes& rows, const std::vector<u32>& masks = {}) {
    Bytes b = {'B', 'M'};
    const u32 offset = 14 + 40 + u32(masks.size()) * 4;
    PutU32(b, offset + u32(rows.size()));
    PutU32(b, 0);
    PutU32(b, offset);
    PutU32(b, 40);
    PutU32(b, u32(w));
    PutU32(b, u32(h));
    PutU16(b, 1);
    PutU16(b, bits);
    PutU32(b, compression);
    PutU32(b, u32(rows.size()));
    for (int i = 0; i < 4; ++i) {
        PutU32(b, 0);
    }
    for (u32 m : masks) {
        PutU32(b, m);
    }
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// A headless core whose file access reads a temporary "Vant_Data" folder, with its renderer.
class HeadlessRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Root = fs::temp_directory_path() / ("vant_render_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "Vant_Data");
        Engine::Headless::Options options;
        options.dataFolder = m_Root.string();
        m_pCore = Engine::Headless::CreateCore(options);
        m_pFiles = m_pCore->CreateFileAccess();
        m_pCore->SetFileAccess(m_pFiles);
        ASSERT_TRUE(m_pFiles->MountPack(0, "Vant_Data", "unused"));
        Engine::IGraphicsDevice* device = m_pCore->CreateGraphicsDevice(0);
        ASSERT_NE(device, nullptr);
        m_pRenderer = device->CreateRenderer(0, 1);
        ASSERT_NE(m_pRenderer, nullptr);
    }
    void TearDown() override {
        if (m_pRenderer) {
            m_pRenderer->Release();
        }
        if (m_pFiles) {
            m_pFiles->Release();
        }
        if (m_pCore) {
            m_pCore->CreateGraphicsDevice(0)->Dispose();
            m_pCore->Release();
        }
        fs::remove_all(m_Root);
    }

    // Writes a file below the mounted data folder ("Texture/a.tga").
    void WriteData(const std::string& rel, const Bytes& bytes) {
        const fs::path path = m_Root / "Vant_Data" / rel;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    }
    fs::path DataPath(const std::string& rel) const { return m_Root / "Vant_Data" / rel; }

    std::string LastFrameText(bool withQuads = false) {
        return Engine::Headless::FormatFrame(Engine::Headless::GetLastFrame(m_pRenderer), withQuads);
    }
    std::string PendingText(bool withQuads = false) {
        return Engine::Headless::FormatFrame(Engine::Headless::GetPendingCalls(m_pRenderer), withQuads);
    }

    fs::path m_Root;
    Engine::ICore* m_pCore = nullptr;
    Engine::IFileAccess* m_pFiles = nullptr;
    Engine::IRenderer* m_pRenderer = nullptr;
};

}  // namespace RenderTest
