/*
 * Answers each file or folder dialog as though the user had cancelled it, and each message with 0.
 */
#include "Platform/Dialogs.h"

BOOL GetOpenFileNameA(LPOPENFILENAMEA) {
    return FALSE;
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA) {
    return FALSE;
}

PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA) {
    return nullptr;
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE, LPSTR) {
    return FALSE;
}

LRESULT SendMessageA(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
