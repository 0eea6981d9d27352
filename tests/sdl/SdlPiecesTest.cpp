// The window backend's pieces that need no display: the screenshot list, the key table and the
// sound output of a machine without a sound card.
#include <gtest/gtest.h>

#ifdef VANT_HAVE_SDL
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/SoundEffect.h"
#include "sdl/KeyMap.h"
#include "sdl/SdlAudio.h"
#include "sdl/ShotList.h"

namespace {

using Engine::Sdl::ParseShotList;
using Engine::Sdl::ShotRequest;

TEST(ShotList, ReadsEveryEntryAndRefusesMalformedOnes) {
    std::vector<ShotRequest> shots;
    std::string error;
    ASSERT_TRUE(ParseShotList("5:a.png,120:/tmp/b c.png,", shots, error)) << error;
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].frame, 5u);
    EXPECT_EQ(shots[0].file, "a.png");
    EXPECT_EQ(shots[1].frame, 120u);
    EXPECT_EQ(shots[1].file, "/tmp/b c.png");
    EXPECT_TRUE(ParseShotList("", shots, error));
    EXPECT_TRUE(shots.empty());

    for (const char* bad : {"a.png", ":a.png", "5:", "five:a.png", "5x:a.png", "1:a.png,2"}) {
        error.clear();
        EXPECT_FALSE(ParseShotList(bad, shots, error)) << bad;
        EXPECT_TRUE(shots.empty()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(KeyMap, DirectInputCodesReachTheirKeys) {
    const struct {
        s32 code;
        SDL_Scancode scancode;
    } cases[] = {
        {0x01, SDL_SCANCODE_ESCAPE}, {0x1C, SDL_SCANCODE_RETURN},    {0x39, SDL_SCANCODE_SPACE},
        {0x2C, SDL_SCANCODE_Z},      {0x2D, SDL_SCANCODE_X},         {0x1E, SDL_SCANCODE_A},
        {0x10, SDL_SCANCODE_Q},      {0x02, SDL_SCANCODE_1},         {0x0B, SDL_SCANCODE_0},
        {0xC8, SDL_SCANCODE_UP},     {0xD0, SDL_SCANCODE_DOWN},      {0xCB, SDL_SCANCODE_LEFT},
        {0xCD, SDL_SCANCODE_RIGHT},  {0x48, SDL_SCANCODE_KP_8},      {0x52, SDL_SCANCODE_KP_0},
        {0x9C, SDL_SCANCODE_KP_ENTER}, {0x33, SDL_SCANCODE_COMMA},   {0x34, SDL_SCANCODE_PERIOD},
        {0x35, SDL_SCANCODE_SLASH},  {0x27, SDL_SCANCODE_SEMICOLON}, {0x2A, SDL_SCANCODE_LSHIFT},
        {0x1D, SDL_SCANCODE_LCTRL},  {0x3B, SDL_SCANCODE_F1},        {0x58, SDL_SCANCODE_F12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Engine::Sdl::ScancodeOfKeyCode(c.code), c.scancode) << std::hex << c.code;
    }
    for (s32 code : {-1, 0, 0x54, 0xFF, 0x100, 0x7FFFFFFF}) {
        EXPECT_EQ(Engine::Sdl::ScancodeOfKeyCode(code), SDL_SCANCODE_UNKNOWN) << std::hex << code;
    }
}

// Every letter key of the board has its code, each a different key.
TEST(KeyMap, LettersAndDigitsAreAllDistinct) {
    std::set<SDL_Scancode> seen;
    const s32 codes[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20,
                         0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32,
                         0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B};
    for (s32 code : codes) {
        const SDL_Scancode s = Engine::Sdl::ScancodeOfKeyCode(code);
        EXPECT_NE(s, SDL_SCANCODE_UNKNOWN) << std::hex << code;
        EXPECT_TRUE(seen.insert(s).second) << std::hex << code;
    }
}

// No audio device: nothing pulls the mixer, so the window's frames must. A sound then lasts its
// length on the frame clock as it does headless, and whatever waits for it to end goes on.
TEST(SdlAudioOutput, WithoutADeviceSoundsStillEndOnTheFrameClock) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string kept = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "vant_no_such_driver", 1);
    auto mixer = std::make_shared<Engine::Audio::Mixer>();
    {
        Engine::Sdl::SdlAudioOutput output(mixer);
        ASSERT_FALSE(output.IsPlaying());
        // Half a second: 30 frames at 60 frames a second.
        auto* voice = new Engine::Audio::SoundEffect(mixer, Engine::Audio::PcmFormat{1, 44100},
                                                     std::vector<s16>(22050, 1000), 1);
        voice->Play(0, 0);
        for (u32 frame = 1; frame < 30; ++frame) {
            output.KeepTime(frame);
            ASSERT_NE(voice->IsPlaying(0), 0) << "frame " << frame;
        }
        output.KeepTime(30);
        EXPECT_EQ(voice->IsPlaying(0), 0) << "the voice ends with its thirtieth frame";
        voice->Release();
    }
    driver ? setenv("SDL_AUDIODRIVER", kept.c_str(), 1) : unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
#endif
