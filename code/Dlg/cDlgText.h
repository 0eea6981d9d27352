#pragma once
// The label of the dialogs: one line of cp932 text painted at the widget's position into the
// window's text layer. It paints only when a repaint is due (after SetText, or while the colour
// fade moves): it erases the area the text before the last change covered, taken as 14 pixels
// a byte and 14 high, then writes its text unclipped.
#include "Dlg/cDialogBase.h"

class cDlgText : public cDialogBase {
public:
    enum : s32 { kTextSize = 256 };
    // Pixels a byte, and the height, of the area a text is taken to cover.
    static constexpr s32 kEraseUnit = 14;

    cDlgText(CSceneBase* owner, s32 id);
    ~cDlgText() override;

    s32 Update() override;
    void Draw() override;
    // Cut to 255 bytes at a whole character.
    void SetText(s32 id, const char* text) override;
    const char* GetText(s32 id) override;

    cPointI GetEraseArea() const { return m_EraseArea; }

private:
    char m_szText[kTextSize];
    cPointI m_EraseArea;
};
