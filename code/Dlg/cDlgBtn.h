#pragma once
// The push button and the check button of the dialogs. A button shows only its caption: it
// clears its rectangle in the window's text layer and prints the caption there, so what lies
// beneath shows through. Its state colours drive the colour fade, and a moving fade repaints
// it. A push button reports a click on release (with auto-repeat for the list's arrows and
// track); the list box builds its rows, arrows, track and thumb from push buttons of special
// types, which report to the list. A check button toggles on the press.
#include "Dlg/cDialogBase.h"

class cDlgBtn : public cDialogBase {
public:
    enum : s32 { kCaptionSize = 48 };
    // Frames from a press to the first repeat, and between repeats.
    static constexpr f32 kRepeatDelay = 30.0f;
    static constexpr f32 kRepeatInterval = 2.0f;

    cDlgBtn(CSceneBase* owner, s32 id);
    ~cDlgBtn() override;

    s32 Update() override;
    void Draw() override;
    // Cut to 47 bytes at a whole character; repainted at the next draw.
    void SetText(s32 id, const char* text) override;
    const char* GetText(s32 id) override;

    bool IsDragging() const { return m_bDragging != 0; }

protected:
    // The nearest list box above, the receiver of the list parts' notifications.
    cDialogBase* GetList() { return FindParentByType(kDlgTypeList); }

private:
    void UpdateThumb();
    void UpdatePushed();

    char m_Caption[kCaptionSize];
    u32 m_bDragging;
    f32 m_fRepeatTimer;
};

class cDlgChkBtn : public cDlgBtn {
public:
    cDlgChkBtn(CSceneBase* owner, s32 id);
    ~cDlgChkBtn() override;

    s32 Update() override;
    void Draw() override;
    // Stores the check state; the on colour's fade repaints the caption.
    void SetCheck(s32 id, bool on) override;
    bool GetCheck(s32 id) override;
};
