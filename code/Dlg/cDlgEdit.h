#pragma once
// The text field of the dialogs: one line of cp932 text in the window's text layer. A press
// gives it the focus; while focused, the text is edited in the program's one text-entry
// processor, which the box loads with its text and copies back every frame, drawing the
// composition string, the candidate page and a blinking caret. A number box ("PS_VAL") keeps an
// int or, with "PS_FLOAT", a float parsed from its text, reformats the text every frame, steps
// with the wheel, keeps within its limits with "PS_MAX", and reports each change with code 10.
// The value bar uses two number boxes of type 15, which report to the bar.
#include "Dlg/cDialogBase.h"

class ImeProc;

class cDlgEdit : public cDialogBase {
public:
    enum : s32 { kTextSize = 256 };
    // Style bits, named by the layout's style words.
    enum : u32 {
        kStyleValue = 0x1,   // PS_VAL: a number box
        kStyleSpin = 0x2,    // PS_SPIN
        kStyleLength = 0x4,  // PS_LEN
        kStyleMax = 0x8,     // PS_MAX: kept within its limits
        kStyleFloat = 0x10,  // PS_FLOAT: the value is a float
    };
    // The system font's advance: 7 pixels a byte, one less for each double-byte character.
    static constexpr s32 kByteWidth = 7;
    static constexpr s32 kLineHeight = 14;

    cDlgEdit(CSceneBase* owner, s32 id, s32 maxLength, u32 style);
    ~cDlgEdit() override;

    s32 Update() override;
    void Draw() override;
    // Cut to 255 bytes at a whole character; the processor is not told.
    void SetText(s32 id, const char* text) override;
    const char* GetText(s32 id) override;
    // The limits only; the value is not clamped now.
    void SetRangeF(s32 id, f32 max, f32 min) override;
    void SetRange(s32 id, s32 max, s32 min) override;
    void SetValueF(s32 id, f32 value) override;
    void SetValue(s32 id, s32 value) override;
    s32 GetValue(s32 id) override;
    f32 GetValueF(s32 id) override;
    cIntValue* GetIntValueRef(s32 id) override;
    cFloatValue* GetFloatValueRef(s32 id) override;

    // Loads the processor with this box's text, the caret behind it, this box's window its target.
    void BeginEdit();
    // Writes the float value into the text (see the .cpp); `keepDecimal` keeps one decimal place.
    void FormatFloat(bool keepDecimal);

    cPointF GetCaretOffset() const { return m_CaretOffset; }
    s32 GetMaxLength() const { return m_nMaxLength; }
    bool IsNumberBox() const { return (m_Style & kStyleValue) != 0; }
    bool IsFloatBox() const { return (m_Style & kStyleFloat) != 0; }
    // What the box drew outside its rectangle last (composition and candidates), window-local.
    Rect2D<s32> GetOutsideArea() const { return m_OutsideArea; }

private:
    ImeProc* GetProcessor();
    void TakeFocus();
    void FollowProcessor(ImeProc* ime);
    void StepByWheel();
    void ReformatNumber();
    void FillEmptyNumber();
    void ClampValue();
    void WriteInt();
    s32 CaretX(ImeProc* ime) const;
    // Code 10 with the new and old text's values, to the window; what is typed into a focused
    // field of a value bar goes to the bar instead.
    void NotifyValueChange(const char* oldText, bool typed = false);
    void DrawFocused(Engine::IRenderer* renderer, ImeProc* ime, s32 left, s32 compositionWidth);
    Rect2D<s32> ClearOutside(Engine::IRenderer* renderer);
    void RepaintWidgetsUnder(const Rect2D<s32>& area);
    void RepaintUnder(cDialogBase* widget, const Rect2D<s32>& area);

    char m_szText[kTextSize];
    s32 m_nMaxLength;
    cPointF m_CaretOffset;
    cIntValue m_IntValue;
    cFloatValue m_FloatValue;
    Rect2D<s32> m_OutsideArea;
};
