#include "Core/cFVT.h"

#include <cstring>
#include <new>

#include "Core/Assert.h"
#include "Core/cComicLoadSink.h"
#include "Core/cResRequest.h"

namespace {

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
    delete[] m_pText;
    m_pText = nullptr;
    if (length <= 0) return;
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
    if (m_nCount == 0) return;
    m_pItems = new (std::nothrow) cFVTItem[size_t(m_nCount)];
    m_pIds = new (std::nothrow) s32[size_t(m_nCount)];
    VANT_ASSERT(m_pItems != nullptr && m_pIds != nullptr, "構築失敗");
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

cFVTItem* cFVT::FindById(s32 id) {
    for (s32 i = 0; m_pItems && i < m_nCount; ++i) {
        if (m_pItems[i].GetId() == id) return &m_pItems[i];
    }
    return nullptr;
}

void cFVT::Free() {
    delete[] m_pItems;  // each item's destructor releases it
    delete[] m_pIds;
    m_pItems = nullptr;
    m_pIds = nullptr;
    m_nCount = 0;
}
