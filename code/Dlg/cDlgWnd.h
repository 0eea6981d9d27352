#pragma once
// The dialog window: the root widget of one dialog. It is built by an owner scene from a layout
// or at a plain size, keeps a table of its controls (entry 0 the close button, entries 1 to 128
// the layout's controls; control id = table index + 1), paints into two layers of its size (the
// background with the caption, and the text layer the controls paint into), can be dragged
// within the screen, hands the whole control API to the control of a table index, and passes
// every notification of its controls to the owner scene. While it lives it is the target of the
// input-method processor.
#include "Dlg/cDialogBase.h"

class cDlgWnd : public cDialogBase {
public:
    enum : s32 {
        kCaptionSize = 48,
        kControlSlots = 129,
    };
    // Window style bits.
    enum : u32 {
        kStyleCloseButton = 0x1,
        kStyleCaption = 0x8,
        kStyleFixed = 0x10,
    };

    // An empty (or null) layout name gives a window of the given size, each at least 32; any other
    // is a layout file of the folder "Dlg", whose size counts instead.
    cDlgWnd(CSceneBase* owner, s32 windowId, u32 style, f32 width, f32 height, const char* layoutFile);
    // Releases both layers; controls still listed are released by the base.
    ~cDlgWnd() override;

    void OnNotify(s32 id, s32 code, s32 p1, s32 p2, f32 f1, f32 f2) override;
    void UnregisterControl(cDialogBase* widget) override;
    s32 Update() override;
    void Draw() override;
    cPointF* GetClientOffset() override;

    void SetText(s32 id, const char* text) override;
    const char* GetText(s32 id) override;
    void SetItemTable(s32 id, const void* table) override;
    void SetItemArray(s32 id, const char (*items)[48]) override;
    void RefreshItems(s32 id) override;
    void UpdateSelectionMarks(s32 id) override;
    void SetItemCount(s32 id, s32 count) override;
    void SetRowCount(s32 id, s32 rows) override;
    void SetSelection(s32 id, s32 index) override;
    s32 GetSelection(s32 id) override;
    cDialogBase* GetRowButton(s32 id, s32 row) override;
    ImeProc* GetImeProc() override;
    void SetRangeF(s32 id, f32 max, f32 min) override;
    void SetRange(s32 id, s32 max, s32 min) override;
    void SetValueF(s32 id, f32 value) override;
    void SetValue(s32 id, s32 value) override;
    s32 GetValue(s32 id) override;
    f32 GetValueF(s32 id) override;
    cIntValue* GetIntValueRef(s32 id) override;
    cFloatValue* GetFloatValueRef(s32 id) override;
    void SetBarMax(s32 id, s32 value) override;
    s32 GetBarMax(s32 id) override;
    void SetBarValue(s32 id, s32 value) override;
    s32 GetBarValue(s32 id) override;
    void SetImage(s32 id, Engine::ITexture* texture, f32 width, f32 height) override;
    void SetScale(s32 id, f32 scale) override;
    void BindRegion(s32 id, s32* x, s32* y, s32* w, s32* h) override;
    Engine::ITexture* GetLayerTexture() override;
    void SetScene(s32 id, CSceneBase* scene) override;
    void SetUseFont(s32 id, bool on) override;
    void SetCheck(s32 id, bool on) override;
    bool GetCheck(s32 id) override;
    bool AcceptsMouseAt(f32 x, f32 y) override;

    // Reads the layout file from the folder "Dlg" (which stays the current folder): caption,
    // size, client offset and the controls of table entries 1 and up, appended in file order. A
    // missing file is one line on the error output and leaves the window empty at 10 × 10; a file
    // the reader refuses (over 8192 bytes, a field or caption too long, a pixel value out of
    // range) stops with the fatal assertion naming it.
    void LoadLayout(const char* fileName, s32 ignored);

    // The caption (cut to 47 bytes at a whole character), and a control put in table entry
    // `index` (1..128) and appended to the child list: what a layout does, also for a caller
    // that builds a window in code.
    void SetCaption(const char* caption);
    void AddControl(s32 index, cDialogBase* control);

    const char* GetCaption() const { return m_Caption; }
    s32 GetWindowId() const { return m_WindowId; }
    u32 GetWndStyle() const { return m_WndStyle; }
    s32 GetHoverId() const { return m_HoverId; }
    Engine::ITexture* GetBackLayer() const { return m_pBackLayer; }
    // The control of a table index; null outside 0..128 or for an empty entry.
    cDialogBase* GetControl(s32 index) const;

private:
    void SetUpInputMethod();
    void ApplyLayout(const struct cDlgLayoutDesc& layout);
    cDialogBase* CreateControl(const struct cDlgControlDesc& desc, s32 id);
    s32 GetEntryTarget();
    void BuildLayers();
    void DrawCaption(Engine::IRenderer* renderer);
    void CreateCloseButton();
    void FollowDrag(Engine::IMouseInput* mouse);
    void DrawLayer(Engine::IRenderer* renderer, Engine::ITexture* layer, cArgbColor tint);

    char m_Caption[kCaptionSize];
    s32 m_WindowId;
    cDialogBase* m_pControl[kControlSlots];
    u32 m_WndStyle;
    Engine::ITexture* m_pBackLayer;
    Engine::ITexture* m_pTextLayer;
    cPointF m_ClientOffset;
    s32 m_HoverId;
    s32 m_BlockedPoint[2];

};
