#pragma once
// What the race benchmarks share: a temporary pack folder holding a formation file of eleven-car
// trains, and a headless application that reads from it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Application.h"
#include "Engine/Headless.h"
#include "FormationWriter.h"
#include "GlobalAccess.h"

namespace benchpack {

inline formation::Formation ElevenCars() {
    formation::Formation f;
    f.name = "B11";
    f.notches = {{40.0f, 1010.0f}, {70.0f, 989.0f}, {100.0f, 974.0f}, {120.0f, 956.0f}, {130.0f, 933.0f}};
    f.carCount = 11;
    return f;
}

// A temporary folder "<tmp>/<prefix>XXXXXX" with "Vant_Data/Vant/train_data.bin" of `trains`
// eleven-car formations; removed with everything in it when the object goes.
class FormationPack {
public:
    FormationPack(const char* prefix, int trains) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_Root = pattern;
        fs::create_directories(fs::path(m_Root) / "Vant_Data" / "Vant");
        const std::vector<std::uint8_t> bytes =
            formation::Encode(std::vector<formation::Formation>(std::size_t(trains), ElevenCars()));
        std::ofstream(fs::path(m_Root) / "Vant_Data" / "Vant" / "train_data.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    ~FormationPack() {
        std::error_code error;
        std::filesystem::remove_all(m_Root, error);
    }
    FormationPack(const FormationPack&) = delete;
    FormationPack& operator=(const FormationPack&) = delete;

    const std::string& Root() const { return m_Root; }

private:
    std::string m_Root;
};

// A headless application with the pack folder mounted, and both players' pads when asked.
class PackApp : public CApplication {
public:
    PackApp(const std::string& dataFolder, bool withPads) {
        Engine::Headless::Options options;
        options.dataFolder = dataFolder;
        m_pCore = Engine::Headless::CreateCore(options);
        m_pFileAccess = m_pCore->CreateFileAccess();
        m_pFileAccess->MountPack(0, "Vant_Data", "");
        if (withPads) CreatePlayerInputs();
        m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
    }
};

}  // namespace benchpack
