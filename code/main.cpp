// Entry of the game: builds the application and runs it until the player quits.
#include "Engine/Engine.h"

int main() {
    Engine::System::Initialize(1, 1, 1);
    if (Engine::ICore* core = Engine::System::CreateCore()) {
        if (core->OpenWindow("Vantrek ～星の軌道～", 0)) {
            while (core->RunFrame(1) != 0) {
            }
        }
        core->Release();
    }
    Engine::System::Finalize();
    return 0;
}
