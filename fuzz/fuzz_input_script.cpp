// The input script (VANT_INPUT) over arbitrary text: every input either parses into events that a
// headless core can take frame by frame, or is refused with a message naming its line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Headless.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<Engine::Headless::InputEvent> events;
    std::string error;
    if (!Engine::Headless::ParseInputScript(text, events, error)) {
        if (error.find("line ") == std::string::npos) std::abort();
        return 0;
    }
    for (const Engine::Headless::InputEvent& e : events) {
        const bool keyOk = e.kind != Engine::Headless::InputKind::Key ||
                           ((e.player == 0 || e.player == 1) && e.keyCode >= 0 && e.keyCode <= 0xFF);
        if (!keyOk) std::abort();
    }
    Engine::Headless::Options options;
    options.input = std::move(events);
    Engine::ICore* core = Engine::Headless::CreateCore(options);
    for (int frame = 0; frame < 4; ++frame) core->RunFrame(1);
    Engine::IMouseInput* mouse = core->GetMouse();
    (void)mouse->GetX();
    core->Release();
    return 0;
}
