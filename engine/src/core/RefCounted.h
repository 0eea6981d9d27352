#pragma once
// Reference counting shared by every engine object: created with one reference,
// freed when the last holder releases it.
#include <atomic>

#include "Engine/Types.h"

namespace Engine {

template <typename Interface>
class RefCounted : public Interface {
public:
    s32 AddRef() override { return ++m_nRefs; }
    s32 Release() override {
        const s32 left = --m_nRefs;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    RefCounted() = default;

private:
    std::atomic<s32> m_nRefs{1};
};

}  // namespace Engine
