#pragma once
// What the course tests stand on: an application on a headless core whose file access mounts a
// fresh "Vant_Data" folder, and a game manager built for a race whose course models come from
// a stand-in loader that records the names it was asked for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "support/FatalCatcher.h"
#include "vant/cVant_Mgr.h"

class CourseTestApp : public CApplication {
public:
    explicit CourseTestApp(const std::string& dataFolder);
    // The manager race sessions take through the global access; the caller keeps it.
    void SetGameManager(cVant_Mgr* manager) { m_pGameManager = manager; }
    ~CourseTestApp() override { m_pGameManager = nullptr; }
};

// A model that only counts its references.
class StubModel final : public Engine::IModelData {
public:
    s32 Release() override {
        const s32 left = --m_nRefs;
        if (left == 0) delete this;
        return left;
    }
    s32 AddRef() override { return ++m_nRefs; }

private:
    s32 m_nRefs = 1;
};

// Course models as the tests hand them out: a stub per name, or none for the names in `missing`.
struct StubModelLoader {
    std::vector<std::string> loaded;
    std::vector<std::string> missing;

    static Engine::IModelData* Load(void* context, const char* name);
    void Install(cVant_Mgr& manager) { manager.SetCourseModelLoader(&StubModelLoader::Load, this); }
};

class CourseFixture : public ::testing::Test {
protected:
    CourseFixture();
    ~CourseFixture() override;

    // Writes "Vant/Rail%03d.bin" into the mounted folder.
    void PutCourse(int map, const std::vector<std::uint8_t>& bytes);
    // A manager with a fresh course record and sky dome on map `map`, its models stubbed.
    std::unique_ptr<cVant_Mgr> NewRaceManager(int map, s32 screens = 1);
    // Puts `bytes` as map 11 and reads it; the fatal message, "" when it read.
    std::string LoadFails(const std::vector<std::uint8_t>& bytes);

    std::string m_Root;
    std::unique_ptr<CourseTestApp> m_pApp;
    std::unique_ptr<cVant_Mgr> m_pManager;
    StubModelLoader m_Models;
    ScopedFatalThrow m_Fatal;
};
