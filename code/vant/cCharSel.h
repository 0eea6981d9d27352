#pragma once
// The character selection of the selection scene. One or two players each move a cursor over
// ten portraits, may switch the shown character between two looks, and decide; a decision
// speaks a voice line of the character (from the voice table, a pair line when the other
// player has already decided). Each player has a panel of pictures for the character under the
// cursor and a 3D preview rendered by an engine scene of its own into a 400 × 376 render
// target. When every player has decided and the outro has played, the chosen characters become
// the formations of trains 0 and 1 (a character number is a formation index). A cancel while
// nobody has decided ends the selection as cancelled.
//
// While it exists it owns the game manager's object pool set-up, both per-screen engine scenes
// and both view slots. Pictures of "CharSel.bin", 3D objects of "CharSel3D.bin" (pool slot 1).
#include "Core/cScene3D.h"
#include "Engine/Engine.h"
#include "Tween.h"

class cAnimeData;
class cCharVoiceTbl;
class cGameObj;
class cGlobalAccess;
class cVant_Mgr;
class cVoiceRandom;

// One player's choice and its preview objects in the game manager's pool.
class cCharSelPlayer {
public:
    enum : s32 { kPreviewObjects = 5 };

    cCharSelPlayer() { Init(); }
    // Character -1, no preview object, undecided, no voice, first look.
    void Init();

    s32 m_nCharacter;
    s32 m_nPreview[kPreviewObjects];  // objects A, B, C, D, E; -1 = not spawned yet
    u8 m_bDecided;
    s32 m_nVoice;
    s32 m_nVariant;
};

// The pictures of one player's side: the character under the cursor in one of two looks.
class cCharSelPanel {
public:
    enum : s32 { kObjectCount = 4 };

    cCharSelPanel() : m_nCharacter(-1), m_nVariant(0), m_pAnimeData(nullptr), m_pObjects{} {}
    ~cCharSelPanel() { Release(); }
    cCharSelPanel(const cCharSelPanel&) = delete;
    cCharSelPanel& operator=(const cCharSelPanel&) = delete;

    void Create(cVant_Mgr* gameMgr, cAnimeData* animeData);
    void Release();
    // Player p's intro, always in the first look.
    void Start(s32 p);
    void SetCharacter(s32 c);
    void StartOutro();
    bool IsOutroDone();
    void SetVariant(s32 v) { m_nVariant = v; }
    s32 GetVariant() const { return m_nVariant; }
    s32 GetCharacter() const { return m_nCharacter; }
    void Update(f32 step);
    void Draw(Engine::IRenderer* renderer);
    // Object 1..4.
    cGameObj* GetObject(s32 n);

private:
    // Pattern on objects 1, 2, 3 (animes of the current look) and 4, in the order given.
    void PlayAll(const s32* order, s16 pattern, s32 variant);

    s32 m_nCharacter;
    s32 m_nVariant;
    cAnimeData* m_pAnimeData;
    cGameObj* m_pObjects[kObjectCount];
};

class cCharSel {
public:
    enum : s32 {
        kStateIdle = 0,
        kStateIntro = 1,
        kStateInput = 2,
        kStateOutro = 3,
        kStateEnd = 4,
        kPlayerMax = 2,
        kCharacterCount = 10,
        kPreviewWidth = 400,
        kPreviewHeight = 376,
        kPreviewTop = 52,
        kSceneCapacity = 1024,
    };

    cCharSel(cGlobalAccess* owner, s32 players);
    ~cCharSel() { Release(); }
    cCharSel(const cCharSel&) = delete;
    cCharSel& operator=(const cCharSel&) = delete;

    void Create(Engine::IRenderer* renderer);
    void Release();
    // Begins (or begins again) the selection: nobody decided, no voice, first looks.
    void Start();
    void Update(f32 step);
    // Begins the frame of both preview scenes.
    void UpdatePreviews();
    // Draw pass 2: each preview scene into its render target.
    void DrawPreviews();
    // Draw pass 3: previews, pool sprites, separator, panels, portraits and cursors.
    void Draw(Engine::IRenderer* renderer);
    // Hides preview objects A to D of every player (after a cancel).
    void HideAll();

    bool IsEnd() const { return m_nState == kStateEnd; }
    bool IsCancelled() const { return m_bCancelled != 0; }
    s32 GetState() const { return m_nState; }
    bool IsActive() const { return m_nState != kStateIdle; }
    // Player 0 or 1; any other index is fatal.
    s32 GetCharacter(s32 p) const;
    cCharSelPanel* GetPanel(s32 p);
    const cCharSelPlayer& GetPlayer(s32 p) const;
    s32 GetPlayerCount() const { return m_nPlayers; }
    cGameObj* GetPortrait(s32 c);
    cGameObj* GetCursor(s32 p);
    cSceneView* GetView(s32 p);
    cCharVoiceTbl* GetVoiceTable() { return m_pVoiceTbl; }
    // Where the voice choice draws; null puts the game's shared generator back.
    void SetRandom(cVoiceRandom* random);

    // The voice table file and the sounds of its voices.
    void LoadVoiceTable();
    void ReadVoiceTable(Engine::IFileReader* reader);
    void LoadVoices();

private:
    void CreatePictures();
    void CreateViews(Engine::IRenderer* renderer);
    void CreatePool();
    void SpawnScenery();

    void UpdateState();
    void BeginInput();
    void BeginOutro();
    bool IsIntroDone();
    bool IsDecideDone();
    bool IsOutroDone();
    void UpdateInput();
    void Refresh(s32 p, s32 previous);
    void ShowPreview(s32 p, s32 c);
    void MoveCursor(s32 p, s32 d);
    void SetFirstOpen(s32 p);
    void SetLastOpen(s32 p);
    void ToggleVariant(s32 p);
    void Decide(s32 p);
    void Undecide(s32 p);
    bool IsOnCharacter(s32 c) const;
    bool BothOn(s32 c) const;

    void Update3D(f32 step);
    void DrawPreviewActors(s32 p);

    // The decision's voice line of player p's character (stops one still held).
    void StartDecideVoice(s32 p);
    void StopVoice(s32 p);
    bool IsVoicePlaying(s32 p);

    s32 m_nState;
    cCharSelPlayer m_Player[kPlayerMax];
    cVant_Mgr* m_pGameMgr;
    cGlobalAccess* m_pOwner;
    s32 m_nPlayers;
    cTween m_Fade;
    cAnimeData* m_pAnimeData;
    cCharSelPanel* m_pPanels;
    cGameObj* m_pPortraits;
    cGameObj* m_pCursors;
    cSceneView* m_pViews;
    Engine::ITexture* m_pBackground;
    cCharVoiceTbl* m_pVoiceTbl;
    u8 m_bCancelled;
    u8 m_bScenerySpawned;
    cVoiceRandom* m_pRandom;
};
