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

// A start-up that the engine refused (a bad setting, no backend) ends with its non-zero status;
// once the game runs, the status is WinMain's.
int main(int /*argc*/, char** /*argv*/) { return Engine::System::ExitStatus(WinMain()); }
