#pragma once
// The battle's on-screen windows: the status window (each member's train hit points), the
// command window (attack, defend, item, flee), the weapon window under it and two one-line
// preview windows. Each renders its content into a texture of its own size only when the
// content changes, and every frame draws a translucent panel and that texture, scaled about
// the window's centre by a five-frame open/close animation.
#include "Engine/Engine.h"
#include "Tween.h"

class cRpgMgr;
class cVant_Mgr;

class cRpgBtlWndBase {
public:
    enum : u32 { kFlagVisible = 0x1, kFlag2 = 0x2, kFlag4 = 0x4 };
    enum : s32 { kOpenFrames = 5 };

    cRpgBtlWndBase(cVant_Mgr* gameManager, cRpgMgr* battleManager);
    // Not virtual: every window is deleted through its own class.
    ~cRpgBtlWndBase();
    cRpgBtlWndBase(const cRpgBtlWndBase&) = delete;
    cRpgBtlWndBase& operator=(const cRpgBtlWndBase&) = delete;

    virtual void Create(s32 x, s32 y, s32 width, s32 height);
    virtual void Release();
    virtual void Update(f32 dt);
    virtual void Draw();
    virtual bool TestFlag(u32 mask) { return (m_nFlags & mask) != 0; }
    virtual void SetFlag(u32 mask, bool on) { m_nFlags = on ? (m_nFlags | mask) : (m_nFlags & ~mask); }
    virtual void Open(bool open);
    virtual bool IsClosed() { return !TestFlag(kFlagVisible); }

    // Open, or opening: a window that is closing takes no input.
    bool IsOpening() const { return (m_nFlags & kFlagVisible) != 0 && m_OpenTween.GetTarget() == 1.0f; }
    bool IsOpenDone() const { return m_OpenTween.IsDone(); }
    f32 GetOpenValue() const { return m_OpenTween.GetValue(); }
    const Rect2D<s32>& GetRect() const { return m_Rect; }
    Engine::ITexture* GetTexture() { return m_pTexture; }

protected:
    Engine::IRenderer* Renderer();
    u32 PushedButtons();
    // Starts a redraw into the window's texture with `font`: target set, cleared, text block begun.
    void BeginRedraw(Engine::IBitmapFont* font);
    // Ends and renders the text block and puts the screen back as the target.
    void EndRedraw(Engine::IBitmapFont* font);

    cVant_Mgr* m_pGameMgr;
    cRpgMgr* m_pBtlMgr;
    Engine::ITexture* m_pTexture;
    u32 m_nFlags;
    Rect2D<s32> m_Rect;
    cTween m_OpenTween;
};

// The hit points of each member's train, with a gauge and the animated value.
class cRpgBtlStateWnd final : public cRpgBtlWndBase {
public:
    using cRpgBtlWndBase::cRpgBtlWndBase;
    ~cRpgBtlStateWnd() { Release(); }

    void Create(s32 x, s32 y, s32 width, s32 height) override;
    void Release() override { cRpgBtlWndBase::Release(); }
    void Update(f32 dt) override;
    void Draw() override { cRpgBtlWndBase::Draw(); }
    void Redraw();

    // The gauge colour for a fill ratio.
    static cArgbColor GaugeColor(f32 ratio);
};

// The weapons of the current member's train, one row per equipped slot.
class cRpgBtlWeponWnd final : public cRpgBtlWndBase {
public:
    using cRpgBtlWndBase::cRpgBtlWndBase;
    ~cRpgBtlWeponWnd() { Release(); }

    void Create(s32 x, s32 y, s32 width, s32 height) override;
    void Release() override { cRpgBtlWndBase::Release(); }
    void Update(f32 dt) override;
    void Draw() override { cRpgBtlWndBase::Draw(); }
    void Open(bool open) override;

    void SetRowCount(s32 rows) { m_nRowCount = rows; }
    s32 GetChosenSlot() const { return m_nChosenSlot; }
    void SetChosenSlot(s32 slot) { m_nChosenSlot = slot; }
    void ResetSelection() {
        m_nCursor = 0;
        m_nChosenSlot = -1;
    }
    s32 GetCursor() const { return m_nCursor; }

private:
    void Input();
    void Redraw();

    s32 m_nCursor = 0;
    s32 m_nRowCount = 0;
    s32 m_nChosenSlot = -1;
};

// One centred line: the chosen weapon or a note, or the target enemy.
class cRpgBtlPreViewWnd final : public cRpgBtlWndBase {
public:
    enum : s32 { kTextSize = 48 };

    cRpgBtlPreViewWnd(cVant_Mgr* gameManager, cRpgMgr* battleManager);
    ~cRpgBtlPreViewWnd() { Release(); }

    void Create(s32 x, s32 y, s32 width, s32 height) override;
    void Release() override { cRpgBtlWndBase::Release(); }
    void Update(f32 dt) override { cRpgBtlWndBase::Update(dt); }
    void Draw() override { cRpgBtlWndBase::Draw(); }
    void Open(bool open) override { cRpgBtlWndBase::Open(open); }
    void SetText(const char* text);
    const char* GetText() const { return m_szText; }

private:
    void Redraw();

    char m_szText[kTextSize];
};

// The four commands; owns the weapon window and the two previews.
class cRpgBtlCmdWnd final : public cRpgBtlWndBase {
public:
    enum : u32 { kFlagConfirm = kFlag2, kFlagNote = kFlag4 };
    enum : s32 { kCursorAttack = 1, kCursorDefend = 2, kCursorItem = 3, kCursorFlee = 4 };

    using cRpgBtlWndBase::cRpgBtlWndBase;
    ~cRpgBtlCmdWnd() { Release(); }

    void Create(s32 x, s32 y, s32 width, s32 height) override;
    void Release() override;
    void Update(f32 dt) override;
    void Draw() override;
    void Open(bool open) override;

    void ResetTarget() { m_nTarget = 0; }
    s32 GetTarget() const { return m_nTarget; }
    s32 GetCursor() const { return m_nCursor; }
    cRpgBtlWeponWnd* GetWeaponWnd() { return m_pWeaponWnd; }
    cRpgBtlPreViewWnd* GetItemPreview() { return m_pItemPreview; }
    cRpgBtlPreViewWnd* GetTargetPreview() { return m_pTargetPreview; }

private:
    void Input();
    void InputConfirm(u32 pushed);
    void InputNote(u32 pushed);
    void InputCommand(u32 pushed);
    void Redraw();

    s32 m_nCursor = 0;
    s32 m_nTarget = 0;
    cRpgBtlWeponWnd* m_pWeaponWnd = nullptr;
    cRpgBtlPreViewWnd* m_pItemPreview = nullptr;
    cRpgBtlPreViewWnd* m_pTargetPreview = nullptr;
};
