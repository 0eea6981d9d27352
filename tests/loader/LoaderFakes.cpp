/*
 * Turns engine calls into text lines in one shared CallLog, so that tests can compare what the
 * game code did, and in what order, as plain strings. A load asks FakeFileAccess for the name
 * joined with the calling thread's current folder, logs the outcome, and returns either a new
 * object holding one reference for the caller or null. Draw calls also keep their full arguments
 * in vectors for exact checks. LoaderTestApp connects these parts and registers the game manager;
 * the loader comes later through StartLoader, which must precede WaitIdle.
 */
#include "LoaderFakes.h"

#include <cstdio>

#include "Core/CResourceManager.h"
#include "Core/ScreenController.h"
#include "GlobalAccess.h"
#include "Platform/Time.h"
#include "file/MemoryReader.h"
#include "vant/cVant_Mgr.h"

namespace {

std::string Num(f32 v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

std::string Num(s32 v) { return std::to_string(v); }

// True for the first byte of a two-byte Shift-JIS character. Callers cast to u8 first, because a
// plain char may be signed and would then compare as negative.
bool IsLeadByte(u8 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

std::string ColorText(cArgbColor c) {
    return Num(s32(c.r)) + "," + Num(s32(c.g)) + "," + Num(s32(c.b)) + "," + Num(s32(c.a));
}

// ---- CallLog ----

void CallLog::Add(const std::string& line) {
    // The loader thread and the test thread may both add lines, so the order in which they get
    // this lock is the order of the log.
    std::lock_guard lock(m_Mutex);
    m_Lines.push_back(line);
}

// Returns a copy made under the lock, so a test can walk through it while other threads go on
// adding lines.
std::vector<std::string> CallLog::Lines() const {
    std::lock_guard lock(m_Mutex);
    return m_Lines;
}

std::vector<std::string> CallLog::With(const std::string& prefix) const {
    std::lock_guard lock(m_Mutex);
    std::vector<std::string> out;
    for (const std::string& line : m_Lines) {
        // A line shorter than the prefix compares as different and is left out; an empty prefix
        // matches every line.
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    }
    return out;
}

void CallLog::Clear() {
    std::lock_guard lock(m_Mutex);
    m_Lines.clear();
}

// ---- FakeStream ----

void FakeStream::PlayBlocks(const cStreamBlock* blocks, s32 count) {
    // The whole call becomes one line, so lines from other threads can't land between its blocks.
    // Two blocks could read "stream PlayBlocks 2 {1,0,4.5} {0,4.5,60}", each as loop, start, end.
    std::string line = "stream PlayBlocks " + Num(count);
    for (s32 i = 0; i < count; ++i) {
        line += " {" + Num(blocks[i].m_nLoop) + "," + Num(blocks[i].m_fStart) + "," + Num(blocks[i].m_fEnd) + "}";
    }
    m_pLog->Add(line);
    playing = true;
}

void FakeStream::Play(s32 value) {
    m_pLog->Add("stream Play " + Num(value));
    playing = true;
}

void FakeStream::PlayAlt(s32 value) {
    m_pLog->Add("stream PlayAlt " + Num(value));
    playing = true;
}

void FakeStream::Stop() {
    m_pLog->Add("stream Stop");
    playing = false;
}

void FakeStream::SetVolume(f32 volume) { m_pLog->Add("stream SetVolume " + Num(volume)); }

// ---- FakeFileAccess ----

void FakeFileAccess::SetCurrentFolder(const char* folder) {
    {
        std::lock_guard lock(m_Mutex);
        // Keyed by thread, so a folder set on the loader thread leaves the test thread's lookups
        // alone. A null folder is stored as empty, and names are then used as they are.
        m_Folders[std::this_thread::get_id()] = folder ? folder : "";
    }
    m_pLog->Add(std::string("folder ") + (folder ? folder : ""));
}

std::string FakeFileAccess::PathOf(const char* name) {
    std::lock_guard lock(m_Mutex);
    // For a thread that never set a folder, operator[] inserts an empty entry, so even this lookup
    // changes the map and needs the lock. The slash is added below: "Vant/Img" and "a.tga" give
    // "Vant/Img/a.tga", so the folder is given without one at its end.
    const std::string folder = m_Folders[std::this_thread::get_id()];
    return folder.empty() ? std::string(name) : folder + "/" + name;
}

std::string FakeFileAccess::Find(const char* name) {
    // PathOf takes the same non-recursive mutex, so it has to finish before the lock below is
    // taken; calling it under that lock would deadlock.
    const std::string path = PathOf(name);
    std::lock_guard lock(m_Mutex);
    return m_Files.count(path) ? path : std::string();
}

Engine::IFileReader* FakeFileAccess::OpenFile(const char* name) {
    const std::string path = PathOf(name);
    std::lock_guard lock(m_Mutex);
    const auto found = m_Files.find(path);
    if (found == m_Files.end()) return nullptr;
    // The reader gets its own copy of the bytes, so a later AddFile for the same path doesn't
    // disturb it. The caller owns the reader.
    return new Engine::MemoryReader(std::vector<u8>(found->second.begin(), found->second.end()));
}

void FakeFileAccess::AddFile(const std::string& path, std::string bytes) {
    std::lock_guard lock(m_Mutex);
    m_Files[path] = std::move(bytes);
}

// ---- 3D ----

void FakeCamera::SetProjection(f32 nearClip, f32 farClip, s32 fov, f32 width, f32 height) {
    m_pLog->Add("camera SetProjection " + Num(nearClip) + " " + Num(farClip) + " " + Num(fov) + " " + Num(width) +
                " " + Num(height));
}

void FakeWorldScene::Init(Engine::ITexture* target, s32 width, s32 height, s32 flags) {
    // The target is logged as a word and not as an address, which keeps the line the same from run
    // to run.
    m_pLog->Add(std::string("scene Init ") + (target ? "target" : "null") + " " + Num(width) + " " + Num(height) +
                " " + Num(flags));
}
void FakeWorldScene::SetDefaultState1(s32 a) { m_pLog->Add("scene SetDefaultState1 " + Num(a)); }
void FakeWorldScene::SetDefaultState2(s32 a, f32 b) { m_pLog->Add("scene SetDefaultState2 " + Num(a) + " " + Num(b)); }
void FakeWorldScene::SetDefaultState3(s32 a, s32 b, s32 c, s32 d) {
    m_pLog->Add("scene SetDefaultState3 " + Num(a) + " " + Num(b) + " " + Num(c) + " " + Num(d));
}
void FakeWorldScene::SetDefaultState4(s32 a) { m_pLog->Add("scene SetDefaultState4 " + Num(a)); }
void FakeWorldScene::SetDefaultState5(s32 a) { m_pLog->Add("scene SetDefaultState5 " + Num(a)); }
void FakeWorldScene::SetDefaultState6(s32 a, s32 b) { m_pLog->Add("scene SetDefaultState6 " + Num(a) + " " + Num(b)); }
void FakeWorldScene::SetDefaultState7(s32 a, s32 b) { m_pLog->Add("scene SetDefaultState7 " + Num(a) + " " + Num(b)); }
void FakeWorldScene::ApplyDefaults() { m_pLog->Add("scene ApplyDefaults"); }

Engine::ISceneCamera* FakeWorldScene::GetCamera() {
    m_pLog->Add("scene GetCamera");
    if (!hasCamera) return nullptr;
    // Each call makes a new camera whose single reference goes to the caller. The `camera` member
    // adds none, so a test may use it only while that caller still holds the object.
    camera = new FakeCamera(m_pLog);
    return camera;
}

void FakeWorldScene::Prepare() { m_pLog->Add("scene Prepare"); }

void FakeWorldScene::SetFog(const Engine::Math::Vector3D& color, f32 nearDist, f32 farDist) {
    m_pLog->Add("scene SetFog " + Num(color.x) + " " + Num(color.y) + " " + Num(color.z) + " " + Num(nearDist) + " " +
                Num(farDist));
}

void FakeWorldScene::Reset() { m_pLog->Add("scene Reset"); }
void FakeWorldScene::Draw(s32 flags) { m_pLog->Add("scene Draw " + Num(flags)); }

// ---- FakeFont ----

void FakeFont::Begin(s32 flags) { m_pLog->Add("font Begin " + Num(flags)); }
void FakeFont::End() { m_pLog->Add("font End"); }
void FakeFont::Render() { m_pLog->Add("font Render"); }

// Draws up to maxChars characters, or the whole text when maxChars is negative. Tags take no part
// in the count; the callback may change the local `color`, which then tints the characters that
// follow.
s32 FakeFont::DrawText(const char* text, f32 x, f32 y, cArgbColor color, s32 maxChars) {
    lastDrawn.clear();
    s32 drawn = 0;
    const char* p = text;
    while (*p && (maxChars < 0 || drawn < maxChars)) {
        if (*p == '<' && tagCallback) {
            const s32 skip = tagCallback(0, 0, 0, 0, p, &color);
            if (skip > 0) {
                // The callback returns the bytes to skip after the '<', hence the extra 1: "</FC>"
                // gives 4 and moves p by 5. A result of 0 means no tag, and the '<' is drawn as a
                // normal character.
                p += 1 + skip;
                continue;
            }
        }
        lastDrawn.push_back({*p, color});
        // A two-byte character counts once and only its first byte is recorded. The p[1] test
        // keeps a lone lead byte at the end of the text from carrying p over the terminator.
        p += (IsLeadByte(u8(*p)) && p[1]) ? 2 : 1;
        ++drawn;
    }
    // Tags right after the last character drawn do not hold anything back.
    while (*p == '<' && tagCallback) {
        const s32 skip = tagCallback(0, 0, 0, 0, p, &color);
        if (skip <= 0) break;
        p += 1 + skip;
    }
    // For "AB" with maxChars 1, p rests on 'B', so the result is 0 and the line has no " all";
    // with maxChars 2 the result is 1.
    const bool all = (*p == '\0');
    m_pLog->Add("font DrawText " + Num(x) + " " + Num(y) + " " + Num(maxChars) + (all ? " all" : ""));
    return all ? 1 : 0;
}

// Walks the text as DrawText does, but hands the callback a null colour because nothing is tinted
// while measuring. For "AB\nC" at (15, 386) with size 24 and glyph width 12, a count of 4 gives 15
// + 2 * 12 = 39 and 386 + 2 * 24 = 434.
void FakeFont::MeasureTextRange(f32* outSize, const char* text, f32 x, f32 y, s32 count) {
    s32 lines = 1;
    s32 column = 0;
    s32 widest = 0;
    s32 counted = 0;
    const char* p = text;
    while (*p && counted < count) {
        if (*p == '<' && tagCallback) {
            const s32 skip = tagCallback(0, 0, 0, 0, p, nullptr);
            if (skip > 0) {
                p += 1 + skip;
                continue;
            }
        }
        if (*p == '\n') {
            // A line feed adds no width but still uses up one of the `count` characters. A text
            // without any is one line high, even when it is empty.
            ++lines;
            column = 0;
        } else {
            ++column;
            if (column > widest) widest = column;
        }
        p += (IsLeadByte(u8(*p)) && p[1]) ? 2 : 1;
        ++counted;
    }
    // The far corner of the laid-out text, measured from the origin the text is placed at.
    outSize[0] = x + f32(widest * glyphWidth);
    outSize[1] = y + f32(lines * size);
}

// ---- FakeRenderer ----

void FakeRenderer::SetTextureLoadOptions(const cRenderParam* param) {
    m_pLog->Add("options " + Num(param->m_nMode) + " " + ColorText(param->m_Color) + " " + Num(param->m_nField2) +
                " " + Num(param->m_nField3));
}

Engine::ITexture* FakeRenderer::LoadTexture(const char* file) {
    const std::string path = m_pFiles->Find(file);
    // No lock is held here, so a test may block the loader thread in this callback and still use
    // the log and the files. The path is empty when the file is missing.
    if (onLoadTexture) onLoadTexture(path);
    // A missing file is logged under the name as passed in, without the folder, for example
    // "texture missing a.tga".
    m_pLog->Add("texture " + (path.empty() ? std::string("missing ") + file : path));
    return path.empty() ? nullptr : new FakeTexture(path, cPointI(800, 566));
}

Engine::IModelData* FakeRenderer::LoadModel(const char* file) {
    const std::string path = m_pFiles->Find(file);
    m_pLog->Add("model " + (path.empty() ? std::string("missing ") + file : path));
    return path.empty() ? nullptr : new FakeModel(path);
}

Engine::IEngineObject* FakeRenderer::LoadResourceFile(const char* file) {
    const std::string path = m_pFiles->Find(file);
    m_pLog->Add("resource " + (path.empty() ? std::string("missing ") + file : path));
    return path.empty() ? nullptr : new FakeModel(path);
}

void FakeRenderer::Clear(cArgbColor color) { m_pLog->Add("Clear " + ColorText(color)); }
void FakeRenderer::SetBlendMode(s32 mode) { m_pLog->Add("SetBlendMode " + Num(mode)); }

void FakeRenderer::DrawSprite(const Rect2D<f32>& dst, cArgbColor color, const Rect2D<f32>& src,
                              Engine::ITexture* texture, s32 angle, cPointF centre) {
    m_pLog->Add("DrawSprite " + Num(angle) + " " + Num(centre.x) + " " + Num(centre.y));
    // The texture pointer is stored without a reference, so it is good only as long as its owner
    // keeps the texture. Unlike the log, these vectors have no lock: draw and read them on one
    // thread.
    sprites.push_back({dst, color, src, texture});
}

void FakeRenderer::FillRect(const Rect2D<f32>& rect, cArgbColor color) {
    m_pLog->Add("FillRect");
    fills.emplace_back(rect, color);
}

void FakeRenderer::FillGradientRect(const Rect2D<f32>& rect, cArgbColor topLeft, cArgbColor topRight,
                                    cArgbColor bottomLeft, cArgbColor bottomRight) {
    m_pLog->Add("FillGradientRect");
    gradients.push_back({rect, {topLeft, topRight, bottomLeft, bottomRight}});
}

void FakeRenderer::SetClipRect(const Rect2D<s32>* rect) {
    // A null rectangle gets its own line, so a test can see where clipping is lifted.
    m_pLog->Add(rect ? "SetClipRect " + Num(rect->x) + " " + Num(rect->y) + " " + Num(rect->w) + " " + Num(rect->h)
                     : std::string("SetClipRect null"));
}

void FakeRenderer::SetRenderTarget(Engine::ITexture*) { m_pLog->Add("SetRenderTarget"); }
void FakeRenderer::ResetRenderTarget() { m_pLog->Add("ResetRenderTarget"); }

Engine::ITexture* FakeRenderer::CreateRenderTarget(s32 width, s32 height, s32) {
    return new FakeTexture("target", cPointI(width, height));
}

void FakeRenderer::SetStageState(s32 stage, s32 value) {
    m_pLog->Add("SetStageState " + Num(stage) + " " + Num(value));
}

void FakeRenderer::SetTexture(s32 stage, Engine::ITexture* texture) {
    m_pLog->Add("SetTexture " + Num(stage) + (texture ? " texture" : " null"));
}

Engine::IPrimitiveBuffer* FakeRenderer::CreatePrimitiveBuffer(s32 a, s32 b, s32 c, s32 d, s32 e) {
    m_pLog->Add("CreatePrimitiveBuffer " + Num(a) + " " + Num(b) + " " + Num(c) + " " + Num(d) + " " + Num(e));
    return new FakePrimitiveBuffer(m_pLog);
}

void FakePrimitiveBuffer::Fill(const u16* idx, const Engine::Math::Vector3D* pos, const Engine::Math::Vector2D* uv) {
    // Copies three entries from each array, so the caller must pass at least three and may free
    // them afterwards.
    for (s32 i = 0; i < 3; ++i) {
        indices[i] = idx[i];
        positions[i] = pos[i];
        texcoords[i] = uv[i];
    }
    m_pLog->Add("buffer Fill");
}

void FakePrimitiveBuffer::Commit() { m_pLog->Add("buffer Commit"); }

// ---- FakeCore ----

Engine::ISoundEffect* FakeCore::CreateSoundEffect(const char* file, s32 channels, s32 flags) {
    const std::string path = m_pFiles->Find(file);
    m_pLog->Add("sound " + (path.empty() ? std::string("missing ") + file : path) + " " + Num(channels) + " " +
                Num(flags));
    return path.empty() ? nullptr : new FakeSound(path, channels);
}

Engine::IAudioStream* FakeCore::CreateAudioStream(const char* file, s32 flags, const char* decoder) {
    const std::string path = m_pFiles->Find(file);
    // The decoder name is appended as text and must not be null, even when the file is missing.
    m_pLog->Add("stream " + (path.empty() ? std::string("missing ") + file : path) + " " + Num(flags) + " " +
                decoder);
    return path.empty() ? nullptr : new FakeStream(path, m_pLog);
}

// ---- LoaderTestApp ----

LoaderTestApp::LoaderTestApp() {
    // The file access comes first because the renderer and the core keep its pointer. The base
    // class members get the same objects, while the typed ones let tests reach what only the fakes
    // offer.
    files = new FakeFileAccess(&log);
    renderer = new FakeRenderer(&log, files);
    core = new FakeCore(&log, files);
    m_pCore = core;
    m_pFileAccess = files;
    m_pRenderer = renderer;
    m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
    m_pScreenController = new CScreenController(m_pRenderer);
    m_pGameManager = new cVant_Mgr(m_pGlobalAccess);
    cGlobalAccess::SetGameManager(m_pGameManager);
}

// The loader has to be gone before this body ends: `log` is destroyed right after it, ahead of the
// base class destructor, and a running loader could still write to it.
LoaderTestApp::~LoaderTestApp() { StopLoader(); }

CResourceManager* LoaderTestApp::StartLoader() {
    // The app keeps ownership of the returned loader. Call StopLoader before starting another,
    // since this pointer is overwritten.
    m_pResourceManager = new CResourceManager(m_pCore, m_pFileAccess, m_pDevice, m_pRenderer, m_pGlobalAccess);
    m_pResourceManager->Start();
    return m_pResourceManager;
}

void LoaderTestApp::StopLoader() {
    delete m_pResourceManager;
    // Clearing the pointer lets a test stop the loader itself and the destructor call StopLoader
    // again, as deleting null does nothing.
    m_pResourceManager = nullptr;
}

bool LoaderTestApp::WaitIdle() {
    // The limit counts polls and not clock time, so a slow machine may wait longer. The loader
    // must have been started, because the pointer is used without a check.
    for (s32 i = 0; i < 5000; ++i) {
        if (m_pResourceManager->IsBusy() == 0) return true;
        Sleep(1);
    }
    return false;
}

void LoaderTestApp::RemoveGameManager() {
    delete m_pGameManager;
    // Both the app's pointer and the registered one are cleared, so neither is left pointing at
    // the deleted manager.
    m_pGameManager = nullptr;
    cGlobalAccess::SetGameManager(nullptr);
}
