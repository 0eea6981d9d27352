#pragma once
// The face, voice and text cut-ins of the loaded comic scripts. Every cut-in start command of
// every script gives one item, in script and command order; its file "%03d.fvt" (the id)
// names a face picture, a screen kind, a voice and a text for the comic message window. The
// loader thread builds the list and reads the files after the scripts; the face pictures and
// voices arrive later through the loader.
#include "Engine/Engine.h"
#include "Tween.h"

class cComicLoadSink;
class cMessageWindow;
class cVant_Mgr;

class cFVTItem {
public:
    enum : u32 { kFlagStarted = 0x1, kFlagFinished = 0x2, kFlagStopRequested = 0x4 };

    cFVTItem();
    ~cFVTItem() { Release(); }
    cFVTItem(const cFVTItem&) = delete;
    cFVTItem& operator=(const cFVTItem&) = delete;

    // A negative id is the fatal error "データが異常です".
    void SetId(s32 id);
    // Keeps the text up to its first zero byte, at most `length` bytes, in a terminated copy
    // of length + 1 bytes; a length of 0 or below keeps no text.
    void Setup(s16 face, u8 kind, s16 voice, s16 length, const char* text);
    // Gives back the face picture and the voice and frees the text.
    void Release();

    // Slides and fades the face in by its kind (a kind above 6 neither slides nor fades).
    void Start();
    // Slides (kinds 0, 1, 4) and fades the face out and stops the voice.
    void Stop();
    // Kinds 4 to 6 step one frame at a time whatever the caller's step (they ignore slow
    // motion); a face asked to leave is finished once its fade has ended.
    void Update(f32 dt);
    // The face picture (kinds 1 and 4 shake); nothing without one.
    void Draw(Engine::IRenderer* renderer);

    void SetFlag(u32 bits, bool on) { m_nFlags = on ? (m_nFlags | bits) : (m_nFlags & ~bits); }
    bool TestFlag(u32 bits) const { return (m_nFlags & bits) != 0; }
    s32 GetId() const { return m_nId; }
    s16 GetFaceNo() const { return m_nFace; }
    u8 GetKind() const { return m_nKind; }
    s16 GetVoiceNo() const { return m_nVoice; }
    s16 GetTextLength() const { return m_nTextLength; }
    const char* GetText() const { return m_pText; }
    // Where the loader writes the face picture and the voice.
    Engine::ITexture** GetFaceSlot() { return &m_pFace; }
    Engine::ISoundEffect** GetVoiceSlot() { return &m_pVoice; }
    // The face picture and the voice once the loader has written them; null until then.
    Engine::ITexture* GetFace() const;
    Engine::ISoundEffect* GetVoice() const;
    cTween2& GetPosition() { return m_Position; }
    cTween& GetAlpha() { return m_Alpha; }
    cPointF& GetSize() { return m_Size; }
    cArgbColor& GetColor() { return m_Color; }

private:
    s32 m_nId;
    s16 m_nFace;
    u8 m_nKind;
    s16 m_nVoice;
    Engine::ITexture* m_pFace;
    Engine::ISoundEffect* m_pVoice;
    s16 m_nTextLength;
    char* m_pText;
    u32 m_nFlags;
    // Top-left corner of the face on the screen, its alpha 0..255, its picture size and the
    // colour it is drawn with (alpha following the tween).
    cTween2 m_Position;
    cTween m_Alpha;
    cPointF m_Size;
    cArgbColor m_Color;
};

class cFVT {
public:
    cFVT(cVant_Mgr* owner, cMessageWindow* window);
    ~cFVT() { Release(); }
    cFVT(const cFVT&) = delete;
    cFVT& operator=(const cFVT&) = delete;

    // Before the scripts are read: fatal "既に実体があります" while items are counted.
    void ResetCount();
    void AddCount() { ++m_nCount; }
    s32 GetCount() const { return m_nCount; }
    // Builds one item per counted cut-in with the ids the sink collects (loader thread).
    void Init(cComicLoadSink* sink);
    // Item i and id i; outside 0..count-1 the fatal error "パラメーターが異常です".
    cFVTItem* GetItem(s32 i);
    s32 GetId(s32 i) const;
    // The first item with this id; null when none.
    cFVTItem* FindById(s32 id);

    // Starts the cut-in: its face slides in, its text goes to the message window and its voice
    // plays. A cut-in starts once per load of the scripts.
    void Start(s32 id);
    // True once the started cut-in has finished speaking: its voice has ended and the window
    // has revealed its text.
    bool IsDone(s32 id);
    // Asks the cut-in to leave; the message window stays as it is.
    void Stop(s32 id);
    // Steps and draws the started cut-ins that have not finished.
    void Update(f32 dt);
    void Draw();
    void Release() { Free(); }
    // Releases every item, frees the items and the ids; the count is 0 again.
    void Free();

    cVant_Mgr* GetOwner() const { return m_pOwner; }
    cMessageWindow* GetWindow() const { return m_pWindow; }

private:
    // Started and not finished.
    static bool IsShown(const cFVTItem& item);

    cVant_Mgr* m_pOwner;
    cMessageWindow* m_pWindow;
    s32 m_nCount;
    cFVTItem* m_pItems;
    s32* m_pIds;
};
