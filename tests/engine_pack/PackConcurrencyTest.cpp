// The loader thread and the main thread read from one mounted pack at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "PackTestUtil.h"
#include "file/FileAccess.h"

namespace {

using namespace PackTest;

struct Job {
    const char* folder;
    const char* name;
    // Points at vectors local to the test, which outlive the loader thread because it is joined
    // before they go.
    const std::vector<u8>* bytes;
    // Largest piece asked for per read; ReadAll clips 0xFFFFFFFF to the bytes left, which makes it
    // one read over the whole entry.
    u32 step;
};

TEST(PackConcurrency, TwoThreadsReadDifferentAndSameEntries) {
    TempFolder temp;
    const std::vector<u8> model = RandomBytes(40 * kChunkSize + 3, 21);   // one read: opened on several threads
    const std::vector<u8> script = CompressibleBytes(900000, 22);        // compressed
    const std::vector<u8> shared = RandomBytes(5 * kChunkSize + 77, 23);  // read by both threads
    WriteFile(temp.Path() / "Vant_Data", Build({{"Vant/Model/train.bin", model},
                                                {"Vant/Comic/story.txt", script},
                                                {"Vant/shared.bin", shared}},
                                               true));
    FileAccess* access = new FileAccess(temp.Path().string());
    ASSERT_TRUE(access->MountPack(0, "Vant_Data", kPassword));

    // The threads only count failures here, and the total is checked once both are done.
    std::atomic<int> mismatches{0};
    const auto run = [&](Job own) {
        const Job both{"Vant", "shared.bin", &shared, 1000};
        for (int round = 0; round < 12; ++round) {
            for (const Job& job : {own, both}) {
                // The two threads keep choosing different folders, so the open below finds its
                // entry only if the other thread's choice does not replace this one in between.
                access->SetCurrentFolder(job.folder);
                IFileReader* reader = access->OpenFile(job.name);
                if (!reader || ReadAll(reader, job.step) != *job.bytes) {
                    ++mismatches;
                }
                if (reader) {
                    reader->Release();
                }
            }
        }
    };
    std::thread loader(run, Job{"Vant/Model", "train.bin", &model, 0xFFFFFFFFu});
    run(Job{"Vant/Comic", "story.txt", &script, 4096});
    // The lambda uses access by reference, so the thread must end before access is released.
    loader.join();
    EXPECT_EQ(mismatches.load(), 0);
    access->Release();
}

}  // namespace
