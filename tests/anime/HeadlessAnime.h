#pragma once
// Anime data loaded the way the game loads it: a plain "Vant_Data" folder written for the test
// (anime files from the anime writer, models from the model writer, small pictures and sounds)
// and an application on the headless engine with the real file access, renderer, world scenes
// and background loader.
#include <string>
#include <vector>

#include "AnimeSource.h"
#include "Application.h"
#include "ModelBuilder.h"

// A fresh folder with "Vant_Data" below it; removed with the object.
class AnimeDataFolder {
public:
    AnimeDataFolder();
    // A folder at a path of the caller's choosing (created, and removed with the object).
    explicit AnimeDataFolder(std::string root);
    ~AnimeDataFolder();
    AnimeDataFolder(const AnimeDataFolder&) = delete;
    AnimeDataFolder& operator=(const AnimeDataFolder&) = delete;

    const std::string& Root() const { return m_Root; }
    // Each writes a file below "Vant_Data" (e.g. "Vant/Img/pic.tga").
    void WriteBytes(const std::string& relative, const std::vector<u8>& bytes) const;
    void WriteAnime(const std::string& relative, const anime::AnimeFile& file) const;
    void WritePicture(const std::string& relative, u32 width, u32 height) const;
    void WriteModel(const std::string& relative, const ModelWriter::ModelBuilder& model) const;
    // A one-second mono 16-bit wave.
    void WriteSound(const std::string& relative) const;

private:
    std::string m_Root;
};

// A box on bone "ROOT" and a bone "ARM" one unit above it.
ModelWriter::ModelBuilder ArmModel();

// Core, file access (the folder's "Vant_Data" mounted), graphics device, renderer, global
// access, game manager and resource loader, as start-up leaves them; released by CApplication.
class HeadlessAnimeApp : public CApplication {
public:
    explicit HeadlessAnimeApp(const std::string& dataRoot);

    // Polls the loader until it is idle; false when it is still busy after five seconds.
    bool WaitIdle();
    bool IsMounted() const { return m_bMounted; }

private:
    bool m_bMounted = false;
};
