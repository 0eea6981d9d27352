#pragma once
// What the comic file tests stand on: an in-memory file access, a sink that records what the
// readers hand their owner, sounds and streams that record their calls, and the assembler fed
// with UTF-8 sources (test literals are cp932 like the game's, so sources are u8 literals).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/ComicScriptData.h"
#include "Core/cComicLoadSink.h"
#include "Core/cFVT.h"
#include "Engine/Engine.h"

// Files by "folder/name"; the open and release counts show that every opened file is released.
class MemoryFiles final : public Engine::IFileAccess {
public:
    void Put(const std::string& path, std::vector<std::uint8_t> bytes) { m_files[path] = std::move(bytes); }

    s32 Release() override { return --m_nRefs; }
    s32 AddRef() override { return ++m_nRefs; }
    bool MountPack(s32, const char*, const char*) override { return true; }
    void SetCurrentFolder(const char* folder) override { m_Folder = folder; }
    Engine::IFileReader* OpenFile(const char* name) override;

    std::string m_Folder;
    s32 m_nRefs = 1;
    s32 m_nOpened = 0;
    s32 m_nClosed = 0;

private:
    std::map<std::string, std::vector<std::uint8_t>> m_files;
};

// One request as the sink saw it.
struct SeenRequest {
    s32 kind;
    std::string folder;
    std::string file;
    s32 renderMode;
    s32 channels;
    void* slot;
};

class RecordingSink final : public cComicLoadSink {
public:
    void CountCutIn() override { ++m_nCutIns; }
    // Operand 0 of every command 68 of the scripts in m_Scripts, as the manager gathers them.
    void CollectCutInIds(s32 n, s32* out) override;
    void PushRequest(cResRequest* request) override;

    s32 m_nCutIns = 0;
    std::vector<SeenRequest> m_Requests;
    std::vector<const COMIC_DATA*> m_Scripts;
};

class FakeSound final : public Engine::ISoundEffect {
public:
    s32 Release() override { return 0; }
    s32 AddRef() override { return 1; }
    void Play(s32 channel, u8 flag) override { m_Plays.push_back({channel, flag}); }
    void Stop(s32 channel) override { m_Stops.push_back(channel); }
    s32 IsPlaying(s32) override { return m_nPlaying; }
    void SetChannelValue(s32, f32) override {}
    void SetChannelMode(s32, s32) override {}
    void SetVolume(s32, f32) override {}

    std::vector<std::pair<s32, u8>> m_Plays;
    std::vector<s32> m_Stops;
    s32 m_nPlaying = 0;
};

class FakeStream final : public Engine::IAudioStream {
public:
    s32 Release() override { return 0; }
    s32 AddRef() override { return 1; }
    void PlayBlocks(const cStreamBlock* blocks, s32 count) override { m_Blocks.assign(blocks, blocks + count); }
    void SetBlocks(const cStreamBlock*, s32) override {}
    void JumpToBlock(s32) override {}
    void Play(s32 value) override { m_Calls.push_back("Play " + std::to_string(value)); }
    void PlayAlt(s32 value) override { m_Calls.push_back("PlayAlt " + std::to_string(value)); }
    void Stop() override { m_Calls.push_back("Stop"); }
    void SetVolume(f32 volume) override { m_fVolume = volume; }
    s32 IsPlaying() override { return m_nPlaying; }

    std::vector<cStreamBlock> m_Blocks;
    std::vector<std::string> m_Calls;
    f32 m_fVolume = -1.0f;
    s32 m_nPlaying = 0;
};

// The bytes of a UTF-8 literal.
std::string Utf8(const char8_t* text);
std::vector<std::uint8_t> AssembleUtf8(const char8_t* source);

// Reads bytes as script `number` of runner 0 through the game's loader entry.
struct LoadedScript {
    std::unique_ptr<COMIC_DATA> data = std::make_unique<COMIC_DATA>();
    RecordingSink sink;
    MemoryFiles files;
};
std::unique_ptr<LoadedScript> LoadScript(const std::vector<std::uint8_t>& bytes, s32 number = 1);
// The fatal message the load stops with ("" when it does not).
std::string LoadScriptFails(const std::vector<std::uint8_t>& bytes, s32 number = 1);
// A stop while "Comic%03d.bin" of script `number` is read: the message and the file it names.
std::string InScriptFile(const std::string& message, s32 number = 1);
