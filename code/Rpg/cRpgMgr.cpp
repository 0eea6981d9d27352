/*
 * Builds the data and objects of a battle in stages, owns most of them, and serves them by index
 * to the turn processor and the windows. Init creates the tables, font, message window and
 * processor and requests the field model and music; LoadObjects fills the object pool; BuildStage
 * places the combatants; StartBattle hands control to the processor. Each stage relies on the one
 * before. After that Update and Draw run the battle, while commands and the turn order are kept
 * here and the current member is asked of the processor. Release undoes what is owned and can be
 * repeated.
 */
#include "Rpg/cRpgMgr.h"

#include <cstring>
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/cBgmPlayer.h"
#include "Core/cGameObjMgr.h"
#include "Core/cMessageWindow.h"
#include "Core/cResRequest.h"
#include "Core/cRpgBtl_3D.h"
#include "Core/cScene3D.h"
#include "GlobalAccess.h"
#include "Rpg/cRpgBtlProc.h"
#include "vant/cVant_Mgr.h"

namespace {

const char* const kImageFolder = "Vant/Img";
const char* const kModelFolder = "Vant/Model";
const char* const kSoundFolder = "Vant/SE";
const char* const kBgmFolder = "Vant/BGM";

// The anime data files of the battle and the pool slots they go to (slot 3 stays empty).
struct AnimeFileSlot {
    s32 slot;
    const char* file;
};
constexpr AnimeFileSlot kAnimeFiles[] = {
    {cRpgMgr::kSlotBody, "Rpg2000.bin"},
    {cRpgMgr::kSlotMainWeapon, "RailGun50.bin"},
    {cRpgMgr::kSlotSubWeapon, "InukugiChain.bin"},
    {cRpgMgr::kSlotEnemy, "doromogura.bin"},
};

// Every load request of the battle carries this setting.
cRenderParam BattleRenderParam() { return cRenderParam(); }

template <typename T>
void SetNameOf(T& record, const char* name) {
    // The length is counted in bytes, so a Japanese name passes more than its number of
    // characters.
    record.SetName(name, s32(std::strlen(name)));
}

CApplication* App() {
    CApplication* app = cGlobalAccess::GetApp();
    VANT_ASSERT(app != nullptr, "アプリケーションがありません");
    return app;
}

}  // namespace

f32 cRpgRandom::GetFloat(f32 lo, f32 hi) { return cGlobalAccess::GetRandom()->GetFloat(lo, hi); }

// Nothing is allocated here. The null pointers let Release run on a manager that was never
// initialised, and -1 marks a bone that has not been looked up.
cRpgMgr::cRpgMgr()
    : m_pGameMgr(nullptr),
      m_pView(nullptr),
      m_pProc(nullptr),
      m_pFont(nullptr),
      m_pMessageWindow(nullptr),
      m_pItems(nullptr),
      m_pInventory(nullptr),
      m_pEnemyTypes(nullptr),
      m_nPartyCount(0),
      m_pParty(nullptr),
      m_pTrains(nullptr),
      m_nEnemyCount(0),
      m_pEnemies(nullptr),
      m_pCharObjs(nullptr),
      m_pCommands(nullptr),
      m_pTurnList(nullptr),
      m_pFieldModel(nullptr),
      m_pBattleBgm(nullptr),
      m_pVictoryBgm(nullptr),
      m_pFieldActor(nullptr),
      m_nPartyBone(-1),
      m_nEnemyBone(-1),
      m_pRandom(&m_DefaultRandom) {}

cRpgMgr::~cRpgMgr() { Release(); }

// ---------------------------------------------------------------------------------------------
// Building the battle

void cRpgMgr::Init(cVant_Mgr* gameManager, cSceneView* view) {
    m_pGameMgr = gameManager;
    m_pView = view;
    // The order matters: the party and trains come before the processor, whose status window reads
    // them as soon as it is created, and the font comes before the message window, which is handed
    // it.
    InitItems();
    InitParty();
    InitEnemyTypes();
    CreateFont();
    m_pMessageWindow = cMessageWindow::CreateBattleWindow(m_pFont, App()->GetRenderer());
    VANT_ASSERT(m_pMessageWindow != nullptr, "構築失敗");
    m_pMessageWindow->SetLineHeight(50);
    m_pProc = new (std::nothrow) cRpgBtlProc(m_pGameMgr, this);
    VANT_ASSERT(m_pProc != nullptr, "構築失敗");
    m_pProc->Create();
    RequestField();
    m_pBattleBgm = CreateBgm("RpgBTL.ogg", -1, 3.6f);
    m_pVictoryBgm = CreateBgm("BtlEnd.ogg", 1, 0.0f);
}

void cRpgMgr::InitItems() {
    // Init is meant to run once per Release; the check catches a second call that would drop the
    // first table.
    VANT_ASSERT(m_pItems == nullptr, "既に実体があります");
    m_pItems = new (std::nothrow) cRpgItem[kItemCount];
    VANT_ASSERT(m_pItems != nullptr, "アイテムデータ構築失敗");
    VANT_ASSERT(m_pInventory == nullptr, "既に実体があります");
    m_pInventory = new (std::nothrow) cRpgEquipSlot[kInventoryCount];
    VANT_ASSERT(m_pInventory != nullptr, "所持アイテム構築失敗");
    struct Builtin {
        const char* name;
        u8 kind;
        s32 power;
    };
    const Builtin items[] = {{"５０キロレールガン", 0, 320}, {"犬釘チェインガン", 1, 135}, {"マルーンクラリネット", 2, 400}};
    // Only the first three of the kItemCount entries are filled. An item is known by its position,
    // since a weapon slot refers to it by index, so reordering this table changes what the slots
    // hold. The bound must follow the number of entries in the table.
    for (s32 i = 0; i < 3; ++i) {
        cRpgItem& item = m_pItems[i];
        SetNameOf(item, items[i].name);
        item.m_nCount = 1;
        item.m_nKind = items[i].kind;
        item.m_Effect[0].m_nFlag = cRpgItemEffect::kFlagAttack;
        item.m_Effect[0].m_nPower = items[i].power;
    }
}

void cRpgMgr::InitParty() {
    m_nPartyCount = 1;
    m_pParty = new (std::nothrow) cRpgPT[size_t(m_nPartyCount)];
    VANT_ASSERT(m_pParty != nullptr, "構築失敗");
    SetNameOf(m_pParty[0], "２０００系");
    // This value belongs to the member; the hit points in the status window are those of the train
    // set up below.
    m_pParty[0].m_Status[cRpgStatus::kHp] = 120;

    m_pTrains = new (std::nothrow) cRpgPTTrain[kTrainMax];
    VANT_ASSERT(m_pTrains != nullptr, "構築失敗");
    cRpgPTTrain& train = m_pTrains[0];
    train.m_nMaxHp = 2286;
    // The end value of the animation equals m_nMaxHp, so the gauge settles at a ratio of 1. Change
    // both numbers together.
    train.m_Hp.Set(kEaseQuadOut, 0.0f, 2286.0f, 60.0f);
    SetNameOf(train, "２０００系");
    train.m_Slot[0].Set(0, 0, 6, 6);
    train.m_Slot[1].Set(1, 0, -1, -1);
}

void cRpgMgr::InitEnemyTypes() {
    m_pEnemyTypes = new (std::nothrow) cRpgEnemyData[kEnemyTypeCount];
    VANT_ASSERT(m_pEnemyTypes != nullptr, "構築失敗");
    cRpgEnemyData& type = m_pEnemyTypes[0];
    SetNameOf(type, "ドロモグラ");
    type.m_nKind = 2;
    type.m_Status.Set(1700, 240, 60, 40);
    // The attacks must exist before the loop can give them their animation; all three get the same
    // one.
    type.CreateAttacks(3);
    for (s32 i = 0; i < type.GetAttackCount(); ++i) type.GetAttack(i)->SetAnime(0, 3);
}

void cRpgMgr::CreateFont() {
    CApplication* app = App();
    // The font is opened by its bare file name, so the folder has to be set first. The setting
    // belongs to the application's file access, not to this font.
    app->GetFileAccess()->SetCurrentFolder("Font");
    m_pFont = app->GetRenderer()->CreateFont("RpgBtlFont.sff", "tga", 0x400, 1, 0x100);
    // Every battle text is drawn with it: without the font there is no battle to show.
    VANT_ASSERT(m_pFont != nullptr, "バトル用フォントが読み込めませんでした");
    m_pFont->SetFontOption(1);
    // The size matches the line height of 50 that Init gives the message window.
    m_pFont->SetSize(50);
}

void cRpgMgr::RequestField() {
    // This only queues the model and passes the address of the member that receives it.
    // CreateFieldActor asserts that the pointer is set, so BuildStage must wait until loading is
    // done.
    App()->GetResourceManager()->Push(
        new cResRequest(kModelFolder, "Rpg_FIELD00.smf", BattleRenderParam(), &m_pFieldModel));
}

cBgmPlayer* cRpgMgr::CreateBgm(const char* file, s32 count2, f32 start2) {
    cBgmPlayer* player = new (std::nothrow) cBgmPlayer;
    VANT_ASSERT(player != nullptr, "BGMデータが作成できませんでした");
    player->Init();
    // The settings are made before the stream is requested. The request is given the player's own
    // stream slot, so the player has to stay alive while the piece loads.
    player->SetLoop(1, count2, 0.0f, start2);
    player->SetName(file);
    // A piece that fails to load leaves the player silent; the battle goes on without it.
    App()->GetResourceManager()->Push(new cResRequest(kBgmFolder, file, BattleRenderParam(), player->GetStreamSlot()));
    return player;
}

void cRpgMgr::LoadObjects() {
    cGameObjMgr* pool = m_pGameMgr->GetGameObjMgr();
    VANT_ASSERT(pool != nullptr, "オブジェクト管理がありません");
    // The pool needs its slots before anime data can be loaded into them.
    pool->Create(m_pGameMgr, kPoolObjects, kAnimeSlotCount);
    // The pool carries this manager as a plain integer; code that reads the value back has to cast
    // it to cRpgMgr*.
    pool->SetUserValue(reinterpret_cast<std::uintptr_t>(this));
    CApplication* app = App();
    for (const AnimeFileSlot& f : kAnimeFiles) {
        pool->LoadAnimeData(f.slot, app->GetFileAccess(), "Vant", f.file, app->GetResourceManager(), kImageFolder,
                            kModelFolder, kSoundFolder);
    }
}

void cRpgMgr::PlayBattleBgm() { m_pBattleBgm->Play(); }

void cRpgMgr::BuildStage() {
    // The field actor comes first because the combatants are placed on its bones. SpawnParty
    // writes into the arrays allocated here, and SpawnEnemies sets the enemy count that
    // CreateTurnList needs for its size.
    CreateFieldActor();
    m_nPartyCount = 1;
    m_pCharObjs = new (std::nothrow) cRpgCharObj[size_t(m_nPartyCount)];
    VANT_ASSERT(m_pCharObjs != nullptr, "キャラ構造体構築失敗");
    m_pCommands = new (std::nothrow) cRpgCmd[size_t(m_nPartyCount)];
    VANT_ASSERT(m_pCommands != nullptr, "コマンド受け皿構築失敗");
    SpawnParty();
    SpawnEnemies();
    CreateTurnList();
}

void cRpgMgr::CreateFieldActor() {
    VANT_ASSERT(m_pView != nullptr && m_pView->m_pScene3D != nullptr, "シーンがありません");
    m_pFieldActor = m_pFieldModel ? m_pView->m_pScene3D->GetScene()->CreateActor(m_pFieldModel) : nullptr;
    VANT_ASSERT(m_pFieldActor != nullptr, "アクターが存在しません");
    // The transform is brought up to date before BoneMatrix reads world matrices from this actor;
    // otherwise the combatants could be placed from an outdated pose.
    m_pFieldActor->ResetTransform();
    m_pFieldActor->UpdateTransform();
    m_nPartyBone = m_pFieldActor->FindBone("P_POS00");
    VANT_ASSERT(m_nPartyBone >= 0, "P_POS00が取得できませんでした");
    m_nEnemyBone = m_pFieldActor->FindBone("E_POS00");
    VANT_ASSERT(m_nEnemyBone >= 0, "E_POS00が取得できませんでした");
}

Engine::Math::Matrix cRpgMgr::BoneMatrix(s32 bone) { return m_pFieldActor->GetBoneWorldMatrix(bone); }

s32 cRpgMgr::FindWeaponBone(s32 body, const char* bone, const char* message) {
    cGameObj* obj = m_pGameMgr->GetGameObjMgr()->GetObject(body);
    // The weapon is mounted on the body's first actor. An object without actors yields null and is
    // caught by the assertion instead of an invalid access.
    Engine::ISceneActor* actor = obj->GetActorCount() > 0 ? obj->GetActor(0) : nullptr;
    VANT_ASSERT(actor != nullptr, "車輌のアクターが存在しません");
    const s32 index = actor->FindBone(bone);
    // A weapon without its mounting point would float at the origin: the data is broken.
    VANT_ASSERT(index >= 0, message);
    return index;
}

void cRpgMgr::SpawnParty() {
    cGameObjMgr* pool = m_pGameMgr->GetGameObjMgr();
    const Engine::Math::Vector3D origin{};
    for (s32 i = 0; i < m_nPartyCount; ++i) {
        cRpgCharObj& objs = m_pCharObjs[i];
        // The body is spawned before its weapons because they need its pool index as parent and
        // its skeleton for the mounting points. The origin is only a starting place: the matrix
        // moves the body to the party bone, and AttachToBone ties each weapon to its own bone.
        const s32 body = pool->Spawn(kSlotBody, 0, 0, origin);
        objs.SetBody(body);
        pool->SetMatrix(body, BoneMatrix(m_nPartyBone));
        const s32 mainWeapon = pool->Spawn(kSlotMainWeapon, 0, 0, origin);
        objs.SetMainWeapon(mainWeapon);
        pool->SetParent(mainWeapon, body);
        pool->AttachToBone(mainWeapon, body, FindWeaponBone(body, "MAIN_W", "MAIN_Wが取得できませんでした"));
        const s32 subWeapon = pool->Spawn(kSlotSubWeapon, 0, 0, origin);
        objs.SetSubWeapon(subWeapon);
        pool->SetParent(subWeapon, body);
        pool->AttachToBone(subWeapon, body, FindWeaponBone(body, "SUB_W", "SUB_Wが取得できませんでした"));
    }
}

void cRpgMgr::SpawnEnemies() {
    cGameObjMgr* pool = m_pGameMgr->GetGameObjMgr();
    // The count must be set before GetEnemy is used, since that accessor checks against it.
    m_nEnemyCount = 1;
    m_pEnemies = new (std::nothrow) cRpgEnemy[size_t(m_nEnemyCount)];
    VANT_ASSERT(m_pEnemies != nullptr, "構築失敗");
    cRpgEnemy& enemy = m_pEnemies[0];
    enemy.m_nType = 0;
    // The hit points are copied from the type into the enemy, so damage to this enemy leaves the
    // type record at its full value.
    enemy.m_Status[cRpgStatus::kHp] = GetEnemyType(0)->m_Status[cRpgStatus::kHp];
    enemy.m_nObject = pool->Spawn(kSlotEnemy, 0, 0, Engine::Math::Vector3D{});
    pool->SetMatrix(enemy.m_nObject, BoneMatrix(m_nEnemyBone));
}

void cRpgMgr::StartBattle() { m_pProc->Start(); }

void cRpgMgr::Update(f32 step) {
    // Only the music takes the step; the message window and the processor advance once per call.
    // The message window goes first, so the processor works with this frame's message state.
    m_pBattleBgm->Update(step);
    m_pMessageWindow->Update();
    m_pProc->Update();
}

void cRpgMgr::Draw() {
    // The message window is drawn first and the processor's windows after it, so where they
    // overlap the latter lie on top.
    m_pMessageWindow->DrawFrame();
    m_pMessageWindow->DrawText();
    m_pProc->Draw();
}

void cRpgMgr::Release() {
    // Every pointer is cleared after its object is freed, so the destructor may call this again
    // after an explicit Release. The game manager and the view are not owned and stay untouched,
    // as do the objects spawned in the game manager's pool.
    delete[] m_pCharObjs;
    m_pCharObjs = nullptr;
    delete[] m_pCommands;
    m_pCommands = nullptr;
    delete m_pTurnList;
    m_pTurnList = nullptr;
    // The actor was created from the field model and goes before it. In the same way the message
    // window goes before the font it was given.
    if (m_pFieldActor) m_pFieldActor->Release();
    m_pFieldActor = nullptr;
    delete m_pMessageWindow;
    m_pMessageWindow = nullptr;
    for (cBgmPlayer** player : {&m_pBattleBgm, &m_pVictoryBgm}) {
        if (!*player) continue;
        (*player)->Release();
        delete *player;
        *player = nullptr;
    }
    if (m_pFieldModel) m_pFieldModel->Release();
    m_pFieldModel = nullptr;
    if (m_pFont) m_pFont->Release();
    m_pFont = nullptr;
    delete m_pProc;
    m_pProc = nullptr;
    delete[] m_pEnemies;
    m_pEnemies = nullptr;
    m_nEnemyCount = 0;
    delete[] m_pTrains;
    m_pTrains = nullptr;
    delete[] m_pParty;
    m_pParty = nullptr;
    m_nPartyCount = 0;
    delete[] m_pItems;
    m_pItems = nullptr;
    delete[] m_pInventory;
    m_pInventory = nullptr;
    delete[] m_pEnemyTypes;
    m_pEnemyTypes = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Services

void cRpgMgr::OnAttackHit() {
    VANT_ASSERT(m_pProc != nullptr, "バトル処理がありません");
    // Damage is left to the processor, which knows the running action; the manager only passes the
    // event on.
    m_pProc->ApplyAttack();
}

void cRpgMgr::OnActionEnd() {
    VANT_ASSERT(m_pProc != nullptr, "バトル処理がありません");
    m_pProc->EndAction();
}

void cRpgMgr::SetMessage(const char* text) {
    VANT_ASSERT(m_pMessageWindow != nullptr, "メッセージウィンドウがありません");
    m_pMessageWindow->SetText(text);
}

cRpgCmd* cRpgMgr::GetCommand(s32 member) {
    // A negative number means the member now entering a command. The processor limits its counter
    // only at 0, so NextMember can move it past the party: with one member it becomes 1, and the
    // check below then fails.
    if (member < 0) member = m_pProc->GetCurMember();
    VANT_ASSERT(member >= 0 && member < m_nPartyCount && m_pCommands != nullptr, "パラメーターが異常です");
    return &m_pCommands[member];
}

void cRpgMgr::SetCommand(s32 kind, s32 slot, s32 target) {
    // The command is stored for the current member, so it must be set before NextMember moves on.
    const s32 member = m_pProc->GetCurMember();
    VANT_ASSERT(member >= 0 && member < m_nPartyCount && m_pCommands != nullptr, "パラメーターが異常です");
    cRpgCmd& cmd = m_pCommands[member];
    cmd.m_nKind = kind;
    cmd.m_nSlot = slot;
    cmd.m_nTarget = target;
}

void cRpgMgr::CreateTurnList() {
    // The list is built once and kept. Its size is fixed by the counts at that moment, here 1 + 1
    // = 2, so a later change in the number of combatants needs a new list.
    if (m_pTurnList) return;
    m_pTurnList = new (std::nothrow) cRpgTurnList;
    VANT_ASSERT(m_pTurnList != nullptr, "構築失敗");
    m_pTurnList->Create(m_nPartyCount + m_nEnemyCount);
}

void cRpgMgr::BuildTurnOrder() {
    VANT_ASSERT(m_pTurnList != nullptr, "リストを構築できません");
    const s32 n = m_nPartyCount + m_nEnemyCount;
    for (s32 i = 0; i < n; ++i) {
        // The random part can swap combatants whose speeds are close: speeds 40 and 50 with rolls
        // of +12 and -3 give 52 and 47, so the second acts first. A gap above 30 cannot be
        // overturned.
        const f32 r = RandomFloat(-15.0f, 15.0f);
        // Combatants are numbered with the party first and the enemies after it; with one member,
        // number 1 is enemy 0.
        const s32 speed = i < m_nPartyCount ? pPT(i)->m_Status[cRpgStatus::kSpeed]
                                            : GetEnemyTypeOf(i - m_nPartyCount)->m_Status[cRpgStatus::kSpeed];
        // The sort takes the indices as u16 although they are stored as s16. Combatant numbers are
        // never negative here, so both readings give the same value.
        m_pTurnList->Set(i, s16(i), f32(speed) + r);
    }
    // Ascending: the lowest key acts first; equal keys keep their places.
    cGlobalAccess::SortByKey(m_pTurnList->m_pKey, reinterpret_cast<u16*>(m_pTurnList->m_pIndex), n);
}

cRpgStatus* cRpgMgr::GetTurnStatus(s32 position) {
    // A position in the turn order is turned into a combatant number first. For a party member the
    // status returned is the train's, not the member's own.
    const s32 c = m_pTurnList->GetIndex(position);
    if (c < m_nPartyCount) return pPT_Train(c)->GetStatus();
    return &GetEnemy(c - m_nPartyCount)->m_Status;
}

void cRpgMgr::PlayVictoryBgm() {
    // The battle piece is stopped first so that the two pieces do not sound together.
    m_pBattleBgm->Stop();
    m_pVictoryBgm->PlayWith(1);
}

void cRpgMgr::FadeOutBattleBgm() { m_pBattleBgm->FadeOut(60.0f); }

cSceneRpgBtl* cRpgMgr::GetBattleScene() {
    VANT_ASSERT(m_pView != nullptr && m_pView->m_pBattleField != nullptr, "シーンがありません");
    return m_pView->m_pBattleField->GetScene();
}

void cRpgMgr::NextMember() { m_pProc->NextMember(); }
void cRpgMgr::PrevMember() { m_pProc->PrevMember(); }

void cRpgMgr::SetJawParent(s32 i, s32 p) { m_pGameMgr->GetGameObjMgr()->GetObject(i)->SetJawParent(p); }

// ---------------------------------------------------------------------------------------------
// Accessors

cRpgPT* cRpgMgr::pPT(s32 member) {
    VANT_ASSERT(member >= 0 && member < kPartyMax, "pPT() パラメーターが異常です");
    VANT_ASSERT(m_pParty != nullptr, "パーティーデータが存在しません");
    return &m_pParty[member];
}

cRpgPTTrain* cRpgMgr::pPT_Train(s32 member) {
    // The train is found through the member's m_nTrain, not through the member number. Members
    // with the same train number would share its hit points and weapons.
    const s32 t = pPT(member)->m_nTrain;
    VANT_ASSERT(t >= 0 && t < kTrainMax, "pPT_Train() パラメーターが異常です");
    VANT_ASSERT(m_pTrains != nullptr, "車輌データが存在しません");
    return &m_pTrains[t];
}

cRpgEnemyData* cRpgMgr::GetEnemyType(s32 type) {
    VANT_ASSERT(type >= 0 && type < kEnemyTypeCount && m_pEnemyTypes != nullptr, "パラメーターが異常です");
    return &m_pEnemyTypes[type];
}

cRpgEnemy* cRpgMgr::GetEnemy(s32 enemy) {
    // Before SpawnEnemies and after Release the count is 0, so no index passes.
    VANT_ASSERT(enemy >= 0 && enemy < m_nEnemyCount && m_pEnemies != nullptr, "パラメーターが異常です");
    return &m_pEnemies[enemy];
}

cRpgEnemyData* cRpgMgr::GetEnemyTypeOf(s32 enemy) { return GetEnemyType(GetEnemy(enemy)->m_nType); }

cRpgItem* cRpgMgr::GetItem(s32 item) {
    VANT_ASSERT(item >= 0 && item < kItemCount && m_pItems != nullptr, "パラメーターが異常です");
    return &m_pItems[item];
}

cRpgCharObj* cRpgMgr::GetCharObj(s32 member) {
    // The objects exist only between BuildStage and Release; asking earlier fails on the null
    // array.
    VANT_ASSERT(member >= 0 && member < m_nPartyCount && m_pCharObjs != nullptr, "パラメーターが異常です");
    return &m_pCharObjs[member];
}

const char* cRpgMgr::GetTrainName(s32 member) { return pPT_Train(member)->GetName(); }

s32 cRpgMgr::GetWeaponCount(s32 member) { return pPT_Train(member)->GetWeaponCount(); }

cRpgEquipSlot& cRpgMgr::Slot(s32 member, s32 slot) {
    cRpgPTTrain* train = pPT_Train(member);
    VANT_ASSERT(slot >= 0 && slot < cRpgPTTrain::kSlotCount, "パラメーターが異常です");
    // This is the train's own slot and not a copy, so a change made through the reference lasts.
    // The check covers the size of the slot array, not the number of weapons fitted.
    return train->m_Slot[slot];
}

// The slot's m_nItem must be a valid item index; GetItem asserts on a value outside the table.
const char* cRpgMgr::GetSlotItemName(s32 member, s32 slot) { return GetItem(Slot(member, slot).m_nItem)->GetName(); }
s32 cRpgMgr::GetSlotAmmo(s32 member, s32 slot) { return Slot(member, slot).m_nAmmo; }
s32 cRpgMgr::GetSlotMaxAmmo(s32 member, s32 slot) { return Slot(member, slot).m_nMaxAmmo; }

const char* cRpgMgr::GetEnemyName(s32 enemy) { return GetEnemyTypeOf(enemy)->GetName(); }
