#pragma once
// The speed meter panel of one race screen: the meter face with its needle (bottom right), the
// notch panel with the power and brake gauges and a scrolling notch label, one lamp per car
// showing how the car fares, and the tilt icon (top left). It reads the screen's train every
// frame and changes nothing in the race.
#include "Engine/Engine.h"
#include "Tween.h"

class CResourceManager;
class cVant_Mgr;
class cFormationInfo;
class cTrainState;
class cCarState;

class cSpeedMeter {
public:
    enum : s32 {
        kShownNotchNone = -100,  // no label scroll yet: the first update starts one
        kLabelHeight = 23,       // one notch label every 23 rows of the notch picture
        kLabelNeutral = 298,     // the row of the neutral label ("N")
        kGaugeStep = 15,         // rows of one notch in the power and brake gauges
        kEmergencyGauge = 78,    // the brake gauge at the emergency notch: the whole fill
        kEmergencyNotch = 5,
        kLampWidth = 49,
        kLampHeight = 33,
        kLampColumns = 4,
    };
    // Bits of a car's flag word that light its lamp red (crashed or derailed) or amber (drifting).
    enum : u32 { kLampCrashBits = 0x40340000u, kLampDriftBits = 0x6000u, kLampStraddleBits = 0x8u };

    // The formation is read once here (5 power notches: the five-notch panel face, else the
    // four-notch one); the offsets place the panel (the race scene passes -640 and -360) and the
    // scale is 1 / the screen count.
    cSpeedMeter(Engine::IRenderer* renderer, CResourceManager* loader, cVant_Mgr* owner, cFormationInfo* formation,
                cTrainState* trainState, f32 xOffset, f32 yOffset, f32 scale);
    ~cSpeedMeter();
    cSpeedMeter(const cSpeedMeter&) = delete;
    cSpeedMeter& operator=(const cSpeedMeter&) = delete;

    // Asks the loader for the meter face, the needle and the notch sheet ("Vant/Img").
    void Create(Engine::IFileAccess* fileAccess);
    // Releases the pictures that have arrived.
    void Release();
    // Nothing until the loader has been seen idle; then follows the train's notch with the label.
    void Update(f32 dt);
    // Nothing before the meter has started; the needle closes a tenth of its gap per drawn frame.
    void Draw(s32 screen);

    // The needle's angle for a shown speed (internal units): 0 km/h points at -22937, 160 km/h
    // at +29491 (65536 a turn, clockwise from up), with no stop beyond.
    static s32 NeedleAngle(f32 shownSpeed);

    bool IsStarted() const { return m_bStarted != 0; }
    f32 GetShownSpeed() const { return m_fShownSpeed; }
    s32 GetShownNotch() const { return m_nShownNotch; }
    const cTween& GetNotchScroll() const { return m_NotchScroll; }
    const Rect2D<f32>& GetPanelRect() const { return m_PanelRect; }

private:
    void DrawMeterFace(Engine::ITexture* face, f32 oy, f32 extra);
    void DrawNeedle(Engine::ITexture* face, Engine::ITexture* needle, f32 oy, f32 extra);
    void DrawNotchPanel(Engine::ITexture* sheet, f32 bx, f32 by);
    void DrawCarLamps(Engine::ITexture* sheet, s32 screen);
    void DrawTiltIcon(Engine::ITexture* sheet, s32 screen);
    cArgbColor LampColor(const cCarState* car, f32* shakeX, f32* shakeY) const;

    Engine::IRenderer* m_pRenderer;
    CResourceManager* m_pLoader;
    cVant_Mgr* m_pOwner;
    cFormationInfo* m_pFormation;
    cTrainState* m_pTrainState;
    Engine::ITexture* m_pMeterTexture;
    Engine::ITexture* m_pNeedleTexture;
    Engine::ITexture* m_pNotchTexture;
    f32 m_fShownSpeed;
    s32 m_nShownNotch;
    u8 m_bStarted;
    f32 m_fXOffset;
    f32 m_fYOffset;
    f32 m_fScale;
    cTween m_NotchScroll;
    Rect2D<f32> m_PanelRect;
};
