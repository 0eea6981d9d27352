#include "vant/cSpeedMeter.h"

#include "Core/CResourceManager.h"
#include "Core/cResRequest.h"
#include "GlobalAccess.h"
#include "vant/TrainState.h"
#include "vant/Vant_Struct.h"

namespace {

constexpr f32 kMeterScreenWidth = 1280.0f;
constexpr f32 kBandHeight = 360.0f;  // a screen's band: the lower screen of two starts here
constexpr f32 kFaceMargin = 10.0f;   // the face's right edge stays this far from the screen's
constexpr f32 kFaceTop = 310.0f;
constexpr f32 kNeedleFoot = 312.0f;
constexpr f32 kNeedlePivot = 35.0f;  // below the needle's middle: its pivot, 2 rows above its foot
constexpr f32 kNeedleSmoothing = 0.1f;
constexpr s32 kNeedleAtZero = -22937;
constexpr f32 kPanelMargin = 5.0f;
constexpr f32 kLampLeft = 175.0f;
constexpr f32 kTiltFactor = 10000.0f;
constexpr f32 kScrollTime = 10.0f;

// Regions of the notch sheet.
const Rect2D<f32> kFivePanel(0.0f, 0.0f, 166.0f, 181.0f);
const Rect2D<f32> kFourPanel(166.0f, 0.0f, 166.0f, 181.0f);
constexpr f32 kPowerFillX = 164.0f;
constexpr f32 kPowerFillBottom = 258.0f;
constexpr f32 kBrakeFillX = 84.0f;
constexpr f32 kBrakeFillTop = 183.0f;
constexpr f32 kFillWidth = 79.0f;
constexpr f32 kLabelWidth = 82.0f;
constexpr f32 kLampX = 83.0f;
constexpr f32 kLampY = 375.0f;
const Rect2D<f32> kTiltIcon(82.0f, 263.0f, 73.0f, 73.0f);

const cArgbColor kMeterWhite(255, 255, 255, 255);
const cPointF kNoCentre(0.0f, 0.0f);

}  // namespace

cSpeedMeter::cSpeedMeter(Engine::IRenderer* renderer, CResourceManager* loader, cVant_Mgr* owner,
                         cFormationInfo* formation, cTrainState* trainState, f32 xOffset, f32 yOffset, f32 scale)
    : m_pRenderer(renderer), m_pLoader(loader), m_pOwner(owner), m_pFormation(formation), m_pTrainState(trainState),
      m_pMeterTexture(nullptr), m_pNeedleTexture(nullptr), m_pNotchTexture(nullptr), m_fShownSpeed(0.0f),
      m_nShownNotch(kShownNotchNone), m_bStarted(0), m_fXOffset(xOffset), m_fYOffset(yOffset), m_fScale(scale) {
    m_NotchScroll.Reset();
    m_PanelRect = m_pFormation->m_NotchCount == 5 ? kFivePanel : kFourPanel;
}

cSpeedMeter::~cSpeedMeter() { Release(); }

void cSpeedMeter::Create(Engine::IFileAccess*) {
    const cRenderParam param;  // mode 1, colour 0: plain 2D pictures
    m_pLoader->Push(new cResRequest("Vant/Img", "speed_m.tga", param, &m_pMeterTexture));
    m_pLoader->Push(new cResRequest("Vant/Img", "hari.tga", param, &m_pNeedleTexture));
    m_pLoader->Push(new cResRequest("Vant/Img", "notch.tga", param, &m_pNotchTexture));
}

void cSpeedMeter::Release() {
    for (Engine::ITexture** slot : {&m_pMeterTexture, &m_pNeedleTexture, &m_pNotchTexture}) {
        if (Engine::ITexture* texture = cResRequest::Loaded(*slot)) {
            texture->Release();
            *slot = nullptr;
        }
    }
}

void cSpeedMeter::Update(f32 dt) {
    if (!m_bStarted) {
        if (m_pLoader->IsBusy()) return;
        m_bStarted = 1;
        m_fShownSpeed = 0.0f;
    }
    const s32 notch = s32(m_pTrainState->m_BrakeNotch) - s32(m_pTrainState->m_Notch);
    if (notch != m_nShownNotch) {
        m_nShownNotch = notch;
        m_NotchScroll.Start(kEaseQuadOut, f32(notch) * f32(kLabelHeight) + f32(kLabelNeutral), kScrollTime);
    }
    m_NotchScroll.Update(dt);
}

// km/h = speed × 60 / 1.11; 160 km/h turns the needle 0.8 of a full turn.
s32 cSpeedMeter::NeedleAngle(f32 shownSpeed) {
    const f32 kmh = shownSpeed * 60.0f / 1.11f;
    return s32(kmh / 160.0f * 0.8f * 65536.0f) + kNeedleAtZero;
}

// Every picture has arrived once the meter has started: the loader was idle after the requests.
void cSpeedMeter::Draw(s32 screen) {
    if (!m_bStarted) return;
    const f32 target =
        m_pTrainState->m_Speed * m_pTrainState->m_SpeedFactor * m_pTrainState->GetCarState(0)->GetFactor();
    m_fShownSpeed = m_fShownSpeed - (m_fShownSpeed - target) * kNeedleSmoothing;

    const f32 ox = 640.0f + m_fXOffset;
    const f32 oy = f32(screen) * kBandHeight + kBandHeight + m_fYOffset;
    Engine::ITexture* face = cResRequest::Loaded(m_pMeterTexture);
    Engine::ITexture* needle = cResRequest::Loaded(m_pNeedleTexture);
    Engine::ITexture* sheet = cResRequest::Loaded(m_pNotchTexture);
    // At half size the face moves right by its lost width, so its right edge keeps its margin.
    const f32 extra = face && m_fScale < 1.0f ? f32(face->GetImageSize().x) * m_fScale : 0.0f;

    m_pRenderer->SetBlendMode(1);
    if (face) DrawMeterFace(face, oy, extra);
    if (face && needle) DrawNeedle(face, needle, oy, extra);
    if (sheet) {
        DrawNotchPanel(sheet, ox + kPanelMargin, oy + kPanelMargin);
        DrawCarLamps(sheet, screen);
        DrawTiltIcon(sheet, screen);
    }
}

void cSpeedMeter::DrawMeterFace(Engine::ITexture* face, f32 oy, f32 extra) {
    const cPointI size = face->GetImageSize();
    const f32 w = f32(size.x), h = f32(size.y);
    const Rect2D<f32> dst(kMeterScreenWidth - w - kFaceMargin + extra, oy + kFaceTop * m_fScale, w * m_fScale, h * m_fScale);
    m_pRenderer->DrawSprite(dst, kMeterWhite, Rect2D<f32>(0.0f, 0.0f, w, h), face, 0, kNoCentre);
}

// The needle stands on the face's middle and turns about its pivot.
void cSpeedMeter::DrawNeedle(Engine::ITexture* face, Engine::ITexture* needle, f32 oy, f32 extra) {
    const cPointI faceSize = face->GetImageSize();
    const cPointI size = needle->GetImageSize();
    const f32 x = kMeterScreenWidth - f32(faceSize.x) - kFaceMargin + f32((faceSize.x - size.x) / 2) * m_fScale + extra;
    const f32 y = oy + (f32(faceSize.y / 2) + kNeedleFoot - f32(size.y)) * m_fScale;
    const Rect2D<f32> dst(x, y, f32(size.x) * m_fScale, f32(size.y) * m_fScale);
    const Rect2D<f32> src(0.0f, 0.0f, f32(size.x), f32(size.y));
    const cPointF pivot(0.0f, kNeedlePivot * m_fScale);
    m_pRenderer->DrawSprite(dst, kMeterWhite, src, needle, NeedleAngle(m_fShownSpeed), pivot);
}

// The panel keeps its full size on both screens.
void cSpeedMeter::DrawNotchPanel(Engine::ITexture* sheet, f32 bx, f32 by) {
    const Rect2D<f32> panel(bx, by, m_PanelRect.w, m_PanelRect.h);
    m_pRenderer->DrawSprite(panel, kMeterWhite, m_PanelRect, sheet, 0, kNoCentre);

    // The power gauge fills upward, one block per notch.
    const f32 power = f32(kGaugeStep * s32(m_pTrainState->m_Notch));
    const Rect2D<f32> powerFill(kPowerFillX, kPowerFillBottom - power, kFillWidth, power);
    m_pRenderer->DrawSprite(Rect2D<f32>(bx + 85.0f, by + 77.0f - power, kFillWidth, power), kMeterWhite, powerFill, sheet,
                            0, kNoCentre);

    // The brake gauge fills downward; the emergency notch shows the whole fill.
    const s32 brake = m_pTrainState->m_BrakeNotch;
    const s32 h = brake >= kEmergencyNotch ? kEmergencyGauge : kGaugeStep * brake;
    if (h > 0) {
        const Rect2D<f32> brakeFill(kBrakeFillX, kBrakeFillTop, kFillWidth, f32(h));
        m_pRenderer->DrawSprite(Rect2D<f32>(bx + 2.0f, by + 101.0f, kFillWidth, f32(h)), kMeterWhite, brakeFill, sheet, 0,
                                kNoCentre);
    }

    // A 23-row window over the strip of labels, neutral at row 298.
    const f32 bottom = f32(sheet->GetImageSize().y - kLabelHeight);
    f32 v = m_NotchScroll.GetValue();
    if (v > bottom) v = bottom;
    if (v < 0.0f) v = 0.0f;
    const Rect2D<f32> label(0.0f, v, kLabelWidth, f32(kLabelHeight));
    m_pRenderer->DrawSprite(Rect2D<f32>(bx + 42.0f, by + 77.0f, kLabelWidth, f32(kLabelHeight)), kMeterWhite, label, sheet,
                            0, kNoCentre);
}

// Car 0 is the rightmost lamp, the last car's stands at x = 175.
void cSpeedMeter::DrawCarLamps(Engine::ITexture* sheet, s32 screen) {
    const s32 count = m_pTrainState->m_CarCount;
    const f32 y = f32(screen) * kBandHeight + kPanelMargin;
    for (s32 i = 0; i < count; ++i) {
        f32 shakeX = 0.0f, shakeY = 0.0f;
        const cArgbColor color = LampColor(m_pTrainState->GetCarState(i), &shakeX, &shakeY);
        const f32 x = kLampLeft + f32(kLampWidth * (count - 1) - kLampWidth * i);
        const Rect2D<f32> cell(kLampX + f32(kLampWidth * (i % kLampColumns)),
                               kLampY + f32(kLampHeight * (i / kLampColumns)), f32(kLampWidth), f32(kLampHeight));
        const Rect2D<f32> dst(x + shakeX, y + shakeY, f32(kLampWidth), f32(kLampHeight));
        m_pRenderer->DrawSprite(dst, color, cell, sheet, 0, kNoCentre);
    }
}

// Red and shaking when crashed or derailed, amber and trembling when drifting, cyan when
// straddling two tracks, green otherwise; a car that is running down turns dark red and fades.
cArgbColor cSpeedMeter::LampColor(const cCarState* car, f32* shakeX, f32* shakeY) const {
    Engine::Math::CRandom* random = cGlobalAccess::GetRandom();
    cArgbColor color(0, 255, 0, 255);
    if (car->TestFlag(kLampCrashBits)) {
        color = cArgbColor(255, 64, 0, 255);
        *shakeX = f32(random->GetInt(-2, 2));
        *shakeY = f32(random->GetInt(-2, 2));
    } else if (car->TestFlag(kLampDriftBits)) {
        color = cArgbColor(255, 192, 0, 255);
        *shakeY = f32(random->GetInt(-1, 1));
    } else if (car->TestFlag(kLampStraddleBits)) {
        color = cArgbColor(0, 255, 255, 255);
    }
    const f32 f = car->GetFactor();
    if (f < 1.0f) color = cArgbColor(u8(s32(f * 192.0f + 64.0f)), 0, 0, u8(s32(f * 128.0f + 128.0f)));
    return color;
}

// The icon leans with the train's speed factor.
void cSpeedMeter::DrawTiltIcon(Engine::ITexture* sheet, s32 screen) {
    const s32 angle = s32((m_pTrainState->m_SpeedFactor - 1.0f) * kTiltFactor);
    const Rect2D<f32> dst(kPanelMargin, f32(screen) * kBandHeight + kPanelMargin, kTiltIcon.w, kTiltIcon.h);
    m_pRenderer->DrawSprite(dst, kMeterWhite, kTiltIcon, sheet, angle, kNoCentre);
}
