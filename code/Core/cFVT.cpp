/*
 * Builds a fixed array of cut-ins and plays them by id. AddCount must have counted every cut-in
 * before Init, because Init sizes both arrays from that count. Start, IsDone and Stop then look an
 * item up by its id, while Update and Draw walk the array and pass over items that are not shown.
 * The flags of an item carry it from waiting to shown to finished, and only Update sets the last
 * of them. Playback goes on without a face or voice whose getter gives null.
 */
#include "Core/cFVT.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/cComicLoadSink.h"
#include "Core/cMessageWindow.h"
#include "Core/cResRequest.h"
#include "GlobalAccess.h"

namespace {

// Stays the size of an item whose picture is not there at Start, so the slide still has a width
// and height to work with.
constexpr f32 kFaceSizeBeforeStart = 64.0f;

}  // namespace

cFVTItem::cFVTItem()
    : m_nId(-1),
      m_nFace(-1),
      m_nKind(0),
      m_nVoice(-1),
      m_pFace(nullptr),
      m_pVoice(nullptr),
      m_nTextLength(0),
      m_pText(nullptr),
      m_nFlags(0),
      m_Position(),
      m_Alpha(),
      m_Size(kFaceSizeBeforeStart, kFaceSizeBeforeStart),
      m_Color(255, 255, 255, 255) {}

void cFVTItem::SetId(s32 id) {
    VANT_ASSERT(id >= 0, "データが異常です");
    m_nId = id;
}

void cFVTItem::Setup(s16 face, u8 kind, s16 voice, s16 length, const char* text) {
    m_nFace = face;
    m_nKind = kind;
    m_nVoice = voice;
    m_nTextLength = length;
    // Setup may run again on the same item: the old text goes first, and a new length of 0 or
    // below leaves none.
    delete[] m_pText;
    m_pText = nullptr;
    if (length <= 0) return;
    // The extra byte and the zeroing supply the terminator, which strncpy leaves out when the text
    // fills the whole length. A length of 5 takes 6 bytes, the last of them 0.
    m_pText = new (std::nothrow) char[size_t(length) + 1]();
    VANT_ASSERT(m_pText != nullptr, "構築失敗");
    std::strncpy(m_pText, text, size_t(length));
}

void cFVTItem::Release() {
    if (m_pFace) m_pFace->Release();
    if (m_pVoice) m_pVoice->Release();
    m_pFace = nullptr;
    m_pVoice = nullptr;
    delete[] m_pText;
    m_pText = nullptr;
}

Engine::ITexture* cFVTItem::GetFace() const { return cResRequest::Loaded(m_pFace); }
Engine::ISoundEffect* cFVTItem::GetVoice() const { return cResRequest::Loaded(m_pVoice); }

cFVT::cFVT(cVant_Mgr* owner, cMessageWindow* window)
    : m_pOwner(owner), m_pWindow(window), m_nCount(0), m_pItems(nullptr), m_pIds(nullptr) {}

void cFVT::ResetCount() {
    VANT_ASSERT(m_nCount <= 0, "既に実体があります");
    m_nCount = 0;
}

void cFVT::Init(cComicLoadSink* sink) {
    VANT_ASSERT(m_pItems == nullptr, "既に実体があります");
    // With nothing counted both arrays stay null, which is why the loops over the items test
    // m_pItems first.
    if (m_nCount == 0) return;
    m_pItems = new (std::nothrow) cFVTItem[size_t(m_nCount)];
    m_pIds = new (std::nothrow) s32[size_t(m_nCount)];
    VANT_ASSERT(m_pItems != nullptr && m_pIds != nullptr, "構築失敗");
    // An id the sink leaves unfilled stays -1 and is stopped by the check in SetId.
    for (s32 i = 0; i < m_nCount; ++i) m_pIds[i] = -1;
    sink->CollectCutInIds(m_nCount, m_pIds);
    for (s32 i = 0; i < m_nCount; ++i) m_pItems[i].SetId(m_pIds[i]);
}

cFVTItem* cFVT::GetItem(s32 i) {
    VANT_ASSERT(m_pItems != nullptr && i >= 0 && i < m_nCount, "パラメーターが異常です");
    return &m_pItems[i];
}

s32 cFVT::GetId(s32 i) const {
    VANT_ASSERT(m_pIds != nullptr && i >= 0 && i < m_nCount, "パラメーターが異常です");
    return m_pIds[i];
}

// Ids need not be unique here: with 5, 7, 7 a search for 7 gives index 1, never index 2.
cFVTItem* cFVT::FindById(s32 id) {
    for (s32 i = 0; m_pItems && i < m_nCount; ++i) {
        if (m_pItems[i].GetId() == id) return &m_pItems[i];
    }
    return nullptr;
}

// Leaves the state that ResetCount and Init demand, so it must come before another load. A second
// call finds null pointers and changes nothing.
void cFVT::Free() {
    delete[] m_pItems;  // each item's destructor releases it
    delete[] m_pIds;
    m_pItems = nullptr;
    m_pIds = nullptr;
    m_nCount = 0;
}

// Playback ----------------------------------------------------------------------------------

namespace {

constexpr f32 kSlideFrames = 30.0f;
constexpr f32 kFadeFrames = 30.0f;
// The window's top edge less the face's height: the faces of kinds 0, 1 and 4 stand on it.
constexpr f32 kWindowTop = 391.0f;
constexpr f32 kFVTScreenHeight = 720.0f;

const char kNotFound[] = "データがみつかりませんでした";

}  // namespace

void cFVTItem::Start() {
    // The size must be known before the switch, since the slide positions are worked out from it.
    if (Engine::ITexture* face = GetFace()) m_Size = cPointF::FromInt(face->GetImageSize());
    SetFlag(kFlagStarted, true);
    const f32 w = m_Size.x;
    const f32 h = m_Size.y;
    switch (m_nKind) {
        case 0:
        case 1:
        case 4:
            // A 200 × 300 face starts just off the left edge at (-200, 91) and stops at (10, 91).
            m_Position.Set(kEaseQuadOut, -w, kWindowTop - h, 10.0f, kWindowTop - h, kSlideFrames);
            break;
        case 2:
        case 6:
            // Rises until its bottom edge meets that of the screen: a height of 300 ends at y 420.
            m_Position.Set(kEaseQuadOut, 0.0f, 500.0f, 0.0f, kFVTScreenHeight - h, kSlideFrames);
            break;
        case 3:
        case 5:
            m_Position.Set(kEaseQuadOut, 0.0f, 725.0f - h, 10.0f, 715.0f - h, kSlideFrames);
            break;
        default:
            // The started flag is already set, so such an item still counts as shown.
            return;  // no slide and no fade
    }
    m_Alpha.Set(kEaseLinear, 0.0f, 255.0f, kFadeFrames);
}

// Only asks for the end: the item must go on being updated until its fade is over, when Update
// marks it finished.
void cFVTItem::Stop() {
    SetFlag(kFlagStopRequested, true);
    if (m_nKind == 0 || m_nKind == 1 || m_nKind == 4) {
        m_Position.Start(kEaseQuadIn, -m_Size.x, kWindowTop - m_Size.y, kSlideFrames);
    }
    if (m_nKind <= 6) m_Alpha.Start(kEaseLinear, 0.0f, kFadeFrames);
    if (Engine::ISoundEffect* voice = GetVoice()) voice->Stop(0);
}

void cFVTItem::Update(f32 dt) {
    // At a dt of 0.5 the 30-frame slide takes 60 updates for kind 0 but still 30 for kind 4.
    const f32 step = m_nKind >= 4 && m_nKind <= 6 ? 1.0f : dt;
    m_Position.Update(step);
    m_Alpha.Update(step);
    m_Color.a = u8(s32(m_Alpha.GetValue()));
    // The stop flag has to be tested too, because the fade-in also ends with the alpha tween done.
    if (TestFlag(kFlagStopRequested) && m_Alpha.IsDone()) SetFlag(kFlagFinished, true);
}

void cFVTItem::Draw(Engine::IRenderer* renderer) {
    Engine::ITexture* face = GetFace();
    if (!face) return;
    f32 x = m_Position.GetX();
    f32 y = m_Position.GetY();
    if (m_nKind == 1 || m_nKind == 4) {
        // Each offset runs from -3 to 2 and goes into a local copy, so the shake never builds up
        // in the tween.
        x += f32(std::rand() % 6 - 3);
        y += f32(std::rand() % 6 - 3);
    }
    renderer->DrawSprite(Rect2D<f32>(x, y, m_Size.x, m_Size.y), m_Color, Rect2D<f32>(0.0f, 0.0f, m_Size.x, m_Size.y),
                         face, 0, cPointF(0.0f, 0.0f));
}

void cFVT::Start(s32 id) {
    cFVTItem* item = FindById(id);
    VANT_ASSERT(item != nullptr, kNotFound);
    VANT_ASSERT(!item->TestFlag(cFVTItem::kFlagStarted), "既に開始しています");
    item->Start();
    if (item->GetTextLength() > 0) m_pWindow->SetText(item->GetText());
    if (Engine::ISoundEffect* voice = item->GetVoice()) voice->Play(0, 0);
}

bool cFVT::IsDone(s32 id) {
    cFVTItem* item = FindById(id);
    VANT_ASSERT(item != nullptr, kNotFound);
    VANT_ASSERT(item->TestFlag(cFVTItem::kFlagStarted), "開始していません");
    // A voice that is absent counts as ended, so it cannot hold up the script.
    if (Engine::ISoundEffect* voice = item->GetVoice()) {
        if (voice->IsPlaying(0)) return false;
    }
    // The window is shared by all items, so one without text must not wait for words that another
    // put there.
    if (item->GetTextLength() < 1) return true;
    return m_pWindow->IsIdle();
}

void cFVT::Stop(s32 id) {
    cFVTItem* item = FindById(id);
    VANT_ASSERT(item != nullptr, kNotFound);
    VANT_ASSERT(!item->TestFlag(cFVTItem::kFlagStopRequested), "既に停止依頼しています");
    item->Stop();
}

bool cFVT::IsShown(const cFVTItem& item) {
    return item.TestFlag(cFVTItem::kFlagStarted) && !item.TestFlag(cFVTItem::kFlagFinished);
}

void cFVT::Update(f32 dt) {
    for (s32 i = 0; m_pItems && i < m_nCount; ++i) {
        if (IsShown(m_pItems[i])) m_pItems[i].Update(dt);
    }
}

void cFVT::Draw() {
    CApplication* app = cGlobalAccess::GetApp();
    Engine::IRenderer* renderer = app ? app->GetRenderer() : nullptr;
    for (s32 i = 0; renderer && m_pItems && i < m_nCount; ++i) {
        if (IsShown(m_pItems[i])) m_pItems[i].Draw(renderer);
    }
}
