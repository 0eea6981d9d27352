/*
 * Runs the battle as a state machine, one step per Update: the enemy appears, the members choose
 * commands, the combatants act in turn order, and each turn's end decides between the next turn, a
 * new round of commands and the end of the battle. An attack only starts an animation and waits;
 * ApplyAttack deals the damage and EndAction lets the machine go on, both called from outside
 * Update. The combatant, target, weapon slot and object numbers stored when the action starts are
 * what the hit uses later, so they must stay unchanged until then.
 */
#include "Rpg/cRpgBtlProc.h"

#include <new>

#include "Core/Assert.h"
#include "Core/cGameObjMgr.h"
#include "Core/cMessageWindow.h"
#include "GlobalAccess.h"
#include "Rpg/RpgText.h"
#include "Rpg/cRpgBtlWnd.h"
#include "Rpg/cRpgMgr.h"
#include "Scene/Scene_RpgBtl.h"
#include "vant/cVant_Mgr.h"

namespace {

// Pushed this frame, player 0.
constexpr s32 kPushed = 2;

// Bounds the value from below only, so that a negative attack or damage becomes 0.
f32 Clamp(f32 a) { return a < 0.0f ? 0.0f : a; }

}  // namespace

cRpgBtlProc::cRpgBtlProc(cVant_Mgr* gameManager, cRpgMgr* battleManager)
    : m_nState(kStateIdle),
      m_pGameMgr(gameManager),
      m_pBtlMgr(battleManager),
      m_pStateWnd(nullptr),
      m_pCmdWnd(nullptr),
      m_nCurMember(0),
      m_nTurnPos(0),
      m_nCombatant(0),
      m_nCmdKind(0),
      m_nWeaponSlot(-1),
      m_pSlot(nullptr),
      m_nTarget(-1),
      m_nAttackerObj(-1),
      m_nTargetObj(-1) {}

cRpgBtlProc::~cRpgBtlProc() { Release(); }

void cRpgBtlProc::Create() {
    VANT_ASSERT(m_pStateWnd == nullptr, "既に実体があります");
    m_pStateWnd = new (std::nothrow) cRpgBtlStateWnd(m_pGameMgr, m_pBtlMgr);
    VANT_ASSERT(m_pStateWnd != nullptr, "構築失敗");
    m_pStateWnd->Create(880, 520, 390, 190);
    VANT_ASSERT(m_pCmdWnd == nullptr, "既に実体があります");
    m_pCmdWnd = new (std::nothrow) cRpgBtlCmdWnd(m_pGameMgr, m_pBtlMgr);
    VANT_ASSERT(m_pCmdWnd != nullptr, "構築失敗");
    m_pCmdWnd->Create(5, 650, 800, 64);
}

// Null pointers afterwards let the destructor call this again and let Create build new windows.
void cRpgBtlProc::Release() {
    delete m_pCmdWnd;
    m_pCmdWnd = nullptr;
    delete m_pStateWnd;
    m_pStateWnd = nullptr;
}

void cRpgBtlProc::Start() {
    m_nCurMember = 0;
    m_nState = kStateAppear;
}

void cRpgBtlProc::Update() {
    // The status window moves in every state, while the command window is updated by
    // StepCommandEntry alone.
    if (m_pStateWnd) m_pStateWnd->Update(1.0f);
    switch (m_nState) {
        case kStateAppear: StepAppear(); break;
        case kStateAppearWait: StepAppearWait(); break;
        case kStateCommand: StepCommandEntry(); break;
        case kStateTurn: StepTurn(); break;
        case kStateTurnEnd: StepTurnEnd(); break;
        case kStateVictory:
        case kStateRetreat: StepBattleEnd(); break;
        default: break;  // 0 idle, 5 waits for the animation, 9 waits for the scene to leave
    }
}

void cRpgBtlProc::Draw() {
    if (m_pStateWnd) m_pStateWnd->Draw();
    if (m_pCmdWnd) m_pCmdWnd->Draw();
}

bool cRpgBtlProc::DecidePushed() const { return (cGlobalAccess::GetButtonBits(kPushed, 0) & kPadAction0) != 0; }

bool cRpgBtlProc::IsMessageIdle() {
    cMessageWindow* window = m_pBtlMgr->GetMessageWindow();
    VANT_ASSERT(window != nullptr, "メッセージウィンドウがありません");
    return window->IsIdle();
}

void cRpgBtlProc::DeactivateMessage() { m_pBtlMgr->GetMessageWindow()->SetActive(0); }

// ---------------------------------------------------------------------------------------------
// Encounter and command entry

void cRpgBtlProc::StepAppear() {
    // The message waits until the screen has finished fading.
    if (cGlobalAccess::IsFading()) return;
    char text[kShortMessageSize];
    RpgFormat(text, sizeof text, "%s<BR>があらわれた！", m_pBtlMgr->GetEnemyType(0)->GetName());
    m_pBtlMgr->SetMessage(text);
    m_nState = kStateAppearWait;
}

void cRpgBtlProc::StepAppearWait() {
    if (!IsMessageIdle() || !DecidePushed()) return;
    BeginCommandEntry();
    DeactivateMessage();
    m_pStateWnd->Open(true);
    m_nState = kStateCommand;
}

// Either opens the choice for the current member or, once the index has reached the party count,
// builds the turn order and starts the turns. The command is cleared first so that a kind above 0
// later proves that a choice was made.
void cRpgBtlProc::BeginCommandEntry() {
    if (m_nCurMember < m_pBtlMgr->GetPartyCount()) {
        m_pBtlMgr->GetCommand(-1)->Clear();
        m_pCmdWnd->Open(true);
        return;
    }
    m_pBtlMgr->BuildTurnOrder();
    m_nTurnPos = 0;
    m_nState = kStateTurn;
}

void cRpgBtlProc::StepCommandEntry() {
    m_pCmdWnd->Update(1.0f);
    // The step waits until the window has fully closed. It also waits during the item note, when
    // the window is closed but the member has not finished choosing.
    if (!m_pCmdWnd->IsClosed() || m_pCmdWnd->TestFlag(cRpgBtlCmdWnd::kFlagNote)) return;
    // Closed with a command means go on to the next member; closed with kRpgCmdNone, which is 0,
    // means go back to the previous one.
    if (m_pBtlMgr->GetCommand(-1)->m_nKind > 0) {
        NextMember();
    } else {
        PrevMember();
    }
    BeginCommandEntry();
}

// ---------------------------------------------------------------------------------------------
// Turns

void cRpgBtlProc::StepTurn() {
    // A fallen combatant does not act, but its turn still passes through the turn end, which
    // checks for the end of the battle and moves the position on.
    if ((*m_pBtlMgr->GetTurnStatus(m_nTurnPos))[cRpgStatus::kHp] <= 0) {
        m_nState = kStateTurnEnd;
        return;
    }
    m_nCombatant = m_pBtlMgr->GetTurnList()->GetIndex(m_nTurnPos);
    const s32 party = m_pBtlMgr->GetPartyCount();
    // Members come first in the numbering and enemies follow: with a party of 1, combatant 0 is
    // member 0 and combatant 1 is enemy 0.
    if (m_nCombatant < party) {
        MemberActs(m_nCombatant);
    } else {
        EnemyActs(m_nCombatant - party);
    }
}

// Carries out the command chosen earlier. An attack stores its slot and target, starts the
// weapon's animation and waits in kStateAction; defending and fleeing merely show a message and go
// straight to the turn end.
void cRpgBtlProc::MemberActs(s32 member) {
    cGameObjMgr* pool = m_pGameMgr->GetGameObjMgr();
    const cRpgCharObj* objs = m_pBtlMgr->GetCharObj(member);
    const cRpgCmd* cmd = m_pBtlMgr->GetCommand(member);
    m_nAttackerObj = objs->m_nBody;
    m_nTargetObj = m_pBtlMgr->GetEnemy(0)->m_nObject;
    m_nCmdKind = cmd->m_nKind;
    cRpgPTTrain* train = m_pBtlMgr->pPT_Train(member);
    char text[kShortMessageSize];
    switch (m_nCmdKind) {
        case kRpgCmdAttack: {
            m_nWeaponSlot = cmd->m_nSlot;
            // GetWeapon is fatal unless the slot is 0 to 2 and holds an item, so an attack command
            // must carry a filled weapon slot.
            m_pSlot = train->GetWeapon(m_nWeaponSlot);
            m_nTarget = cmd->m_nTarget;
            // One shot per attack, also from an unlimited slot (its count is never shown).
            --m_pSlot->m_nAmmo;
            // Slot 0 fires the main weapon's object, slots 1 and 2 the sub weapon's.
            const s32 weapon =
                train->GetWeaponIndex(m_nWeaponSlot) == 0 ? objs->m_nMainWeapon : objs->m_nSubWeapon;
            m_pBtlMgr->SetJawParent(weapon, m_pBtlMgr->GetEnemy(m_nTarget)->m_nObject);
            pool->PlayObject(weapon, 1, 0);
            m_nState = kStateAction;
            return;
        }
        case kRpgCmdDefend:
            RpgFormat(text, sizeof text, "%sは防御している…", train->GetName());
            break;
        case kRpgCmdFlee:
            // Fleeing never succeeds.
            RpgFormat(text, sizeof text, "%sは逃走した…<WAIT060><BR>…逃走に失敗した！", train->GetName());
            break;
        default:
            VANT_FATAL("パラメーターが異常です");
    }
    m_pBtlMgr->SetMessage(text);
    m_nState = kStateTurnEnd;
}

// The enemy's choice is fixed: it uses attack 0 of enemy type 0 against member 0. As with a
// member's attack, damage comes later through ApplyAttack.
void cRpgBtlProc::EnemyActs(s32 enemy) {
    (void)enemy;
    m_nAttackerObj = m_pBtlMgr->GetEnemy(0)->m_nObject;
    m_nTargetObj = m_pBtlMgr->GetCharObj(0)->m_nBody;
    m_pBtlMgr->SetJawParent(m_nAttackerObj, m_nTargetObj);
    const cRpgEnemyAttack* attack = m_pBtlMgr->GetEnemyType(0)->GetAttack(0);
    m_pGameMgr->GetGameObjMgr()->PlayObject(m_nAttackerObj, attack->m_nAnime, attack->m_nPattern);
    m_nState = kStateAction;
}

void cRpgBtlProc::EndAction() {
    // Only the running action ends here: a stray end command of another animation must not
    // skip a state.
    if (m_nState == kStateAction) m_nState = kStateTurnEnd;
}

// Picks the side by the combatant stored in StepTurn. The state is left alone, so the turn goes on
// waiting for EndAction; each call rolls and deals a hit of its own.
void cRpgBtlProc::ApplyAttack() {
    const s32 party = m_pBtlMgr->GetPartyCount();
    if (m_nCombatant < party) {
        MemberAttackHits(m_nCombatant);
    } else {
        EnemyAttackHits(m_nCombatant - party);
    }
}

// Damage is attack plus weapon power, varied by up to a tenth, less defence. For example, 10 + 10
// + 10 gives 30 and a spread of 3; a roll of -1.5 leaves 28.5, and a defence of 12 leaves 16.5,
// which is cut to 16.
void cRpgBtlProc::MemberAttackHits(s32 member) {
    cRpgPT* pt = m_pBtlMgr->pPT(member);
    cRpgPTTrain* train = m_pBtlMgr->pPT_Train(member);
    f32 a = f32(pt->m_Status[cRpgStatus::kAttack] + train->m_Status[cRpgStatus::kAttack]);
    const cRpgItem* item = m_pBtlMgr->GetItem(train->m_Slot[m_nWeaponSlot].m_nItem);
    // An item can hold several attack effects, and their powers add up; effects with another flag,
    // such as the default -1, are passed over.
    for (const cRpgItemEffect& effect : item->m_Effect) {
        if (effect.m_nFlag == cRpgItemEffect::kFlagAttack) a += f32(effect.m_nPower);
    }
    // Clamped before the spread is taken, so that -s to s is a proper range.
    a = Clamp(a);
    const f32 s = a * 0.1f;
    a = Clamp(a + m_pBtlMgr->RandomFloat(-s, s));
    cRpgEnemy* enemy = m_pBtlMgr->GetEnemy(m_nTarget);
    const cRpgEnemyData* type = m_pBtlMgr->GetEnemyTypeOf(m_nTarget);
    // Defence above the attack gives 0 damage; a negative value would add hit points in the
    // subtraction below.
    a = Clamp(a - f32(enemy->m_Status[cRpgStatus::kDefence] + type->m_Status[cRpgStatus::kDefence]));
    const s32 damage = s32(a);
    // An enemy's hit points may go below 0.
    enemy->m_Status[cRpgStatus::kHp] -= damage;

    cGameObjMgr* pool = m_pGameMgr->GetGameObjMgr();
    char text[kAttackMessageSize];
    // A surviving enemy plays animation 1; a fallen one plays animation 2 and gets the longer
    // message.
    if (enemy->m_Status[cRpgStatus::kHp] > 0) {
        pool->PlayObject(m_nTargetObj, 1, 0);
        RpgFormat(text, sizeof text, "%sのこうげき！<BR>%sに%dのダメージ！", train->GetName(), type->GetName(),
                  damage);
    } else {
        pool->PlayObject(m_nTargetObj, 2, 0);
        RpgFormat(text, sizeof text, "%sのこうげき！<BR>%sに%dのダメージ！<WAIT060><BR>%sをやっつけた！",
                  train->GetName(), type->GetName(), damage, type->GetName());
    }
    m_pBtlMgr->SetMessage(text);
}

// Deals the enemy's hit to member 0's train. With an attack of 30, a roll of +2 and a defence of
// 10 the damage is 22, or 11 if the member defends; 50 hit points then become 39.
void cRpgBtlProc::EnemyAttackHits(s32 enemyIndex) {
    const cRpgEnemy* enemy = m_pBtlMgr->GetEnemy(enemyIndex);
    const cRpgEnemyData* type = m_pBtlMgr->GetEnemyTypeOf(enemyIndex);
    f32 a = Clamp(f32(enemy->m_Status[cRpgStatus::kAttack] + type->m_Status[cRpgStatus::kAttack]));
    const f32 s = a * 0.1f;
    a = Clamp(a + m_pBtlMgr->RandomFloat(-s, s));
    cRpgPTTrain* train = m_pBtlMgr->pPT_Train(0);
    a -= f32(train->m_Status[cRpgStatus::kDefence]);
    // The command stays set until the next round of choices, so defending halves the damage even
    // when the enemy acts before the member. Halving comes after defence is taken off; a negative
    // result stays negative and is clamped next.
    if (m_pBtlMgr->GetCommand(0)->m_nKind == kRpgCmdDefend) a /= 2.0f;
    a = Clamp(a);
    // GetStatus gives the tween's target, so a hit during an unfinished slide counts from the
    // final value, not from the one on screen.
    const s32 hp = (*train->GetStatus())[cRpgStatus::kHp];
    s32 h = s32(f32(hp) - a);
    // Hit points stop at 0, which also limits the loss shown: 11 damage against 5 hit points is
    // reported as 5.
    if (h < 0) h = 0;
    train->m_Hp.Start(kEaseQuadOut, f32(h), 60.0f);
    // The number shown is what the train really lost.
    const s32 lost = hp - h;
    m_pGameMgr->GetGameObjMgr()->PlayObject(m_nTargetObj, 1, 0);
    char text[kAttackMessageSize];
    if (h > 0) {
        RpgFormat(text, sizeof text, "%sのこうげき！<BR>%sに%dのダメージ！", type->GetName(), train->GetName(), lost);
    } else {
        RpgFormat(text, sizeof text, "%sのこうげき！<BR>%sに%dのダメージ！<BR>%sは大ダメージを受けた！<WAIT060>",
                  type->GetName(), train->GetName(), lost, train->GetName());
    }
    m_pBtlMgr->SetMessage(text);
}

// ---------------------------------------------------------------------------------------------
// Turn end and battle end

void cRpgBtlProc::StepTurnEnd() {
    // The message of the last action has to finish before the battle is judged.
    if (!IsMessageIdle()) return;
    s32 alive = 0;
    for (s32 i = 0; i < m_pBtlMgr->GetPartyCount(); ++i) {
        alive += (*m_pBtlMgr->pPT_Train(i)->GetStatus())[cRpgStatus::kHp] > 0 ? 1 : 0;
    }
    // The party is checked before the enemies, so a retreat would win if both sides had fallen.
    // Neither ending waits for decide here, because StepBattleEnd asks for it.
    if (alive == 0) {
        m_pBtlMgr->SetMessage("撤退するハメになった…");
        m_nState = kStateRetreat;
        return;
    }
    s32 enemies = 0;
    for (s32 i = 0; i < m_pBtlMgr->GetEnemyCount(); ++i) {
        enemies += m_pBtlMgr->GetEnemy(i)->m_Status[cRpgStatus::kHp] > 0 ? 1 : 0;
    }
    if (enemies == 0) {
        m_nState = kStateVictory;
        m_pBtlMgr->PlayVictoryBgm();
        return;
    }
    if (!DecidePushed()) return;
    DeactivateMessage();
    NextTurn();
    // While entries remain in the turn list the next combatant acts. After the last one a new
    // round begins with member 0, whose old command is cleared so that it cannot pass for a new
    // choice.
    if (m_nTurnPos < m_pBtlMgr->GetTurnList()->GetCount()) {
        m_nState = kStateTurn;
        return;
    }
    m_nCurMember = 0;
    m_pBtlMgr->GetCommand(0)->Clear();
    m_pCmdWnd->Open(true);
    m_nState = kStateCommand;
}

// Shared by victory and retreat. Update does nothing in kStateFadeOut, so the fade and the request
// to end the scene are issued just once.
void cRpgBtlProc::StepBattleEnd() {
    if (!IsMessageIdle() || !DecidePushed()) return;
    DeactivateMessage();
    cGlobalAccess::FadeOut(30, cArgbColor(0, 0, 0, 255));
    m_nState = kStateFadeOut;
    m_pBtlMgr->GetBattleScene()->RequestEnd();
}
