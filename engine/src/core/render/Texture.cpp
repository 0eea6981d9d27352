/*
 * Builds textures from decoded pictures, coverage bytes or nothing but a size, each through the
 * one private constructor, which takes over the pixel buffer and draws a serial.
 */
#include "render/Texture.h"

namespace Engine {

namespace {

// Atomic because the loader and main threads may create textures at the same time.
std::atomic<u32> g_NextSerial{1};

}  // namespace

Texture::Texture(std::string label, u32 width, u32 height, PixelFormat format, std::vector<u8> pixels)
    : m_Label(std::move(label)),
      m_nWidth(width),
      m_nHeight(height),
      m_Format(format),
      m_Pixels(std::move(pixels)),
      m_nSerial(g_NextSerial++) {}

Texture* Texture::FromImage(std::string label, Image image, const TextureOptions& options) {
    // The key must be applied before the pixels are moved into the texture below.
    if (options.HasColourKey()) {
        ApplyColourKey(image, options.colourKey);
    }
    auto* texture = new Texture(std::move(label), image.width, image.height, PixelFormat::Rgba8,
                                std::move(image.rgba));
    texture->m_Options = options;
    return texture;
}

Texture* Texture::FromAlpha(std::string label, u32 width, u32 height, std::vector<u8> alpha) {
    return new Texture(std::move(label), width, height, PixelFormat::Alpha8, std::move(alpha));
}

Texture* Texture::CreateRenderTarget(std::string label, u32 width, u32 height) {
    // Widening first keeps the product from wrapping in 32 bits where size_t is 64 bits wide.
    auto* texture = new Texture(std::move(label), width, height, PixelFormat::Rgba8,
                                std::vector<u8>(size_t(width) * height * 4, 0));
    texture->m_bRenderTarget = true;
    return texture;
}

}  // namespace Engine
