/*
 * Checks that GlobalMemoryStatus fills in figures that agree with each other, and that the file
 * and folder dialogs answer as cancelled without touching the caller's buffers.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Dialogs.h"
#include "Platform/Memory.h"

namespace {

TEST(GlobalMemoryStatus, ReportsConsistentThirtyTwoBitFigures) {
    MEMORYSTATUS status{};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    // Eight fields of four bytes: the 32-bit layout, also in a 64-bit build.
    EXPECT_EQ(status.dwLength, 32u);
    EXPECT_GT(status.dwTotalPhys, 0u);
    EXPECT_GT(status.dwAvailPhys, 0u);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    EXPECT_LE(status.dwMemoryLoad, 100u);
    // The page file total counts physical memory as well, so it cannot be the smaller one.
    EXPECT_GE(status.dwTotalPageFile, status.dwTotalPhys);
    GlobalMemoryStatus(nullptr);  // ignored
}

TEST(Dialogs, EveryDialogAnswersCancelledAndLeavesTheCallersBuffers) {
    char file[MAX_PATH] = "untouched";
    OPENFILENAMEA open{};
    open.lStructSize = sizeof open;
    open.lpstrFile = file;
    open.nMaxFile = sizeof file;
    open.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    EXPECT_EQ(GetOpenFileNameA(&open), FALSE);
    EXPECT_EQ(GetSaveFileNameA(&open), FALSE);
    // Both dialogs were given the same buffer, so one check covers them.
    EXPECT_STREQ(file, "untouched");

    char folder[MAX_PATH] = "untouched";
    BROWSEINFOA browse{};
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS | BIF_BROWSEFORCOMPUTER;
    // The flags keep their Windows values: 0x1 + 0x8 + 0x1000.
    EXPECT_EQ(browse.ulFlags, 0x1009u);
    EXPECT_EQ(SHBrowseForFolderA(&browse), nullptr);
    EXPECT_EQ(SHGetPathFromIDListA(nullptr, folder), FALSE);
    EXPECT_STREQ(folder, "untouched");
    EXPECT_EQ(BFFM_SETSELECTIONA, 0x466u);
    EXPECT_EQ(SendMessageA(nullptr, BFFM_SETSELECTIONA, 1, 0), 0);
}

}  // namespace
