#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "Platform/FileSystem.h"
#include "Platform/Library.h"

namespace {

using CosFn = double (*)(double);

TEST(LoadLibrary, AMissingLibraryGivesNull) {
    EXPECT_EQ(LoadLibraryA("vant_no_such_library.ssp"), nullptr);
    EXPECT_EQ(LoadLibraryA("/nowhere/vant_no_such_library.ssp"), nullptr);
    EXPECT_EQ(LoadLibraryA(""), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

TEST(LoadLibrary, LoadsFindsAnExportAndFreesOnce) {
    HMODULE math = LoadLibraryA("libm.so.6");
    ASSERT_NE(math, nullptr);
    const auto cosine = reinterpret_cast<CosFn>(GetProcAddress(math, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(GetProcAddress(math, "vant_no_such_export"), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "cos"), nullptr);

    EXPECT_EQ(FreeLibrary(math), TRUE);
    // A second free has no load to match: refused rather than unbalancing the loader.
    EXPECT_EQ(FreeLibrary(math), FALSE);
    EXPECT_EQ(FreeLibrary(nullptr), FALSE);
}

TEST(LoadLibrary, ABareNameIsFoundBesideTheProgram) {
    // Put a copy of a real library next to this program under a name no search path knows.
    HMODULE math = LoadLibraryA("libm.so.6");
    ASSERT_NE(math, nullptr);
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(GetProcAddress(math, "cos")), &info), 0);
    const auto copy = std::filesystem::path(Platform::GetExecutableDir()) / "vant_test_beside_exe.ssp";
    std::filesystem::copy_file(info.dli_fname, copy, std::filesystem::copy_options::overwrite_existing);
    FreeLibrary(math);

    HMODULE beside = LoadLibraryA("vant_test_beside_exe.ssp");
    EXPECT_NE(beside, nullptr);
    if (beside != nullptr) {
        EXPECT_NE(GetProcAddress(beside, "cos"), nullptr);
        EXPECT_EQ(FreeLibrary(beside), TRUE);
    }
    std::filesystem::remove(copy);
}

TEST(GetModuleHandle, NullIsTheRunningProgram) {
    HMODULE program = GetModuleHandleA(nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), program);
    // The program's handle sees everything loaded with it.
    EXPECT_NE(GetProcAddress(program, "strlen"), nullptr);
    // Not a handle LoadLibraryA gave out: freeing it is refused.
    EXPECT_EQ(FreeLibrary(program), FALSE);
}

TEST(GetModuleHandle, ANameGivesOnlyALibraryAlreadyLoaded) {
    EXPECT_EQ(GetModuleHandleA("vant_no_such_library.ssp"), nullptr);
    HMODULE math = LoadLibraryA("libm.so.6");
    ASSERT_NE(math, nullptr);
    EXPECT_EQ(GetModuleHandleA("libm.so.6"), math);
    FreeLibrary(math);
}

}  // namespace
