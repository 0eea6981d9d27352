// Laying out and queuing a 2,048-character cp932 text in the headless renderer, as the message
// window does every frame, and measuring it as the window does before revealing a character.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "Engine/Headless.h"

namespace {

constexpr int kChars = 2048;

// 2,048 characters: mostly double-byte (kana and kanji), some ASCII, a line feed every 40
// characters and a colour tag pair every 200. Built as bytes: this file is not compiled as cp932.
std::string MakeText() {
    std::string text;
    int chars = 0;
    for (int i = 0; chars < kChars; ++i) {
        if (i % 200 == 10) {
            text += "<FC#255128000>";
        } else if (i % 200 == 60) {
            text += "</FC>";
        }
        if (i % 40 == 39) {
            text += '\n';
        } else if (i % 5 == 0) {
            text += char('A' + i % 26);
        } else if (i % 3 == 0) {
            text += char(0x82);
            text += char(0x9F + i % 83);  // hiragana
        } else {
            text += char(0x88 + i % 20);
            text += char(0x9F + i % 94);  // kanji
        }
        ++chars;
    }
    return text;
}

cArgbColor g_Saved(0xFFFFFFFFu);

s32 ColourTag(s32, s32, s32, s32, const char* text, cArgbColor* color) {
    if (std::strncmp(text, "<FC#", 4) == 0) {
        if (color) {
            g_Saved = *color;
            color->r = u8((text[4] - '0') * 100 + (text[5] - '0') * 10 + (text[6] - '0'));
        }
        return 13;
    }
    if (std::strncmp(text, "</FC>", 5) == 0) {
        if (color) {
            *color = g_Saved;
        }
        return 4;
    }
    return 0;
}

// A headless renderer with a font of the main font's size.
struct Scene {
    Scene() {
        core = Engine::Headless::CreateCore({});
        renderer = core->CreateGraphicsDevice(0)->CreateRenderer(0, 1);
        font = Engine::Headless::CreateFixedFont(renderer, 28, 14, 28, 28, 25);
        font->SetTagCallback(ColourTag);
    }
    ~Scene() {
        font->Release();
        renderer->Release();
        core->CreateGraphicsDevice(0)->Dispose();
        core->Release();
    }
    Engine::ICore* core;
    Engine::IRenderer* renderer;
    Engine::IBitmapFont* font;
};

void BM_QueueAndRenderText2048(benchmark::State& state) {
    Scene scene;
    const std::string text = MakeText();
    const cArgbColor white(255, 255, 255, 255);
    for (auto _ : state) {
        scene.renderer->BeginFrame();
        scene.font->Begin(0);
        benchmark::DoNotOptimize(scene.font->DrawText(text.c_str(), 10, 10, white, -1));
        scene.font->End();
        scene.font->Render();
        scene.renderer->EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * kChars);
}
BENCHMARK(BM_QueueAndRenderText2048);

void BM_MeasureTextRange2048(benchmark::State& state) {
    Scene scene;
    const std::string text = MakeText();
    f32 size[2];
    for (auto _ : state) {
        scene.font->MeasureTextRange(size, text.c_str(), 0, -56, kChars);
        benchmark::DoNotOptimize(size);
    }
    state.SetItemsProcessed(state.iterations() * kChars);
}
BENCHMARK(BM_MeasureTextRange2048);

}  // namespace
