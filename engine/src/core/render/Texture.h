#pragma once
// A texture as the core keeps it: the decoded pixels in memory (a backend uploads them later
// on its drawing thread), or a render target with its own pixel buffer. Creating one touches
// nothing shared, so the loader thread may create textures while the main thread draws.
#include <atomic>
#include <string>
#include <vector>

#include "RefCounted.h"
#include "render/BackendData.h"
#include "image/Image.h"
#include "render/TextureOptions.h"
#include "Engine/IRenderer.h"

namespace Engine {

enum class PixelFormat : u8 {
    Rgba8,   // red, green, blue, alpha
    Alpha8,  // coverage only (font pages): drawn as white with this alpha
};

class Texture final : public RefCounted<ITexture> {
public:
    // A picture loaded from a file; the colour key is already applied.
    static Texture* FromImage(std::string label, Image image, const TextureOptions& options);
    // A one-channel coverage texture (a font page).
    static Texture* FromAlpha(std::string label, u32 width, u32 height, std::vector<u8> alpha);
    // A render target: RGBA, cleared to transparent; its contents persist between frames.
    static Texture* CreateRenderTarget(std::string label, u32 width, u32 height);

    // Loaded pictures are not padded, so the texture size and the picture size agree.
    cPointI GetSize() override { return {s32(m_nWidth), s32(m_nHeight)}; }
    cPointI GetImageSize() override { return {s32(m_nWidth), s32(m_nHeight)}; }

    const std::string& GetLabel() const { return m_Label; }
    u32 GetWidth() const { return m_nWidth; }
    u32 GetHeight() const { return m_nHeight; }
    bool IsRenderTarget() const { return m_bRenderTarget; }
    PixelFormat GetFormat() const { return m_Format; }
    const TextureOptions& GetOptions() const { return m_Options; }
    const std::vector<u8>& GetPixels() const { return m_Pixels; }
    std::vector<u8>& GetPixels() { return m_Pixels; }
    // A number unique to this texture for the life of the program.
    u32 GetSerial() const { return m_nSerial; }
    // The drawing backend's copy (drawing thread only).
    const BackendSlot& GetBackendSlot() const { return m_BackendSlot; }

private:
    Texture(std::string label, u32 width, u32 height, PixelFormat format, std::vector<u8> pixels);

    std::string m_Label;
    u32 m_nWidth;
    u32 m_nHeight;
    PixelFormat m_Format;
    bool m_bRenderTarget = false;
    TextureOptions m_Options;
    std::vector<u8> m_Pixels;
    u32 m_nSerial;
    BackendSlot m_BackendSlot;
};

}  // namespace Engine
