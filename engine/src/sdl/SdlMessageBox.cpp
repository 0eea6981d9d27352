/*
 * Shows the platform layer's message boxes through SDL, using the platform's own button ids as
 * SDL's, so the pressed id is returned without translation.
 */
#include "sdl/SdlMessageBox.h"

#include <atomic>

#include "Platform/MessageBox.h"

namespace Engine::Sdl {

namespace {

// Atomic, so a box may be shown from another thread than the one that sets the window.
std::atomic<SDL_Window*> g_pOwner{nullptr};

Uint32 BoxFlags(UINT type) {
    // The type packs two choices: bits 4 to 7 pick the icon here, bits 0 to 3 the buttons in
    // ShowBox.
    switch (type & 0xF0) {
        case MB_ICONSTOP: return SDL_MESSAGEBOX_ERROR;
        case MB_ICONWARNING: return SDL_MESSAGEBOX_WARNING;
        default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

int ShowBox(HWND, const char* captionUtf8, const char* textUtf8, UINT type) {
    SDL_MessageBoxButtonData buttons[2];
    int count = 1;
    switch (type & 0x0F) {
        case MB_OKCANCEL:
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
            buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
            count = 2;
            break;
        case MB_YESNO:
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
            buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
            count = 2;
            break;
        default:
            // One button takes both keys, so Return and Escape each answer IDOK.
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK,
                          "OK"};
            break;
    }
    SDL_MessageBoxData data{};
    data.flags = BoxFlags(type);
    data.window = g_pOwner.load();
    data.title = captionUtf8 ? captionUtf8 : "";
    data.message = textUtf8 ? textUtf8 : "";
    data.numbuttons = count;
    data.buttons = buttons;
    int pressed = 0;
    // Button ids are positive, so 0 or less means that no button was chosen.
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed <= 0) {
        return 0;  // no box could be shown: the platform layer answers as without a window
    }
    return pressed;
}

}  // namespace

void InstallMessageBoxHook(SDL_Window* window) {
    // Stored before the hook is set, so the first box already finds its owner.
    g_pOwner = window;
    Platform::SetMessageBoxHook(window ? &ShowBox : nullptr);
}

}  // namespace Engine::Sdl
