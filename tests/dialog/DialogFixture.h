#pragma once
// What the dialog tests drive the toolkit with: an application on a headless core with the
// headless renderer (drawing recorded) and a fixed-metrics main font, an owner scene that keeps
// every notification its windows send, and frames with a scripted mouse.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Application.h"
#include "Dlg/cDialogBase.h"
#include "Dlg/cDlgWnd.h"
#include "Engine/Headless.h"
#include "Scene/SceneBase.h"

// One notification as the owner scene received it.
struct Notice {
    s32 window, control, code, p1, p2;
    f32 f1 = 0.0f, f2 = 0.0f;
    bool operator==(const Notice& o) const {
        return window == o.window && control == o.control && code == o.code && p1 == o.p1 && p2 == o.p2 &&
               f1 == o.f1 && f2 == o.f2;
    }
};
std::ostream& operator<<(std::ostream& out, const Notice& n);

// Files served from memory, looked up as "<current folder>/<name>".
class LayoutFiles : public Engine::IFileAccess {
public:
    s32 Release() override { return 1; }
    s32 AddRef() override { return 1; }
    bool MountPack(s32, const char*, const char*) override { return true; }
    void SetCurrentFolder(const char* folder) override { currentFolder = folder; }
    Engine::IFileReader* OpenFile(const char* name) override;

    void Put(const std::string& path, const std::string& bytes) { files[path] = bytes; }

    std::map<std::string, std::string> files;
    std::string currentFolder;
};

class DialogTestApp : public CApplication {
public:
    DialogTestApp();
    // The files go before the application lets go of its file access.
    ~DialogTestApp() override { m_pFileAccess = nullptr; }
    Engine::ICore* Core() { return m_pCore; }
    void SetMode(s32 mode) { m_nScreenMode = mode; }
    LayoutFiles& Files() { return m_Files; }

private:
    LayoutFiles m_Files;
};

class OwnerScene : public CSceneBase {
public:
    explicit OwnerScene(CApplication* app) : CSceneBase(app) {}
    s32 GetSceneId() override { return 100; }
    void OnDialogNotify(s32 window, s32 control, s32 code, s32 p1, s32 p2, f32 f1, f32 f2) override {
        log.push_back({window, control, code, p1, p2, f1, f2});
    }
    std::vector<Notice> log;
};

// One frame of the mouse: position, left button, wheel, right button.
struct MouseStep {
    s32 x, y;
    bool left = false;
    s32 wheel = 0;
    bool right = false;
};

// Steps that hold the button (or not) at one point for `frames` frames.
std::vector<MouseStep> Stay(s32 x, s32 y, bool left, s32 frames);
// A click: press, then release at the same point.
std::vector<MouseStep> Click(s32 x, s32 y);
std::vector<MouseStep> operator+(std::vector<MouseStep> a, const std::vector<MouseStep>& b);

// A widget that records the notifications its parts send, standing in for a list (type 3) or
// a window's table-less parent.
class RecordingWidget : public cDialogBase {
public:
    RecordingWidget(CSceneBase* owner, s32 type) : cDialogBase(7, owner) { m_Type = type; }
    void OnNotify(s32 id, s32 code, s32 p1, s32 p2, f32, f32) override { log.push_back({-1, id, code, p1, p2}); }
    std::vector<Notice> log;
};

// A widget that counts its destructions.
class CountedWidget : public cDialogBase {
public:
    CountedWidget(CSceneBase* owner, s32 id, int* destroyed) : cDialogBase(id, owner), m_pDestroyed(destroyed) {
        m_Type = kDlgTypeText;
    }
    ~CountedWidget() override { ++*m_pDestroyed; }

private:
    int* m_pDestroyed;
};

class DialogTest : public testing::Test {
protected:
    DialogTest();
    ~DialogTest() override;

    // A window at `pos` built from the layout text (as the file "Dlg/test.txt"), or without one a
    // plain window of the given size.
    cDlgWnd* MakeWindow(u32 style, f32 w, f32 h, const char* layout = nullptr, cPointF pos = {100, 100});
    // One frame: the mouse, the core's step, the window's update.
    void Frame(const MouseStep& step);
    // Frames in order; the notifications of each frame go to the owner's log.
    void Run(const std::vector<MouseStep>& steps);
    // The window's draw in a frame of the renderer; returns the frame's records.
    const std::vector<Engine::DrawCall>& DrawFrame();
    // The window (or `widget`) through frames until nothing repaints any more.
    void Settle(s32 frames = 12);

    Engine::IRenderer* Renderer() { return m_App.GetRenderer(); }

    DialogTestApp m_App;
    OwnerScene* m_pOwner;
    cDlgWnd* m_pWindow = nullptr;
};

// Records of one kind.
std::vector<Engine::DrawCall> CallsOf(const std::vector<Engine::DrawCall>& calls, Engine::DrawOp op);
