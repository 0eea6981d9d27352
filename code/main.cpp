// Entry of the game. On Windows the GUI entry WinMain called main; here main is the entry and
// WinMain the function that holds the application, so the two keep their roles.
#include "Application.h"

namespace {

// Builds the application on the stack, starts it and runs it until the player quits; the
// destructor shuts everything down. Command-line arguments are not read.
int WinMain() {
    CApplication app;
    app.Run();
    return 0;
}

}  // namespace

int main(int /*argc*/, char** /*argv*/) { return WinMain(); }
