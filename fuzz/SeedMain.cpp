// Runs files through a fuzz target's entry without libFuzzer, so that the inputs kept in
// fuzz/seeds (among them every input that once found a fault) are tried by every build of the
// test command: seed_<target> <file or folder>...
// The inputs run inside a fresh temporary folder, which is removed afterwards: a target that
// runs a script's save command writes its save file there, not where the test started.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CollectInputs(int argc, char** argv) {
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path given = fs::absolute(argv[i]);
        if (fs::is_directory(given)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(given)) {
                if (entry.is_regular_file()) inputs.push_back(entry.path());
            }
        } else {
            inputs.push_back(given);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

bool ReadInput(const fs::path& path, std::vector<std::uint8_t>* bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<fs::path> inputs = CollectInputs(argc, argv);
    if (inputs.empty()) {
        std::fprintf(stderr, "%s: no inputs\n", argv[0]);
        return 1;
    }
    std::string pattern = (fs::temp_directory_path() / "vant_seeds_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path work = pattern;
    const fs::path start = fs::current_path();
    fs::current_path(work);
    int failed = 0;
    for (const fs::path& input : inputs) {
        std::vector<std::uint8_t> bytes;
        if (!ReadInput(input, &bytes)) {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            ++failed;
            continue;
        }
        // Named first, so that an input that stops the program is known.
        std::printf("input %s (%zu bytes)\n", input.filename().c_str(), bytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    fs::current_path(start);
    std::error_code ec;
    fs::remove_all(work, ec);
    std::printf("%zu inputs ran, %d unreadable\n", inputs.size() - size_t(failed), failed);
    return failed == 0 ? 0 : 1;
}
