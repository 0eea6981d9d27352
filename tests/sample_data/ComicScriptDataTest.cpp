// The story scripts as the game loads them: every script in "Vant/Comic" reads back, every
// picture, sound and piece of music it names is in the pack, every cut-in it starts has its
// ".fvt" with its face and voice, and the scripts keep the rules the runner relies on: End
// last, every started cut-in stopped and the window closed before it, the script's music
// stopped, no skip window while the race runs, cut-in ids unique among the scripts loaded
// together, and nothing in the opening's script that needs players or a race display.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ComicScript.h"
#include "CutInList.h"
#include "PackedData.h"

namespace {

constexpr s16 kEnd = 57;
constexpr s16 kCutIn = 68;
constexpr s16 kCloseMessage = 70;
constexpr s16 kStopCutIn = 71;
constexpr s16 kAllowSkip = 73;
constexpr s16 kPlayBgm = 76;
constexpr s16 kStopBgm = 77;
constexpr s16 kRestartScript = 162;
constexpr s16 kStopScript = 187;
// What the opening cannot do: it has no players and no race display.
const std::set<s16> kNeedsARace = {83, 85, 87, 65, 104, 168, 191, 200};
// The scripts loaded together: story race 0's course, and the opening.
const std::vector<std::vector<int>> kLoadedTogether = {{1, 2, 3}, {999}};
constexpr int kOpening = 999;

std::string EntryName(const char* format, int n) {
    char text[32];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

class ComicScriptDataTest : public PackedDataTest {
protected:
    void SetUp() override {
        PackedDataTest::SetUp();
        if (!PacksReady()) {
            return;
        }
        for (const std::string& name : m_pData->Names("Vant_Data")) {
            int number = 0;
            if (std::sscanf(name.c_str(), "Vant/Comic/Comic%d.bin", &number) == 1) {
                m_Scripts[number] = comic::DecodeScript(*m_pData->Read("Vant_Data", name));
            }
        }
    }

    bool Has(const std::string& path) const { return m_pData->Has("Vant_Data", path); }
    static std::vector<int> CutInIds(const comic::Script& script) {
        std::vector<int> ids;
        for (const comic::Command& c : script.commands) {
            if (c.code == kCutIn) ids.push_back(int(c.operands.at(0)));
        }
        return ids;
    }

    std::map<int, comic::Script> m_Scripts;
};

TEST_F(ComicScriptDataTest, EveryFileAScriptRequestsIsInThePack) {
    ASSERT_EQ(m_Scripts.count(1) + m_Scripts.count(2) + m_Scripts.count(3) + m_Scripts.count(kOpening), 4u);
    for (const auto& [number, script] : m_Scripts) {
        SCOPED_TRACE(EntryName("Comic%03d.bin", number));
        for (const std::string& texture : script.textures) EXPECT_TRUE(Has("Vant/Comic/" + texture)) << texture;
        for (const comic::SoundEffect& se : script.soundEffects) EXPECT_TRUE(Has("Vant/Comic/" + se.name)) << se.name;
        for (const comic::Music& music : script.music) EXPECT_TRUE(Has("Vant/BGM/" + music.name)) << music.name;
        for (int id : CutInIds(script)) {
            const std::string file = "Vant/Comic/" + comic::FvtFileName(id);
            ASSERT_TRUE(Has(file)) << file;
            const comic::CutIn cutIn = comic::DecodeFvt(id, *m_pData->Read("Vant_Data", file));
            if (cutIn.face >= 0) {
                EXPECT_TRUE(Has(EntryName("Vant/Comic/FACE%03d.bmp", cutIn.face))) << id;
            }
            if (cutIn.voice >= 0) {
                EXPECT_TRUE(Has(EntryName("Vant/Comic/VO%04d.wav", cutIn.voice))) << id;
            }
            EXPECT_GE(cutIn.voice, 0) << "every line of the story is spoken: " << id;
        }
    }
}

TEST_F(ComicScriptDataTest, ScriptsLeaveNothingRunningWhenTheyEnd) {
    for (const auto& [number, script] : m_Scripts) {
        SCOPED_TRACE(EntryName("Comic%03d.bin", number));
        ASSERT_FALSE(script.commands.empty());
        EXPECT_EQ(script.commands.back().code, kEnd) << "End is last";
        std::multiset<int> started, stopped;
        std::set<int> played, silenced;
        size_t lastStop = 0, lastClose = 0;
        bool skips = false, restarts = false;
        std::set<int> haltedScripts;
        for (size_t i = 0; i < script.commands.size(); ++i) {
            const comic::Command& c = script.commands[i];
            if (c.code == kEnd) {
                EXPECT_EQ(i + 1, script.commands.size()) << "one End, at the end";
            }
            if (c.code == kCutIn) started.insert(int(c.operands[0]));
            if (c.code == kStopCutIn) stopped.insert(int(c.operands[0])), lastStop = i;
            if (c.code == kCloseMessage) lastClose = i;
            if (c.code == kPlayBgm) played.insert(int(c.operands[0]));
            if (c.code == kStopBgm) silenced.insert(int(c.operands[0]));
            if (c.code == kAllowSkip && c.operands[0] >= 1.0f) skips = true;
            if (c.code == kRestartScript) restarts = true;
            if (c.code == kStopScript) haltedScripts.insert(int(c.operands[0]));
        }
        // A script that stops another may take away the cut-ins that one starts.
        for (const int halted : haltedScripts) {
            ASSERT_TRUE(m_Scripts.count(halted)) << "script " << halted << " stopped but not in the story";
            for (const comic::Command& c : m_Scripts.at(halted).commands) {
                if (c.code == kCutIn) {
                    const auto other = stopped.find(int(c.operands[0]));
                    if (other != stopped.end()) stopped.erase(other);
                }
            }
        }
        EXPECT_EQ(started, stopped) << "every cut-in started is stopped, and only those (or a stopped script's)";
        if (!started.empty()) {
            EXPECT_GT(lastClose, lastStop) << "the window closes after the last cut-in";
        }
        EXPECT_EQ(played, silenced) << "the script's music is stopped, so End can finish";
        if (number != kOpening) {
            EXPECT_FALSE(skips) << "no skip window while the race runs";
        }
        if (restarts) {
            EXPECT_TRUE(started.empty()) << "a cut-in starts once per load";
        }
    }
}

TEST_F(ComicScriptDataTest, CutInIdsAreUniqueAmongScriptsLoadedTogetherAndTheOpeningNeedsNoRace) {
    for (const std::vector<int>& group : kLoadedTogether) {
        std::set<int> seen;
        for (int number : group) {
            for (int id : CutInIds(m_Scripts[number])) EXPECT_TRUE(seen.insert(id).second) << "cut-in " << id;
        }
    }
    for (const comic::Command& c : m_Scripts[kOpening].commands) {
        EXPECT_EQ(kNeedsARace.count(c.code), 0u) << "code " << c.code;
    }
}

}  // namespace
