// The character selection's voices: the voice table read from "char_sel_vo_tbl.bin", the
// select voices queued for the loader, and the line spoken when a player decides.
#include <cstdio>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/cResRequest.h"
#include "GlobalAccess.h"
#include "vant/VoiceTableFile.h"
#include "vant/cCharSel.h"
#include "vant/cCharVoiceTbl.h"

void cCharSel::LoadVoiceTable() {
    Engine::IFileAccess* files = cGlobalAccess::GetApp()->GetFileAccess();
    VANT_ASSERT(files != nullptr, "ポインタがNULLです");
    files->AddRef();
    LoadVoiceTableFile(files, m_pVoiceTbl);
    files->Release();
}

void cCharSel::ReadVoiceTable(Engine::IFileReader* reader) { cVoiceTableFileReader(reader).ReadBody(m_pVoiceTbl); }

void cCharSel::LoadVoices() {
    CResourceManager* loader = cGlobalAccess::GetApp()->GetResourceManager();
    for (s32 i = 0; i < m_pVoiceTbl->GetCount(); ++i) {
        cCharVoiceEntry* entry = m_pVoiceTbl->GetEntry(i);
        for (s32 j = 0; j < entry->GetSelectCount(); ++j) {
            char name[32];
            std::snprintf(name, sizeof name, "SEL%04d.wav", entry->GetSelectNumber(j));
            loader->Push(new cResRequest("Vant/SE", name, &entry->GetSelectVoice(j)->m_pSound, 1));
        }
    }
}

void cCharSel::StartDecideVoice(s32 p) {
    cCharSelPlayer& player = m_Player[p];
    const s32 c = player.m_nCharacter;
    // The pair lines apply while the other player has decided.
    s32 other = -1;
    if (m_nPlayers == kPlayerMax && m_Player[1 - p].m_bDecided) other = m_Player[1 - p].m_nCharacter;
    const s32 v = m_pVoiceTbl->ChooseDecideVoice(c, other, m_pRandom);
    cCharVoiceEntry* owner = m_pVoiceTbl->GetEntry(m_pVoiceTbl->GetOwner(c));
    if (player.m_nVoice >= 0) owner->GetSelectVoice(player.m_nVoice)->Stop();
    if (v < 0) return;  // an empty decide list: no line, the voice field stays as it was
    cCharVoice* voice = owner->GetSelectVoice(v);
    // A voice whose sound did not load says nothing and holds nobody up.
    player.m_nVoice = voice->IsLoaded() ? v : -1;
    voice->Play();
}

void cCharSel::StopVoice(s32 p) {
    cCharSelPlayer& player = m_Player[p];
    if (player.m_nVoice >= 0 && player.m_nCharacter >= 0) {
        m_pVoiceTbl->GetEntry(m_pVoiceTbl->GetOwner(player.m_nCharacter))->GetSelectVoice(player.m_nVoice)->Stop();
    }
    player.m_nVoice = -1;
}

bool cCharSel::IsVoicePlaying(s32 p) {
    const cCharSelPlayer& player = m_Player[p];
    if (player.m_nVoice < 0) return false;
    return m_pVoiceTbl->GetEntry(m_pVoiceTbl->GetOwner(player.m_nCharacter))->GetSelectVoice(player.m_nVoice)->IsPlaying();
}
