#pragma once
// Stand-ins for the engine the loader, music, 3D-scene, effect and message-window tests drive
// the game code with. The file access knows a fixed set of files; the renderer and the core
// "load" a texture, model, sound or stream only when its file is there in the calling thread's
// current folder, and write every call they receive into one shared, ordered log.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Application.h"
#include "Engine/Engine.h"

// Every engine call the fakes receive, in order, from any thread.
class CallLog {
public:
    void Add(const std::string& line);
    std::vector<std::string> Lines() const;
    // The lines that start with `prefix`, in order.
    std::vector<std::string> With(const std::string& prefix) const;
    void Clear();

private:
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Lines;
};

// Reference counting that frees the object at zero, shared by every fake engine object.
template <typename Interface>
class FakeObject : public Interface {
public:
    s32 Release() override {
        const s32 left = --m_nRefs;
        if (left == 0) delete this;
        return left;
    }
    s32 AddRef() override { return ++m_nRefs; }
    s32 Refs() const { return m_nRefs; }

private:
    std::atomic<s32> m_nRefs{1};
};

class FakeTexture : public FakeObject<Engine::ITexture> {
public:
    FakeTexture(std::string path, cPointI size) : path(std::move(path)), size(size) {}
    cPointI GetSize() override { return size; }
    cPointI GetImageSize() override { return size; }
    std::string path;
    cPointI size;
};

class FakeModel : public FakeObject<Engine::IModelData> {
public:
    explicit FakeModel(std::string path) : path(std::move(path)) {}
    std::string path;
};

class FakeSound : public FakeObject<Engine::ISoundEffect> {
public:
    FakeSound(std::string path, s32 channels) : path(std::move(path)), channels(channels) {}
    void Play(s32, u8) override {}
    void Stop(s32) override {}
    s32 IsPlaying(s32) override { return 0; }
    void SetChannelValue(s32, f32) override {}
    void SetChannelMode(s32, s32) override {}
    void SetVolume(s32, f32) override {}
    std::string path;
    s32 channels;
};

// A stream that logs what it is told; "playing" follows Play*/Stop unless a test sets it.
class FakeStream : public FakeObject<Engine::IAudioStream> {
public:
    FakeStream(std::string path, CallLog* log) : path(std::move(path)), m_pLog(log) {}
    void PlayBlocks(const cStreamBlock* blocks, s32 count) override;
    void SetBlocks(const cStreamBlock*, s32) override {}
    void JumpToBlock(s32) override {}
    void Play(s32 value) override;
    void PlayAlt(s32 value) override;
    void Stop() override;
    void SetVolume(f32 volume) override;
    s32 IsPlaying() override { return playing ? 1 : 0; }
    std::string path;
    bool playing = false;

private:
    CallLog* m_pLog;
};

// Files known by their full path ("Vant/Img/a.tga"); a current folder per thread, as the engine has.
class FakeFileAccess : public FakeObject<Engine::IFileAccess> {
public:
    explicit FakeFileAccess(CallLog* log) : m_pLog(log) {}
    bool MountPack(s32, const char*, const char*) override { return true; }
    void SetCurrentFolder(const char* folder) override;
    Engine::IFileReader* OpenFile(const char* name) override;

    void AddFile(const std::string& path, std::string bytes = "x");
    // The calling thread's current folder joined with name; empty when no such file exists.
    std::string Find(const char* name);

private:
    std::string PathOf(const char* name);

    CallLog* m_pLog;
    std::mutex m_Mutex;
    std::map<std::thread::id, std::string> m_Folders;
    std::map<std::string, std::string> m_Files;
};

class FakeCamera : public FakeObject<Engine::ISceneCamera> {
public:
    explicit FakeCamera(CallLog* log) : m_pLog(log) {}
    void SetProjection(f32 nearClip, f32 farClip, s32 fov, f32 width, f32 height) override;
    void LookAt(const Engine::Math::Vector3D&, const Engine::Math::Vector3D&, s32) override {}
    void Update() override {}

private:
    CallLog* m_pLog;
};

// A world scene that logs its set-up calls and hands out one camera (or none when told).
class FakeWorldScene : public FakeObject<Engine::IWorldScene> {
public:
    explicit FakeWorldScene(CallLog* log) : m_pLog(log) {}
    void Init(Engine::ITexture* target, s32 width, s32 height, s32 flags) override;
    void SetDefaultState1(s32 a) override;
    void SetDefaultState2(s32 a, f32 b) override;
    void SetDefaultState3(s32 a, s32 b, s32 c, s32 d) override;
    void SetDefaultState4(s32 a) override;
    void SetDefaultState5(s32 a) override;
    void SetDefaultState6(s32 a, s32 b) override;
    void SetDefaultState7(s32 a, s32 b) override;
    void ApplyDefaults() override;
    Engine::ISceneCamera* GetCamera() override;
    void Prepare() override;
    void SetFog(const Engine::Math::Vector3D& color, f32 nearDist, f32 farDist) override;
    void Reset() override;
    Engine::ISceneActor* CreateActor(Engine::IModelData*) override { return nullptr; }
    void BeginRegister(s32) override {}
    void EndRegister() override {}
    void SelectPass(s32, s32, f32) override {}
    void SetPassToggleA(s32) override {}
    void SetPassToggleB(s32) override {}
    void Draw(s32 flags) override;
    void SetClearColor(cArgbColor, s32) override {}
    void AddPointLight(const Engine::Math::Vector3D&, const Engine::Math::Vector3D&, f32) override {}
    void SetDirectionalLight(const Engine::Math::Vector3D&, const Engine::Math::Vector3D&) override {}
    void SetLightColors(const Engine::Math::Vector3D&, const Engine::Math::Vector3D&) override {}
    void SetLightView(const Engine::Math::Vector3D&, const Engine::Math::Vector3D&, s32, f32, f32, f32, f32, f32)
        override {}
    void SetFactors(f32, f32) override {}
    Engine::Math::Vector2D ProjectToScreen(const Engine::Math::Vector3D&) override { return {}; }

    bool hasCamera = true;
    FakeCamera* camera = nullptr;  // the last one handed out

private:
    CallLog* m_pLog;
};

// A bitmap font whose glyphs are all `glyphWidth` wide and `size` high: a line feed starts a
// new line of `size` pixels. Tags are skipped through the registered tag callback, as the
// engine's fonts do. DrawText logs the drawn characters in their colours.
class FakeFont : public FakeObject<Engine::IBitmapFont> {
public:
    struct Glyph {
        char c;
        cArgbColor color;
    };
    FakeFont(CallLog* log, s32 size, s32 glyphWidth) : size(size), glyphWidth(glyphWidth), m_pLog(log) {}
    void SetFontOption(s32) override {}
    void SetSize(s32 value) override { size = value; }
    s32 GetSize() override { return size; }
    void Begin(s32 flags) override;
    s32 DrawText(const char* text, f32 x, f32 y, cArgbColor color, s32 maxChars) override;
    s32 DrawTextEx(const char*, cPointF, cArgbColor, s32) override { return 0; }
    void End() override;
    void Render() override;
    cPointF MeasureText(const char*) override { return {}; }
    void MeasureTextEx(const char*, s32*, s32*) override {}
    void MeasureTextRange(f32* outSize, const char* text, f32 x, f32 y, s32 count) override;
    void SetTagCallback(Engine::FontTagCallback callback) override { tagCallback = callback; }

    s32 size;
    s32 glyphWidth;
    Engine::FontTagCallback tagCallback = nullptr;
    std::vector<Glyph> lastDrawn;  // the characters of the last DrawText

private:
    CallLog* m_pLog;
};

// The renderer: loads from the fake file access, logs render states and draws.
class FakeRenderer : public FakeObject<Engine::IRenderer> {
public:
    struct Sprite {
        Rect2D<f32> dst;
        cArgbColor color;
        Rect2D<f32> src;
        Engine::ITexture* texture;
    };
    struct Gradient {
        Rect2D<f32> rect;
        cArgbColor corners[4];
    };

    FakeRenderer(CallLog* log, FakeFileAccess* files) : m_pLog(log), m_pFiles(files) {}

    void SetTextureLoadOptions(const cRenderParam* param) override;
    Engine::ITexture* LoadTexture(const char* file) override;
    Engine::IModelData* LoadModel(const char* file) override;
    Engine::IEngineObject* LoadResourceFile(const char* file) override;
    Engine::IBitmapFont* CreateFont(const char*, const char*, s32, s32, s32) override { return nullptr; }
    void SetSystemFont(const char*, s32, s32) override {}
    void BeginFrame() override {}
    void EndFrame() override {}
    void Clear(cArgbColor color) override;
    void SetBlendMode(s32 mode) override;
    void DrawSprite(const Rect2D<f32>& dst, cArgbColor color, const Rect2D<f32>& src, Engine::ITexture* texture,
                    s32 angle, cPointF centre) override;
    void DrawSpriteEx(const Rect2D<f32>&, cArgbColor, const Rect2D<f32>&, Engine::ITexture*, s32, cPointF) override {}
    void FillRect(const Rect2D<f32>& rect, cArgbColor color) override;
    void FillGradientRect(const Rect2D<f32>& rect, cArgbColor topLeft, cArgbColor topRight, cArgbColor bottomLeft,
                          cArgbColor bottomRight) override;
    void SetClipRect(const Rect2D<s32>* rect) override;
    void SetRenderTarget(Engine::ITexture*) override;
    void ResetRenderTarget() override;
    Engine::ITexture* CreateRenderTarget(s32 width, s32 height, s32) override;
    Engine::IWorldScene* CreateWorldScene(u32, u8) override { return new FakeWorldScene(m_pLog); }
    void SetStageState(s32 stage, s32 value) override;
    void SetRenderStateA(s32) override {}
    void SetRenderStateB(s32) override {}
    void SetRenderStateC(s32) override {}
    void SetRenderStateD(s32) override {}
    void SetTexture(s32 stage, Engine::ITexture* texture) override;
    Engine::IPrimitiveBuffer* CreatePrimitiveBuffer(s32 a, s32 b, s32 c, s32 d, s32 e) override;
    Engine::ISpriteBatch* CreateSpriteBatch(s32, Engine::ITexture*, s32, s32, s32, s32) override { return nullptr; }
    void PrintText(cPointI, cArgbColor, const char*) override {}
    void PrintDebugText(s32, s32, cArgbColor, const char*, ...) override {}

    // Runs inside LoadTexture on the loader thread, before the texture is made (a test's gate).
    std::function<void(const std::string& path)> onLoadTexture;
    std::vector<Sprite> sprites;
    std::vector<Gradient> gradients;
    std::vector<std::pair<Rect2D<f32>, cArgbColor>> fills;

private:
    CallLog* m_pLog;
    FakeFileAccess* m_pFiles;
};

class FakePrimitiveBuffer : public FakeObject<Engine::IPrimitiveBuffer> {
public:
    explicit FakePrimitiveBuffer(CallLog* log) : m_pLog(log) {}
    void Fill(const u16* indices, const Engine::Math::Vector3D* positions,
              const Engine::Math::Vector2D* texcoords) override;
    void Commit() override;
    Engine::Math::Vector3D positions[3] = {};
    Engine::Math::Vector2D texcoords[3] = {};
    u16 indices[3] = {};

private:
    CallLog* m_pLog;
};

// The core: sound effects and streams from the fake file access, a frame counter the test sets.
class FakeCore : public FakeObject<Engine::ICore> {
public:
    FakeCore(CallLog* log, FakeFileAccess* files) : m_pLog(log), m_pFiles(files) {}
    bool OpenWindow(const char*, s32) override { return true; }
    void SetCoreFlag(s32) override {}
    Engine::IFileAccess* CreateFileAccess() override { return nullptr; }
    void SetFileAccess(Engine::IFileAccess*) override {}
    Engine::IGraphicsDevice* CreateGraphicsDevice(s32) override { return nullptr; }
    void InitScreen(s32, s32, s32) override {}
    Engine::IPlayerInput* CreatePlayerInput(s32, s32, s32) override { return nullptr; }
    s32 RunFrame(u8) override { return 1; }
    u32 GetTimeMs() override { return 0; }
    u32 GetFrameCount() override { return frameCount; }
    void ResizeScreen(cPointI) override {}
    void* GetWindowHandle() override { return nullptr; }
    s32 GetCoreValue() override { return 0; }
    Engine::ISoundEffect* CreateSoundEffect(const char* file, s32 channels, s32 flags) override;
    Engine::IAudioStream* CreateAudioStream(const char* file, s32 flags, const char* decoder) override;
    Engine::IMouseInput* GetMouse() override { return nullptr; }

    u32 frameCount = 0;

private:
    CallLog* m_pLog;
    FakeFileAccess* m_pFiles;
};

// An application as start-up leaves it, on the fakes above: core, file access, renderer,
// global access and a registered game manager. The resource manager is the test's to build
// (StartLoader) and is destroyed before the rest.
class LoaderTestApp : public CApplication {
public:
    LoaderTestApp();
    ~LoaderTestApp() override;

    CResourceManager* StartLoader();
    void StopLoader();
    // Polls the loader until it is idle; false when it is still busy after five seconds.
    bool WaitIdle();
    void RemoveGameManager();

    CallLog log;
    FakeFileAccess* files;
    FakeRenderer* renderer;
    FakeCore* core;
};

// "r,g,b,a" of a colour, for readable comparisons.
std::string ColorText(cArgbColor c);
