#pragma once
// Small anime files for the tests, built with the anime writer, and a file access that serves
// them from memory.
#include <map>
#include <string>
#include <vector>

#include "AnimeSource.h"
#include "AnimeWriter.h"
#include "Core/cAnimeData.h"
#include "Engine/Engine.h"

// Serves named byte buffers as files; remembers the folder it was last pointed at.
class MemoryFileAccess : public Engine::IFileAccess {
public:
    s32 Release() override { return 1; }
    s32 AddRef() override { return 1; }
    bool MountPack(s32, const char*, const char*) override { return true; }
    void SetCurrentFolder(const char* folder) override { lastFolder = folder; }
    Engine::IFileReader* OpenFile(const char* name) override;

    std::map<std::string, std::vector<u8>> files;
    std::string lastFolder;
};

// A command of the writer's description.
inline anime::Command Cmd(int frame, int op, std::vector<float> args = {}) {
    return anime::Command{frame, op, std::move(args), std::nullopt};
}

// One anime of one pattern with the given commands.
anime::AnimeFile OnePattern(int length, std::vector<anime::Command> commands, int nextAnime = -1,
                            int nextPattern = -1);

// Loads the description into `data`.
void LoadInto(cAnimeData& data, const anime::AnimeFile& file);
