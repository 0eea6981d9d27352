/*
 * Splits a text into segments at its tags and shows each one character by character in a
 * scrolling, clipped box. SetText stores the source and parses the first segment; Update then
 * grows the revealed count, starts scrolls and acts on the segment's closing tag. Drawing is part
 * of the control flow: DrawText learns from the font that the segment is fully shown and sets the
 * flag that lets Update go on to the tag. Both must therefore run each frame, or a text that is
 * not empty stops at its first segment.
 */
#include "Core/cMessageWindow.h"

#include <cstring>
#include <new>

#include "Core/Assert.h"
#include "Core/cFontColorTag.h"

namespace {

constexpr s32 kDefaultFontSize = 28;
constexpr s32 kLineSpacing = 4;
constexpr s8 kWindowLines = 3;
const cArgbColor kTextColor(255, 255, 255, 255);
const cArgbColor kClear(0, 0, 0, 0);

}  // namespace

cMessageWindow::cMessageWindow(Engine::IBitmapFont* font, Engine::IRenderer* renderer, s8 lineCount,
                               Rect2D<f32> box, Engine::ITexture* renderTarget, cPointF textOffset)
    : m_pFont(font),
      m_pRenderer(renderer),
      m_pTagHandler(nullptr),
      m_bSegmentShown(0),
      m_bActive(0),
      m_FrameColor(0, 192, 255, 128),
      m_nFontSize(kDefaultFontSize),
      m_nRevealInterval(1),
      m_nLineCount(lineCount),
      m_TextOffset(textOffset),
      m_Box(box),
      m_pRenderTarget(renderTarget),
      m_szDisplay{},
      m_szSource{},
      m_nSourcePos(0),
      m_bTagTaken(0),
      m_nTagCode(cFontColorTag::kTagNone),
      m_nTagValue(0),
      m_nLineHeight(0),
      m_nRevealed(0),
      m_nWait(0),
      m_Scroll(),
      m_ScrollOffset(0.0f, 0.0f) {
    // Reset uses the renderer when there is a render target, so both must be valid at
    // construction.
    Reset();
    m_nFontSize = m_pFont->GetSize();
    m_pTagHandler = new (std::nothrow) cFontColorTag(m_pFont);
    VANT_ASSERT(m_pTagHandler != nullptr, "構築失敗");
    m_nLineHeight = m_nFontSize + kLineSpacing;
}

// The font, the renderer and the render target are borrowed and must outlive the window.
cMessageWindow::~cMessageWindow() { delete m_pTagHandler; }

// The caller owns the returned window and deletes it. SetLineHeight replaces the constructor's
// font size plus 4, so three lines take 84 of the box's height of 115.
cMessageWindow* cMessageWindow::CreateMenuWindow(Engine::IBitmapFont* font, Engine::IRenderer* renderer) {
    auto* window = new cMessageWindow(font, renderer, kWindowLines, Rect2D<f32>(190.0f, 360.0f, 590.0f, 115.0f),
                                      nullptr, cPointF(10.0f, 10.0f));
    return window->SetLineHeight(28);
}

cMessageWindow* cMessageWindow::CreateComicWindow(Engine::IBitmapFont* font, Engine::IRenderer* renderer) {
    return new cMessageWindow(font, renderer, kWindowLines, Rect2D<f32>(10.0f, 381.0f, 590.0f, 94.0f), nullptr,
                              cPointF(5.0f, 5.0f));
}

cMessageWindow* cMessageWindow::CreateBattleWindow(Engine::IBitmapFont* font, Engine::IRenderer* renderer) {
    return new cMessageWindow(font, renderer, kWindowLines, Rect2D<f32>(10.0f, 550.0f, 800.0f, 160.0f), nullptr,
                              cPointF(5.0f, 5.0f));
}

// Leaves the active flag and the tag state alone; SetText sets both right after.
void cMessageWindow::Reset() {
    m_bSegmentShown = 0;
    m_nRevealed = 0;
    m_nWait = 0;
    m_Scroll.Reset();
    m_ScrollOffset = cPointF(0.0f, m_Scroll.GetValue());
    m_nSourcePos = 0;
    std::memset(m_szDisplay, 0, sizeof m_szDisplay);
    std::memset(m_szSource, 0, sizeof m_szSource);
    if (m_pRenderTarget) {
        m_pRenderer->SetRenderTarget(m_pRenderTarget);
        m_pRenderer->Clear(kClear);
        m_pRenderer->ResetRenderTarget();
    }
}

// The text must not be this window's own GetDisplayText, as Reset blanks that buffer before the
// copy. Null leaves the source empty. The count starts at 1, so the first character shows at the
// first draw.
void cMessageWindow::SetText(const char* text) {
    Reset();
    m_bActive = 1;
    m_nRevealed = 1;
    if (text) {
        std::strncpy(m_szSource, text, kTextSize - 1);
        m_szSource[kTextSize - 1] = '\0';
    }
    NextSegment();
}

cMessageWindow* cMessageWindow::SetLineHeight(s32 height) {
    m_nLineHeight = height;
    return this;
}

// The revealed count is not reset here but carries over from segment to segment. Clearing the
// taken mark lets the new tag load its own wait.
void cMessageWindow::NextSegment() {
    s32 code = cFontColorTag::kTagNone;
    s32 value = 0;
    m_nSourcePos = m_pTagHandler->ParseSegment(m_szSource, m_szDisplay, m_nSourcePos, &code, &value);
    m_bTagTaken = 0;
    m_nTagCode = code;
    m_nTagValue = value;
}

// Update comes here again on each frame of a wait; without the mark the count would be reloaded
// every time and never run out.
void cMessageWindow::TakeTag() {
    if (m_bTagTaken) return;
    m_bTagTaken = 1;
    if (m_nTagCode == cFontColorTag::kTagWait) m_nWait = m_nTagValue;
}

// The distance is relative and negative, which moves the text up: two lines of 32 change the
// offset by -64.
void cMessageWindow::ScrollLines(s32 lines) {
    m_Scroll.StartBy(kEaseQuadInOut, -f32(m_nLineHeight * lines), f32(kScrollFrames));
}

s32 cMessageWindow::Update() {
    if (!m_bActive) return 0;
    m_Scroll.Update(1.0f);
    m_ScrollOffset.y = m_Scroll.GetValue();

    // Nothing to reveal yet (an empty text, or a text that opens with a wait): the font is
    // never asked to draw it, so the segment counts as shown here.
    if (m_szDisplay[0] == '\0') m_bSegmentShown = 1;

    if (m_bSegmentShown) {
        TakeTag();
        switch (m_nTagCode) {
            case cFontColorTag::kTagBreak:
                m_bSegmentShown = 0;
                NextSegment();
                return 0;
            // The shown flag is cleared and has to be set again by the next DrawText or the
            // empty-text check. With a value of 3 and the flag set again each frame, the first
            // call leaves 2, the second 1, and the third moves on to the next segment.
            case cFontColorTag::kTagWait:
                m_bSegmentShown = 0;
                if (m_nWait < 2) {
                    NextSegment();
                } else {
                    --m_nWait;
                }
                return 0;
            case cFontColorTag::kTagPage:
                m_bSegmentShown = 0;
                ScrollLines(m_nLineCount - 1);
                NextSegment();
                return 0;
            default:
                break;
        }
    }
    // Also paces the reveal: an interval of 1 makes every second call show a character.
    if (m_nWait > 0) {
        --m_nWait;
        return 0;
    }
    // Measuring during a scroll would still find the text too tall and start another one.
    if (!m_Scroll.IsDone()) return 0;

    f32 size[2] = {0.0f, 0.0f};
    // Asks about one character more than is shown, so the scroll happens before that character
    // appears and not after it.
    m_pFont->MeasureTextRange(size, m_szDisplay, m_ScrollOffset.x, m_ScrollOffset.y, m_nRevealed + 1);
    if (size[1] < f32(m_nLineCount * m_nLineHeight)) {
        if (!m_bSegmentShown) {
            ++m_nRevealed;
            m_nWait = m_nRevealInterval;
        }
        return m_bSegmentShown;
    }
    ScrollLines(1);
    return 0;
}

// The mark stays set once a segment without a break, page or wait tag is shown; moving on from
// those tags clears it again.
bool cMessageWindow::IsIdle() const {
    if (m_nWait > 0) return false;
    return m_bTagTaken != 0;
}

void cMessageWindow::Draw() {
    if (m_szDisplay[0] == '\0' || !m_bActive) return;
    DrawFrame();
    DrawText();
    if (m_pRenderTarget) {
        const cPointI size = m_pRenderTarget->GetSize();
        m_pRenderer->DrawSprite(m_Box, kTextColor, Rect2D<f32>(0.0f, 0.0f, f32(size.x), f32(size.y)),
                                m_pRenderTarget, 0, cPointF(0.0f, 0.0f));
    }
}

void cMessageWindow::DrawFrame() {
    if (m_szDisplay[0] == '\0' || !m_bActive) return;
    m_pRenderer->FillRect(m_Box, m_FrameColor);
}

void cMessageWindow::DrawText() {
    if (m_szDisplay[0] == '\0' || !m_bActive) return;
    if (m_pRenderTarget) {
        if (m_bSegmentShown) return;  // the target keeps its picture
        m_pRenderer->SetRenderTarget(m_pRenderTarget);
        m_pRenderer->Clear(kClear);
    }
    // After one scroll the menu window's text starts at 360 + 10 - 28 = 342, above the box top of
    // 360, and the clip hides the line that left.
    const Rect2D<s32> clip(m_Box);
    m_pRenderer->SetClipRect(&clip);
    m_pFont->Begin(0);
    const f32 x = m_Box.x + m_TextOffset.x + m_ScrollOffset.x;
    const f32 y = m_Box.y + m_TextOffset.y + m_ScrollOffset.y;
    if (m_pFont->DrawText(m_szDisplay, x, y, kTextColor, m_nRevealed) != 0) m_bSegmentShown = 1;
    m_pFont->End();
    m_pFont->Render();
    // Clip and target are undone after Render, so that later drawing is not confined to this box.
    m_pRenderer->SetClipRect(nullptr);
    if (m_pRenderTarget) m_pRenderer->ResetRenderTarget();
}

// Counts bytes of the current segment's display text, which is at least its number of characters.
// Tags and a running wait still take their course in Update.
void cMessageWindow::RevealAll() { m_nRevealed = s32(std::strlen(m_szDisplay)); }
