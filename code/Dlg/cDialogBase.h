#pragma once
// The base of every dialog widget: the dialog window and all its controls. It keeps the widget
// tree (parent, first child, next sibling, reference count), the open, closed and suspended
// states, the mouse state of the frame with its hit test, a colour fade that follows the
// widget's state, the update and draw walks, finds over the tree, and the whole control API as
// virtual operations whose defaults do nothing or answer a neutral value, so that each widget
// overrides only what it supports. Widgets report upward with OnNotify; the window passes the
// notifications on to its owner scene.
//
// The virtual operations are declared in the order of the toolkit's table (the deleting
// destructor is the fourth); widgets of later kinds rely on that order staying as it is.
#include "Engine/Engine.h"
#include "ValueHelpers.h"

class CSceneBase;
class ImeProc;

// State bits of m_Flags.
enum : u32 {
    kDlgHover = 0x1,             // the mouse is over the widget
    kDlgLeftPressed = 0x4,       // left button pressed this frame over the widget
    kDlgLeftHeld = 0x8,          // left button held after a press over the widget
    kDlgLeftReleased = 0x10,     // left button released this frame, anywhere
    kDlgLeftDouble = 0x20,       // left double click this frame
    kDlgRightPressed = 0x40,
    kDlgRightHeld = 0x80,
    kDlgRightReleased = 0x100,
    kDlgRightDouble = 0x200,
    kDlgMouseTaken = 0x8000,     // window: a control took a mouse event this frame
    kDlgDragging = 0x10000,      // window: being dragged; its widgets fade to half transparency
    kDlgSelected = 0x20000,      // the list row that shows the selection
    kDlgFocused = 0x40000,       // the edit box with the focus
};

// Type codes of m_Type.
enum : s32 {
    kDlgTypeWindow = 0,
    kDlgTypeButton = 1,
    kDlgTypeCheck = 2,
    kDlgTypeList = 3,
    kDlgTypeListRow = 4,
    kDlgTypeListThumb = 5,
    kDlgTypeListTrack = 6,
    kDlgTypeListArrow = 7,
    kDlgTypeText = 8,
    kDlgTypeEdit = 9,
    kDlgTypeImage = 10,
    kDlgTypeChip = 11,
    kDlgTypeScene = 12,
    kDlgTypeGameScene = 13,
    kDlgTypeBar = 14,
    kDlgTypeBarField = 15,
    kDlgTypeBarSeparator = 16,
    kDlgTypeBarImage = 17,
};

// Notification codes.
enum : s32 {
    kDlgCodeClick = 1,           // push button released over it; inside a list: row, arrow, thumb press
    kDlgCodeDoubleClick = 2,     // inside a list: a row double-clicked
    kDlgCodeThumbDrag = 3,       // inside a list: the thumb dragged this frame
    kDlgCodeCheck = 4,           // check button toggled, p1 the new state
    kDlgCodeTrack = 5,           // inside a list: the track pressed or repeating
    kDlgCodeRowClick = 6,        // list: a row clicked, p1 the selection
    kDlgCodeRowDoubleClick = 7,  // list: a row double-clicked, p1 the selection
    kDlgCodeSelection = 8,       // list: p1 new selection, p2 old
    kDlgCodeValue = 10,          // edit box: the value changed
    kDlgCodeEnter = 12,          // input finished with Enter
    kDlgCodeFocus = 13,          // focus taken or released, p1 kDlgFocused
    kDlgCodeRegionStart = 14,    // image: a region started, p1 p2 its x and y
    kDlgCodeLeftPress = 15,      // scene view: left button pressed, p1 p2 the cursor
    kDlgCodeRightPress = 16,     // scene view: right button pressed, p1 p2 the cursor
    kDlgCodeLeftDrag = 17,       // scene view: left drag, p1 p2 the movement; image: region size
    kDlgCodeRightDrag = 18,      // scene view: right drag, p1 p2 the movement
    kDlgCodeWheel = 19,          // scene view: the wheel over it, p1 the wheel value
    kDlgCodeRegionMove = 20,     // image: the region moved, p1 p2 its x and y
    kDlgCodeChipPick = 21,       // image chip: a cell picked, p1 its index
    kDlgCodeBarDrag = 24,        // inside a value bar: its graphic pressed or dragged, p1 the value
    kDlgCodeBarValue = 25,       // value bar: the value changed, p1 the value
    kDlgCodeBarMax = 26,         // value bar: the maximum changed, p1 the maximum
};

// The state colours of m_Color.
enum : s32 {
    kDlgColorNormal = 0,
    kDlgColorHover = 1,
    kDlgColorPressed = 2,
    kDlgColorSelected = 3,
    kDlgColorOn = 4,
    kDlgColorCount = 5,
};

class cDialogBase {
public:
    cDialogBase();
    explicit cDialogBase(CSceneBase* owner);
    cDialogBase(s32 id, CSceneBase* owner);
    cDialogBase(const cDialogBase&) = delete;
    cDialogBase& operator=(const cDialogBase&) = delete;

    // ---- the virtual table, in the toolkit's order ----
    virtual s32 GetReserved();                                                   // 0
    virtual void OnNotify(s32 id, s32 code, s32 p1, s32 p2, f32 f1, f32 f2);     // 1
    virtual void UnregisterControl(cDialogBase* widget);                         // 2
    // Detaches the widget from its parent and releases children still listed.  // 3
    virtual ~cDialogBase();
    virtual void Reset();                                                        // 4
    virtual void DetachFromParent();                                             // 5
    virtual void AddRef();                                                       // 6
    // At 0 references the widget deletes itself.
    virtual void Release();                                                      // 7
    // The list takes over the caller's reference.
    virtual void AddChild(cDialogBase* child, bool ordered);                     // 8
    // Unlinks without releasing; returns the child's successor. Fatal when not listed.
    virtual cDialogBase* DeleteChild(cDialogBase* child);                        // 9
    virtual cDialogBase* GetWindow();                                            // 10
    virtual cDialogBase* GetParent();                                            // 11
    virtual cDialogBase* GetNext();                                              // 12
    virtual cDialogBase* GetChild();                                             // 13
    virtual cDialogBase* FindByTypeAndFlags(s32 type, u32 mask);                 // 14
    virtual cDialogBase* FindById(s32 id);                                       // 15
    virtual cDialogBase* FindByType(s32 type);                                   // 16
    virtual s32 FindIdByFlags(u32 mask);                                         // 17
    virtual cDialogBase* FindParentByType(s32 type);                             // 18
    virtual s32 IsOpen();                                                        // 19
    virtual s32 IsSuspended();                                                   // 20
    virtual void Terminate();                                                    // 21
    virtual void Suspend();                                                      // 22
    virtual void Resume();                                                       // 23
    virtual void Open();                                                         // 24
    virtual void Close();                                                        // 25
    virtual s32 Update();                                                        // 26
    virtual void UpdateMouseState();                                             // 27
    virtual void Draw();                                                         // 28
    virtual void Draw3D(s32 value);                                              // 29
    virtual void SetType(s32 type);                                              // 30
    virtual s32 GetType();                                                       // 31
    virtual void SetStyle(u32 style);                                            // 32
    virtual u32 GetStyle();                                                      // 33
    virtual s32 GetId();                                                         // 34
    virtual CSceneBase* GetOwner();                                              // 35
    virtual void SetNormalColor(cArgbColor color);                               // 36
    virtual void SetHoverColor(cArgbColor color);                                // 37
    virtual void SetPressedColor(cArgbColor color);                              // 38
    virtual cPointF* GetClientOffset();                                          // 39
    // The control API: the first argument selects the target on a window (its table index)
    // and is ignored by a control.
    virtual void SetText(s32 id, const char* text);                              // 40
    virtual const char* GetText(s32 id);                                         // 41
    virtual void SetItemTable(s32 id, const void* table);                        // 42
    virtual void SetItemArray(s32 id, const char (*items)[48]);                  // 43
    virtual void RefreshItems(s32 id);                                           // 44
    virtual void UpdateSelectionMarks(s32 id);                                   // 45
    virtual void SetItemCount(s32 id, s32 count);                                // 46
    virtual void SetRowCount(s32 id, s32 rows);                                  // 47
    virtual void SetSelection(s32 id, s32 index);                                // 48
    virtual s32 GetSelection(s32 id);                                            // 49
    virtual cDialogBase* GetRowButton(s32 id, s32 row);                          // 50
    virtual void SetFlagsDeep(u32 mask, bool on);                                // 51
    virtual ImeProc* GetImeProc();                                               // 52
    virtual void SetRangeF(s32 id, f32 max, f32 min);                            // 53
    virtual void SetRange(s32 id, s32 max, s32 min);                             // 54
    virtual void SetValueF(s32 id, f32 value);                                   // 55
    virtual void SetValue(s32 id, s32 value);                                    // 56
    virtual s32 GetValue(s32 id);                                                // 57
    virtual f32 GetValueF(s32 id);                                               // 58
    virtual cIntValue* GetIntValueRef(s32 id);                                   // 59
    virtual cFloatValue* GetFloatValueRef(s32 id);                               // 60
    virtual void SetBarMax(s32 id, s32 value);                                   // 61
    virtual s32 GetBarMax(s32 id);                                               // 62
    virtual void SetBarValue(s32 id, s32 value);                                 // 63
    virtual s32 GetBarValue(s32 id);                                             // 64
    virtual void SetImage(s32 id, Engine::ITexture* texture, f32 width, f32 height);  // 65
    virtual void SetScale(s32 id, f32 scale);                                    // 66
    virtual void BindRegion(s32 id, s32* x, s32* y, s32* w, s32* h);             // 67
    virtual Engine::ILineDrawer* GetLineDrawer();                                // 68
    virtual s32 GetReservedA();                                                  // 69
    virtual s32 GetReservedB();                                                  // 70
    virtual Engine::ITexture* GetLayerTexture();                                 // 71
    virtual void SetScene(s32 id, CSceneBase* scene);                            // 72
    virtual void SetUseFont(s32 id, bool on);                                    // 73
    virtual void SetCheck(s32 id, bool on);                                      // 74
    virtual bool GetCheck(s32 id);                                               // 75
    // A width or height below 2 becomes 2.
    virtual void SetRect(f32 x, f32 y, f32 w, f32 h);                            // 76
    virtual bool AcceptsMouseAt(f32 x, f32 y);                                   // 77

    // ---- plain operations ----
    cPointF& GetPos() { return m_Pos; }
    cPointF& GetSize() { return m_Size; }
    void SetFlags(u32 mask, bool on);
    u32 GetFlags() const { return m_Flags; }
    void SetOrder(s32 order) { m_Order = order; }
    s32 GetOrder() const { return m_Order; }
    s32 GetRefCount() const { return m_RefCount; }
    const cColorFade& GetFade() const { return m_Fade; }
    cArgbColor GetColor(s32 index) const { return m_Color[index]; }
    bool IsRedrawPending() const { return m_bRedraw != 0; }
    void RequestRedraw() { m_bRedraw = 1; }
    bool IsUsingFont() const { return m_bUseFont != 0; }

    static constexpr f32 kMinSize = 2.0f;

protected:
    // The mouse of the owner scene's engine core; null without an owner or a mouse.
    Engine::IMouseInput* GetMouse();
    // The owner scene's renderer; null without an owner.
    Engine::IRenderer* GetOwnerRenderer();
    // Makes the window's text layer the render target and returns the renderer; null (and no
    // change) when the widget has no owner, no window above it or the window no layer.
    Engine::IRenderer* BeginLayerPaint();
    // A notification on a mouse event: bit kDlgMouseTaken on the receiver, then its OnNotify
    // with this widget's id. Nothing without a receiver.
    void NotifyMouseEvent(cDialogBase* receiver, s32 code, s32 p1, s32 p2);
    // The screen a window stays on: 800 × 600, or 1600 × 900 and 1920 × 1080 in the
    // application's size modes 2 and 3.
    cPointF GetScreenSize();
    // The update walk over the children (step 2 of Update).
    void UpdateChildren();
    bool IsFirstChildSuspended() const { return m_pChild && m_pChild->m_bSuspend; }

    u32 m_Flags;
    s32 m_Type;
    s32 m_Order;
    u32 m_Style;
    u8 m_bOn;
    u8 m_bRedraw;
    u8 m_bUseFont;
    cPointF m_DragOffset;
    cColorFade m_Fade;
    cArgbColor m_Color[kDlgColorCount];
    s32 m_bOpen;
    s32 m_bSuspend;
    s32 m_Id;
    s32 m_RefCount;
    cDialogBase* m_pParent;
    cDialogBase* m_pChild;
    cDialogBase* m_pNext;
    CSceneBase* m_pOwner;
    cPointF m_Pos;
    cPointF m_Size;

private:
    void Init(s32 id, CSceneBase* owner);
    void UpdateButtonBits(s32 state, bool doubleClick, u32 pressed, u32 held, u32 released, u32 doubleBit);
    void FollowStateColor();
    void KeepOnScreen();
    void ReleaseChildren();
};

// An ARGB colour from four bytes (the widgets' default colours).
void MakeDlgColor(cArgbColor& out, u8 red, u8 green, u8 blue, u8 alpha);

// Copies `text` into a field of `size` bytes, zero-filled first: at most size − 1 bytes, cut
// before a double-byte character that would not fit whole. A null text gives an empty field.
void CopyDlgText(char* field, s32 size, const char* text);
