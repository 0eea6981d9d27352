#pragma once
// A headless core owned by a test: released when the pointer goes.
#include <memory>

#include "Engine/Headless.h"

struct CoreDeleter {
    void operator()(Engine::ICore* c) const { c->Release(); }
};
using CorePtr = std::unique_ptr<Engine::ICore, CoreDeleter>;

inline CorePtr MakeCore(Engine::Headless::Options options = {}) {
    return CorePtr(Engine::Headless::CreateCore(options));
}
