// The model shaders of "shaderpack.ssp" and the decoder "Common.ssp", through their real exports.
#include <gtest/gtest.h>
#include <zstd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ScratchFolder.h"
#include "plugin/PluginHost.h"
#include "plugin/PluginLibrary.h"

namespace {

using Engine::Plugin::PluginHost;
using Engine::Plugin::PluginLibrary;
using Flags = std::array<u8, Engine::kModelShaderFlagCount>;

const std::filesystem::path kBin = VANT_BIN_DIR;
// Holds faulty builds of Common.ssp, each in a subfolder named after its fault.
const std::filesystem::path kFakes = VANT_FAKE_COMMON_DIR;

// buffer points at the plug-in's own memory, which the next call overwrites; text is a copy taken
// right after the call and stays valid.
struct Answer {
    bool ok = false;
    void* buffer = nullptr;
    u32 size = 0;
    std::string text;
};

// shaderpack.ssp loaded from one folder, asked directly through its export.
class ShaderPack {
public:
    // If the library or its export is missing, m_Get stays null. Ask() does not check for that, so
    // callers test Loaded() first.
    explicit ShaderPack(const std::filesystem::path& folder) : m_Library(PluginLibrary::Open(folder / "shaderpack.ssp")) {
        if (m_Library) m_Get = m_Library->Find<Engine::GetModelShaderBufferFn>(Engine::kGetModelShaderBufferExport);
    }
    bool Loaded() const { return m_Get != nullptr; }
    Answer Ask(const Flags& flags) const {
        Answer answer;
        // A refused call leaves text empty, but size keeps what the export wrote, so that the
        // failure tests can check it.
        answer.ok = m_Get(flags.data(), &answer.buffer, &answer.size);
        if (answer.ok && answer.buffer != nullptr) answer.text.assign(static_cast<const char*>(answer.buffer), answer.size);
        return answer;
    }

private:
    // Held for as long as m_Get is used, because the function's code lives in this library.
    std::shared_ptr<PluginLibrary> m_Library;
    Engine::GetModelShaderBufferFn m_Get = nullptr;
};

// Loaded on first use and then shared by the tests, and with it the plug-in's single output
// buffer.
const ShaderPack& Built() {
    static ShaderPack pack(kBin);
    return pack;
}

// The slot a decoded shader names in its first line: "// model shader: group G variant V: ...".
std::pair<int, int> SlotOf(const std::string& text) {
    // Both stay -1 when the line does not match, a pair no real slot has, so a wrong text fails
    // the comparison. "// model shader: group 6 variant 5:" gives {6, 5}.
    int group = -1;
    int variant = -1;
    std::sscanf(text.c_str(), "// model shader: group %d variant %d:", &group, &variant);
    return {group, variant};
}

// Takes flag indexes, not values: {1, 3} sets the second and fourth flag. An index must be below
// kModelShaderFlagCount, as it is not checked.
Flags FlagsOf(std::initializer_list<int> set) {
    Flags flags{};
    for (int index : set) flags[std::size_t(index)] = 1;
    return flags;
}

TEST(ShaderPack, FlagsZeroToTwoPickTheVariantThroughTheKeyList) {
    ASSERT_TRUE(Built().Loaded()) << "shaderpack.ssp missing from " << kBin;
    struct Row {
        Flags flags;
        int variant;
    };
    // The variant is not the flags read as a binary number: flag 2 alone gives 3, while flags 1
    // and 2 together give 2. Flags 3 to 6 are clear here, so the group stays 0.
    const Row rows[] = {
        {FlagsOf({}), 0},     {FlagsOf({1}), 1},    {FlagsOf({1, 2}), 2},    {FlagsOf({2}), 3},
        {FlagsOf({0}), 4},    {FlagsOf({0, 1}), 5}, {FlagsOf({0, 1, 2}), 6}, {FlagsOf({0, 2}), 7},
    };
    for (const Row& row : rows) {
        const Answer answer = Built().Ask(row.flags);
        ASSERT_TRUE(answer.ok);
        EXPECT_EQ(SlotOf(answer.text), std::make_pair(0, row.variant)) << answer.text.substr(0, 80);
    }
}

TEST(ShaderPack, FlagsThreeToSixPickTheGroup) {
    struct Row {
        Flags flags;
        int group;
    };
    // Groups are numbered by how many of flags 3 to 6 are set: none is 0, single flags are 1 to 4,
    // pairs 5 to 10, triples 11 to 14, all four 15. The triples run from the one without flag 3 to
    // the one without flag 6.
    const Row rows[] = {
        {FlagsOf({}), 0},         {FlagsOf({3}), 1},        {FlagsOf({4}), 2},           {FlagsOf({5}), 3},
        {FlagsOf({6}), 4},        {FlagsOf({3, 4}), 5},     {FlagsOf({3, 5}), 6},        {FlagsOf({3, 6}), 7},
        {FlagsOf({4, 5}), 8},     {FlagsOf({4, 6}), 9},     {FlagsOf({5, 6}), 10},       {FlagsOf({4, 5, 6}), 11},
        {FlagsOf({3, 5, 6}), 12}, {FlagsOf({3, 4, 6}), 13}, {FlagsOf({3, 4, 5}), 14},    {FlagsOf({3, 4, 5, 6}), 15},
    };
    for (const Row& row : rows) {
        const Answer answer = Built().Ask(row.flags);
        ASSERT_TRUE(answer.ok);
        EXPECT_EQ(SlotOf(answer.text), std::make_pair(row.group, 0)) << answer.text.substr(0, 80);
    }
}

TEST(ShaderPack, EveryFlagSetHasItsOwnShaderNamingItsFlags) {
    const char* const labels[Engine::kModelShaderFlagCount] = {
        "skinning", "texture", "vertex-colour", "directional-light", "point-lights", "fog", "alpha-test"};
    std::set<std::pair<int, int>> slots;
    // Seven flags give 2^7 = 128 sets, one bit for each flag. Mask 11 has bits 0, 1 and 3, so its
    // names are " skinning texture directional-light".
    for (u32 mask = 0; mask < 128; ++mask) {
        Flags flags{};
        std::string names;
        for (u32 i = 0; i < flags.size(); ++i) {
            flags[i] = (mask >> i) & 1;
            if (flags[i]) names += std::string(" ") + labels[i];
        }
        const Answer answer = Built().Ask(flags);
        ASSERT_TRUE(answer.ok) << mask;
        ASSERT_LE(answer.size, Engine::kModelShaderBufferSize);
        const std::string firstLine = answer.text.substr(0, answer.text.find('\n'));
        // "// model shader:" has its colon at index 15, so a search from 16 finds the one after
        // the variant number. What follows starts with a space, as names does.
        EXPECT_EQ(firstLine.substr(firstLine.find(':', 16) + 1), names.empty() ? " plain" : names) << mask;
        slots.insert(SlotOf(answer.text));
    }
    // 16 groups of 8 variants make 128 slots, so a full set means that no two flag sets share one.
    // Pairs sort by group first, which puts the lowest group at the front and the highest at the
    // back.
    EXPECT_EQ(slots.size(), 128u);
    EXPECT_EQ(slots.begin()->first, 0);
    EXPECT_EQ(slots.rbegin()->first, 15);
}

TEST(ShaderPack, OnlyZeroOrNonZeroCounts) {
    // A flag byte of 2 must not spill into the next flag, as it would if the bytes were shifted
    // into a mask unnormalised.
    EXPECT_EQ(Built().Ask({2, 0, 0, 0, 0, 0, 0}).text, Built().Ask({1, 0, 0, 0, 0, 0, 0}).text);
    EXPECT_EQ(Built().Ask({0, 0, 0, 0x80, 0, 0, 7}).text, Built().Ask({0, 0, 0, 1, 0, 0, 1}).text);
    const Answer all = Built().Ask({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    ASSERT_TRUE(all.ok);
    // Flags 0 to 2 together are variant 6 and flags 3 to 6 together are group 15, as in the two
    // tables above.
    EXPECT_EQ(SlotOf(all.text), std::make_pair(15, 6));
}

TEST(ShaderPack, EveryCallOverwritesTheOneBuffer) {
    const Answer first = Built().Ask(FlagsOf({}));
    const std::string firstText = first.text;
    const Answer second = Built().Ask(FlagsOf({0, 1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(first.ok && second.ok);
    EXPECT_EQ(first.buffer, second.buffer);
    EXPECT_NE(first.size, second.size);
    // Reads through the pointer of the first call and finds the second shader there: a caller has
    // to copy the text before asking again.
    EXPECT_EQ(SlotOf(std::string(static_cast<const char*>(first.buffer), second.size)), std::make_pair(15, 6));
    EXPECT_NE(firstText, second.text);
}

// shaderpack looks for "Common.ssp" in its own folder only: a copy of it in a folder of its own
// never reaches the one beside this test program.
class ShaderPackAlone : public testing::Test {
protected:
    // A null common leaves the decoder out of the folder. Both files are in place before the
    // plug-in is opened.
    Answer AskWith(const std::filesystem::path* common) {
        if (common != nullptr) m_Folder.Put(*common, "Common.ssp");
        m_Folder.Put(kBin / "shaderpack.ssp", "shaderpack.ssp");
        // The plug-in is let go on return, so callers may use the answer's text and size but not
        // its buffer.
        const ShaderPack pack(m_Folder.Path());
        EXPECT_TRUE(pack.Loaded());
        if (!pack.Loaded()) return {};
        // Flag 1 alone among the first three is variant 1, and flag 3 alone among the rest is
        // group 1.
        return pack.Ask(FlagsOf({1, 3}));
    }
    ScratchFolder m_Folder;
};

TEST_F(ShaderPackAlone, DecodesWithTheCommonBesideIt) {
    const std::filesystem::path common = kBin / "Common.ssp";
    const Answer answer = AskWith(&common);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(SlotOf(answer.text), std::make_pair(1, 1));
}

TEST_F(ShaderPackAlone, FailsWithoutCommon) {
    // Makes sure the failure comes from where the decoder lies and not from a build without one.
    ASSERT_TRUE(std::filesystem::exists(kBin / "Common.ssp"));  // beside the program, but not beside the plug-in
    const Answer answer = AskWith(nullptr);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.size, 0u);
}

TEST_F(ShaderPackAlone, FailsWhenCommonMisbehaves) {
    for (const char* fake : {"no_export", "oversize", "failing"}) {
        // A new folder for each fake, so that each round loads its own copies and not libraries
        // left from the round before.
        ScratchFolder folder;
        folder.Put(kFakes / fake / "Common.ssp", "Common.ssp");
        folder.Put(kBin / "shaderpack.ssp", "shaderpack.ssp");
        const ShaderPack pack(folder.Path());
        // A bad decoder does not keep the plug-in from loading; the fault shows only when a shader
        // is asked for.
        ASSERT_TRUE(pack.Loaded()) << fake;
        const Answer answer = pack.Ask(FlagsOf({}));
        EXPECT_FALSE(answer.ok) << fake;
        EXPECT_EQ(answer.size, 0u) << fake;
    }
}

class CommonDecoder : public testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so the tests can use m_Decode without checking
    // it.
    void SetUp() override {
        m_Library = PluginLibrary::Open(kBin / "Common.ssp");
        ASSERT_NE(m_Library, nullptr);
        m_Decode = m_Library->Find<Engine::ShaderDecodeFn>(Engine::kShaderDecodeExport);
        ASSERT_NE(m_Decode, nullptr);
    }
    static std::vector<u8> Compress(const std::string& text) {
        // Sized for the worst case first, then cut to the length ZSTD_compress returns.
        std::vector<u8> blob(ZSTD_compressBound(text.size()));
        blob.resize(ZSTD_compress(blob.data(), blob.size(), text.data(), text.size(), 3));
        return blob;
    }
    std::shared_ptr<PluginLibrary> m_Library;
    Engine::ShaderDecodeFn m_Decode = nullptr;
};

TEST_F(CommonDecoder, DecodesWhatFitsAndRefusesTheRest) {
    const std::string text(1000, 'v');
    const std::vector<u8> blob = Compress(text);
    std::vector<char> out(1000);

    // size works both ways: it gives the capacity of the output going in and the decoded length
    // coming out. A refusal sets it to 0, so it has to be set again before the next call.
    u32 size = 1000;
    ASSERT_TRUE(m_Decode(out.data(), &size, blob.data(), u32(blob.size())));
    EXPECT_EQ(size, 1000u);
    EXPECT_EQ(std::string(out.data(), size), text);

    size = 999;  // one byte short
    EXPECT_FALSE(m_Decode(out.data(), &size, blob.data(), u32(blob.size())));
    EXPECT_EQ(size, 0u);

    size = 1000;
    const std::vector<u8> garbage = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(m_Decode(out.data(), &size, garbage.data(), u32(garbage.size())));
    size = 1000;
    EXPECT_FALSE(m_Decode(out.data(), &size, blob.data(), u32(blob.size() - 3)));  // cut short
    EXPECT_FALSE(m_Decode(out.data(), nullptr, blob.data(), u32(blob.size())));
}

TEST_F(CommonDecoder, AShaderLargerThanTheOutputBufferIsRefused) {
    // One byte over the limit. The repeated letter compresses to a small blob, so it is the
    // decoded size that gets refused.
    const std::vector<u8> blob = Compress(std::string(Engine::kModelShaderBufferSize + 1, 'x'));
    std::vector<char> out(Engine::kModelShaderBufferSize);
    u32 size = Engine::kModelShaderBufferSize;
    EXPECT_FALSE(m_Decode(out.data(), &size, blob.data(), u32(blob.size())));
    EXPECT_EQ(size, 0u);
}

TEST(ModelShader, TheHostCopiesBothStagesOut) {
    const PluginHost host(kBin);
    ASSERT_TRUE(host.HasModelShaders());
    // Flags 0 and 1 pick variant 5, flags 3 and 5 pick group 6, which the first line below has to
    // name.
    const u8 flags[Engine::kModelShaderFlagCount] = {1, 1, 0, 1, 0, 1, 0};
    std::string vertex;
    std::string fragment;
    ASSERT_TRUE(host.GetModelShader(flags, vertex, fragment));
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(vertex.rfind("// model shader: group 6 variant 5: skinning texture directional-light fog\n#version 330 core\n", 0), 0u);
    // Each stage is compiled by itself, so the fragment half needs its own #version line.
    EXPECT_EQ(fragment.rfind("#version 330 core\n", 0), 0u);
    EXPECT_EQ(vertex.find("//@fragment"), std::string::npos);
    EXPECT_NE(vertex.find("gl_Position"), std::string::npos);
    EXPECT_NE(fragment.find("oColour"), std::string::npos);

    const ScratchFolder empty;
    // A host on an empty folder can still be constructed; asking it for a shader returns false.
    const PluginHost missing(empty.Path());
    EXPECT_FALSE(missing.GetModelShader(flags, vertex, fragment));
}

TEST(ModelShader, StagesSplitAtASeparatorLineOnly) {
    using Engine::Plugin::SplitShaderStages;
    std::string vertex;
    std::string fragment;
    // The first "//@fragment" shares its line with "v2" and stays in the vertex text. The second
    // stands alone, so the text is split there and that line goes into neither stage, while the
    // blank line before it is kept.
    const std::string joined = "v1\nv2 //@fragment\n\n//@fragment\nf1\n";
    ASSERT_TRUE(SplitShaderStages(joined.data(), u32(joined.size()), vertex, fragment));
    EXPECT_EQ(vertex, "v1\nv2 //@fragment\n\n");
    EXPECT_EQ(fragment, "f1\n");
    // Without a separator the split fails instead of handing everything over as the vertex stage.
    const std::string alone = "v1\nf1\n";
    EXPECT_FALSE(SplitShaderStages(alone.data(), u32(alone.size()), vertex, fragment));
}

}  // namespace
