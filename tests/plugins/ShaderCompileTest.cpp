// Every stored model shader compiles and links as GLSL 330 core (checked with glslangValidator),
// and declares exactly what its flags ask for.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ScratchFolder.h"
#include "plugin/PluginHost.h"

namespace {

using Engine::Plugin::PluginHost;

constexpr u32 kVariantCount = 1u << Engine::kModelShaderFlagCount;

struct Variant {
    std::string vertex;
    std::string fragment;
    bool valid = false;
    std::string log;
};

void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// glslangValidator links the two stages, so an output of one stage that the other reads but
// never gets is caught as well.
void Validate(const std::filesystem::path& folder, u32 mask, Variant& variant) {
    const std::filesystem::path base = folder / ("variant" + std::to_string(mask));
    Write(base.string() + ".vert", variant.vertex);
    Write(base.string() + ".frag", variant.fragment);
    const std::string command = "glslangValidator -l " + base.string() + ".vert " + base.string() + ".frag > " +
                                base.string() + ".log 2>&1";
    variant.valid = std::system(command.c_str()) == 0;
    std::ifstream in(base.string() + ".log");
    variant.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

u8 FlagOf(u32 mask, u32 flag) {
    return u8((mask >> flag) & 1);
}

TEST(ModelShaderVariants, AllCompileAndDeclareWhatTheirFlagsAskFor) {
    ASSERT_EQ(std::system("glslangValidator --version > /dev/null 2>&1"), 0)
        << "glslangValidator (Debian's glslang-tools) is needed to check the shaders";
    const PluginHost host(VANT_BIN_DIR);
    ASSERT_TRUE(host.HasModelShaders());

    std::vector<Variant> variants(kVariantCount);
    for (u32 mask = 0; mask < kVariantCount; ++mask) {
        u8 flags[Engine::kModelShaderFlagCount] = {};
        for (u32 i = 0; i < Engine::kModelShaderFlagCount; ++i) flags[i] = FlagOf(mask, i);
        ASSERT_TRUE(host.GetModelShader(flags, variants[mask].vertex, variants[mask].fragment)) << mask;
    }

    // The validator is slow to start: run a few at once.
    const ScratchFolder folder;
    std::atomic<u32> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&] {
            for (u32 mask = next++; mask < kVariantCount; mask = next++) Validate(folder.Path(), mask, variants[mask]);
        });
    }
    for (std::thread& worker : workers) worker.join();

    // One name each flag brings in, and that is absent without it.
    const char* const marks[Engine::kModelShaderFlagCount] = {
        "uBones", "uTexture", "vColour", "uLightDirection", "uPointLightCount", "uFogColour", "uAlphaReference"};
    for (u32 mask = 0; mask < kVariantCount; ++mask) {
        const Variant& variant = variants[mask];
        EXPECT_TRUE(variant.valid) << "variant of flags " << mask << ":\n" << variant.log;
        const std::string both = variant.vertex + variant.fragment;
        for (u32 i = 0; i < Engine::kModelShaderFlagCount; ++i) {
            EXPECT_EQ(both.find(marks[i]) != std::string::npos, FlagOf(mask, i) != 0) << "flags " << mask << ", " << marks[i];
        }
        const bool lit = FlagOf(mask, Engine::kShaderFlagDirectionalLight) || FlagOf(mask, Engine::kShaderFlagPointLights);
        EXPECT_EQ(both.find("aNormal") != std::string::npos, lit) << "flags " << mask;
    }
}

}  // namespace
