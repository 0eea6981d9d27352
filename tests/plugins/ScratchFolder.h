#pragma once
// A fresh folder of its own for one test, removed again at its end.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<int> counter{0};
        m_Path = std::filesystem::temp_directory_path() /
                 ("vant_plugins_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

    // Copies a file into the folder under the given name.
    void Put(const std::filesystem::path& file, const std::string& name) const {
        std::filesystem::copy_file(file, m_Path / name, std::filesystem::copy_options::overwrite_existing);
    }

private:
    std::filesystem::path m_Path;
};
