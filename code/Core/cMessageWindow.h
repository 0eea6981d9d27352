#pragma once
// A text box that reveals its text one character after another, scrolls up a line when the
// next character would not fit, and obeys the tags in the text: "<BR>" line break, "<PAGE>"
// new page, "<WAIT" and three digits a pause of that many frames, and the colour tags that the
// font reads ("<FC#rrrgggbbb?" ... "</FC>"). The owner hands it texts with SetText, calls
// Update once per frame and draws it in its 2D pass; IsIdle tells when the whole text is shown.
#include "Engine/Engine.h"
#include "Tween.h"

class cFontColorTag;

class cMessageWindow {
public:
    enum : s32 { kTextSize = 2048, kScrollFrames = 5 };

    cMessageWindow(Engine::IBitmapFont* font, Engine::IRenderer* renderer, s8 lineCount, Rect2D<f32> box,
                   Engine::ITexture* renderTarget, cPointF textOffset);
    ~cMessageWindow();
    cMessageWindow(const cMessageWindow&) = delete;
    cMessageWindow& operator=(const cMessageWindow&) = delete;

    // The windows of the game: the top menu's item description (line height 28), the story
    // texts of the comic scripts, and the battle messages (the battle sets its line height).
    static cMessageWindow* CreateMenuWindow(Engine::IBitmapFont* font, Engine::IRenderer* renderer);
    static cMessageWindow* CreateComicWindow(Engine::IBitmapFont* font, Engine::IRenderer* renderer);
    static cMessageWindow* CreateBattleWindow(Engine::IBitmapFont* font, Engine::IRenderer* renderer);

    // Starts over with this text (at most 2047 characters are kept) and opens the window.
    void SetText(const char* text);
    // 0 closes the window.
    void SetActive(s32 active) { m_bActive = active; }
    cMessageWindow* SetLineHeight(s32 height);
    // One frame of revealing; 1 while the whole text is shown and no tag is pending.
    s32 Update();
    // False while a wait runs; then whether the current segment's tag has been taken.
    bool IsIdle() const;
    void Draw();
    void DrawFrame();
    void DrawText();
    void RevealAll();

    bool IsActive() const { return m_bActive != 0; }
    const char* GetDisplayText() const { return m_szDisplay; }
    s32 GetRevealed() const { return m_nRevealed; }
    f32 GetScroll() const { return m_ScrollOffset.y; }
    const Rect2D<f32>& GetBox() const { return m_Box; }
    cPointF GetTextOffset() const { return m_TextOffset; }

private:
    void Reset();
    void NextSegment();
    void TakeTag();
    void ScrollLines(s32 lines);

    Engine::IBitmapFont* m_pFont;
    Engine::IRenderer* m_pRenderer;
    cFontColorTag* m_pTagHandler;
    s32 m_bSegmentShown;
    s32 m_bActive;
    cArgbColor m_FrameColor;
    s32 m_nFontSize;
    s32 m_nRevealInterval;
    s8 m_nLineCount;
    cPointF m_TextOffset;
    Rect2D<f32> m_Box;
    Engine::ITexture* m_pRenderTarget;
    char m_szDisplay[kTextSize];
    char m_szSource[kTextSize];
    s32 m_nSourcePos;
    u8 m_bTagTaken;
    s32 m_nTagCode;
    s32 m_nTagValue;
    s32 m_nLineHeight;
    s32 m_nRevealed;
    s32 m_nWait;
    cTween m_Scroll;
    cPointF m_ScrollOffset;
};
