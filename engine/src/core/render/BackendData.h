#pragma once
// What a drawing backend keeps beside a core object (its GPU copy of a texture or a model).
// The slot is read and filled on the drawing thread only; the data goes with its owner, so a
// backend whose objects may die on another thread defers the release of its GPU names.
#include <memory>

namespace Engine {

class BackendData {
public:
    virtual ~BackendData() = default;
};

class BackendSlot {
public:
    BackendData* Get() const { return m_pData.get(); }
    void Set(std::unique_ptr<BackendData> data) const { m_pData = std::move(data); }

private:
    mutable std::unique_ptr<BackendData> m_pData;
};

}  // namespace Engine
