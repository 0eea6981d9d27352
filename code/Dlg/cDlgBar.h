#pragma once
// The value bar of the dialogs: a value and its maximum, typed, spun or dragged. Two number boxes
// and a "/" show "value / maximum"; under them a bar graphic marks value ÷ maximum, and a click
// or drag on it sets the value from the cursor. The bar tells its window of every change of the
// shown value (code 25) and of the maximum (code 26).
//
// The parts live in the bar's child list, which releases them; the bar keeps a reference of its
// own to each, so a part that leaves the list never leaves a dangling pointer here.
#include "Dlg/cDialogBase.h"

class cDlgEdit;
class cDlgText;

class cDlgBarImg : public cDialogBase {
public:
    cDlgBarImg(CSceneBase* owner, s32 id);
    ~cDlgBarImg() override;

    s32 Update() override;
    // Paints into the window's text layer when due: its rectangle cleared, a light band, the
    // middle line and the marker.
    void Draw() override;

    void SetValue(f32 value) { m_fValue = value; }
    void SetMax(f32 max) { m_fMax = max; }
    f32 GetValue() const { return m_fValue; }
    f32 GetMax() const { return m_fMax; }

private:
    f32 m_fValue;
    f32 m_fMax;
};

class cDlgBar : public cDialogBase {
public:
    // Part ids, local to the bar.
    enum : s32 {
        kValueId = 0,
        kMaxId = 1,
        kSeparatorId = 2,
        kGraphicId = 3,
    };

    cDlgBar(CSceneBase* owner, s32 id, f32 x, f32 y, f32 width, f32 height);
    ~cDlgBar() override;

    void OnNotify(s32 id, s32 code, s32 p1, s32 p2, f32 f1, f32 f2) override;
    s32 Update() override;
    void Draw() override;
    // Through the fields, which tell the window of their new text; the bar then follows the
    // value its field holds (its limits, the graphic, codes 25 and 26).
    void SetBarMax(s32 id, s32 value) override;
    s32 GetBarMax(s32 id) override;
    void SetBarValue(s32 id, s32 value) override;
    s32 GetBarValue(s32 id) override;

    cDlgEdit* GetValueField() const { return m_pValue; }
    cDlgEdit* GetMaxField() const { return m_pMax; }
    cDlgText* GetSeparator() const { return m_pSeparator; }
    cDlgBarImg* GetGraphic() const { return m_pGraphic; }

private:
    void OnValue(s32 value);
    void OnMax(s32 max);
    void Report(s32 code, s32 value);

    cDlgEdit* m_pValue;
    cDlgText* m_pSeparator;
    cDlgEdit* m_pMax;
    cDlgBarImg* m_pGraphic;
    // What the window was last told: a report goes out only when these change.
    s32 m_nShownValue;
    s32 m_nShownMax;
};
