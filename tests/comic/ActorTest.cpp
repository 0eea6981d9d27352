// The picture actors and the comic camera: view panels fitted to the race view and rendered
// during the update, sprites and their sizes, the screen rectangle under zoom, pan and shake,
// overlay fades by priority, the wait timer, and what a runner draws.
#include "ComicFixture.h"
#include "Core/cScene3D.h"
#include "Engine/Headless.h"

namespace {

using Engine::DrawCall;
using Engine::DrawOp;

// A test works on the actors and the camera of runner 0 directly. Their setters and UpdateActor
// need no started script; only the runner's own Draw does.
class Actors : public ComicFixture {
protected:
    // PutScript comes before Load because Load opens the assembled file. The script waits for a
    // button, so once it is started the runner stays alive while a test looks at what it draws.
    Actors() {
        PutScript(1, u8"WaitButton\nEnd\n");
        Load(1, {{0, 1}});
        m_pScript = m_pComics->GetScript(0);
        m_pRenderer = m_pApp->GetRenderer();
    }
    // This body runs before ComicFixture's destructor destroys the application, so the renderer
    // and the manager still exist here. The manager must be given null because m_SceneView is a
    // member of this class and is gone before the manager is.
    ~Actors() override {
        if (m_pView) m_pView->Release();
        m_pMgr->SetSceneView(0, nullptr);
    }
    // Race view 0 drawn into a w x h render target.
    void SetRaceView(s32 w, s32 h) {
        m_pView = m_pRenderer->CreateRenderTarget(w, h, 4);
        m_SceneView.Clear();
        m_SceneView.m_pRenderTarget = m_pView;
        m_pMgr->SetSceneView(0, &m_SceneView);
    }
    std::vector<DrawCall> Pending() { return Engine::Headless::GetPendingCalls(m_pRenderer); }
    // The calls recorded since `before` calls were pending.
    std::vector<DrawCall> Since(size_t before) {
        // `before` must be a count taken from this same pending list with nothing removed since,
        // or the start of the range would lie past the end.
        const std::vector<DrawCall> all = Pending();
        return std::vector<DrawCall>(all.begin() + std::ptrdiff_t(before), all.end());
    }

    cComicScript* m_pScript;
    Engine::IRenderer* m_pRenderer;
    Engine::ITexture* m_pView = nullptr;
    cSceneView m_SceneView{};
};

TEST_F(Actors, AViewPanelShowsTheLargestCentredPartOfTheRaceView) {
    SetRaceView(1280, 720);
    struct Row {
        s32 w, h;
        Rect2D<f32> view;
    };
    // The view keeps the panel's proportions inside 1280 x 720. For 400 x 300 the full height of
    // 720 gives a width of 720 * 4 / 3 = 960, centred at (1280 - 960) / 2 = 160. For 1280 x 200
    // the full width gives a height of 200, centred at (720 - 200) / 2 = 260.
    for (const Row& row : {Row{400, 300, {160, 0, 960, 720}}, Row{1280, 200, {0, 260, 1280, 200}}}) {
        cComicActor* actor = m_pScript->GetActor(2);
        actor->CreateSurface(m_pRenderer, row.w, row.h);
        actor->SetFlag(ACTOR_FLG_VIEW, 1);
        actor->SetFlag(ACTOR_FLG_ALTDRAW, 1);
        actor->SetBlur(1);
        // The fake race appends each composition, so without this the second row would find two of
        // them.
        m_Race.m_Compositions.clear();
        const size_t before = Pending().size();
        m_pScript->UpdateActor(2, 1.0f);
        EXPECT_EQ(actor->GetViewRect(), row.view);

        // Rendered into the panel's own target at once: cleared, filled black, composed.
        const std::vector<DrawCall> calls = Since(before);
        // The composition itself adds no draw call, because the fake race only records it. It is
        // an ASSERT since the lines below index the vector.
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[0].op, DrawOp::SetRenderTarget);
        EXPECT_EQ(calls[0].texture.pointer, actor->GetTexture());
        EXPECT_EQ(calls[1].op, DrawOp::Clear);
        EXPECT_EQ(calls[2].op, DrawOp::FillRect);
        EXPECT_EQ(calls[2].dst, Rect2D<f32>(0, 0, f32(row.w), f32(row.h)));
        EXPECT_EQ(calls[2].colors[0], cArgbColor(0, 0, 0, 255));
        EXPECT_EQ(calls[3].op, DrawOp::ResetRenderTarget);
        ASSERT_EQ(m_Race.m_Compositions.size(), 1u);
        EXPECT_EQ(m_Race.m_Compositions[0].source, row.view);
        EXPECT_EQ(m_Race.m_Compositions[0].view, m_pView);
        EXPECT_EQ(m_Race.m_Compositions[0].blur, 1);
        EXPECT_EQ(m_Race.m_Compositions[0].altDraw, 1);
    }
}

TEST_F(Actors, APanelKeepsItsRenderTargetWhileItsSizeStays) {
    cComicActor* actor = m_pScript->GetActor(0);
    actor->CreateSurface(m_pRenderer, 64, 32);
    Engine::ITexture* first = actor->GetTexture();
    actor->CreateSurface(m_pRenderer, 64, 32);
    EXPECT_EQ(actor->GetTexture(), first);
    // Only non-null and the size are checked here: a new target may get the address of the
    // released one, so comparing it with `first` would prove nothing.
    actor->CreateSurface(m_pRenderer, 32, 32);
    EXPECT_NE(actor->GetTexture(), nullptr);
    EXPECT_EQ(actor->GetSize(), cPointI(32, 32));

    actor->SetFlag(ACTOR_FLG_VIEW, 1);
    // A view panel needs a target to render into, so updating one after its surface was released
    // stops with a fatal message instead of skipping the panel.
    actor->ReleaseSurface();
    EXPECT_EQ(Fatal([&] { m_pScript->UpdateActor(0, 1.0f); }), "テクスチャーがありません");
}

TEST_F(Actors, SpritesTakeThePictureSizeForNegativeSizes) {
    Engine::ITexture* picture = m_pRenderer->CreateRenderTarget(200, 100, 4);
    struct Row {
        SPRITE_INFO sprite;
        Engine::ITexture* texture;
        cPointI src, size;
    };
    // Fractions are cut off (10.9 becomes 10) and negative source positions become 0. A negative
    // size takes the whole picture's size on that axis alone, without subtracting the source
    // position: from (5, 6) the size is still 200 x 100, and {16, -2} gives 16 x 100.
    const Row rows[] = {
        {{0, 10.9f, 20.2f, 30.7f, 40.1f}, picture, {10, 20}, {30, 40}},
        {{0, 5, 6, -1, -1}, picture, {5, 6}, {200, 100}},
        {{0, -3.5f, -8, 16, -2}, picture, {0, 0}, {16, 100}},
        {{0, 5, 6, -1, -1}, nullptr, {5, 6}, {0, 0}},  // not loaded: nothing to show
    };
    for (const Row& row : rows) {
        cComicActor* actor = m_pScript->GetActor(1);
        actor->SetSprite(row.texture, &row.sprite);
        EXPECT_EQ(actor->GetSrcPos(), row.src);
        EXPECT_EQ(actor->GetSize(), row.size);
        EXPECT_EQ(actor->GetWidth(), f32(row.size.x));
        EXPECT_EQ(actor->GetHeight(), f32(row.size.y));
    }
    // The last row has left the actor with a null texture, so it no longer refers to the picture.
    picture->Release();
}

TEST_F(Actors, TheScreenRectangleFollowsZoomPanAndShake) {
    cComicActor* actor = m_pScript->GetActor(0);
    cComicCamera* camera = m_pScript->GetCamera();
    // With a last argument of 0 these calls take effect at once; GetDestRect sees them without an
    // update in between.
    actor->SizeTo(0, 100.0f, 50.0f, 0.0f);
    camera->ZoomTo(0, 2.0f, 0.0f);
    Rect2D<f32> rect;
    // The rectangle is centred on the screen's middle (640, 360). Zoom 2 turns 100 x 50 into 200 x
    // 100, so the corner is 640 - 100 = 540 and 360 - 50 = 310.
    EXPECT_EQ(*actor->GetDestRect(&rect), Rect2D<f32>(540, 310, 200, 100));
    camera->PanTo(0, 10.0f, -5.0f, 0.0f);
    actor->MoveTo(0, 30.0f, 0.0f, 0.0f);
    // The pan is subtracted from the actor's position before zooming: x = 540 + 2 * (30 - 10) =
    // 580 and y = 310 + 2 * (0 + 5) = 320.
    EXPECT_EQ(*actor->GetDestRect(&rect), Rect2D<f32>(580, 320, 200, 100));

    // Back to zoom 1 without pan or move, the 100 x 50 rectangle rests at (590, 335), the base the
    // shake offsets are measured from.
    camera->ZoomTo(0, 1.0f, 0.0f);
    camera->PanTo(0, 0.0f, 0.0f, 0.0f);
    actor->MoveTo(0, 0.0f, 0.0f, 0.0f);
    actor->SetFlag(ACTOR_FLG_SHAKE, 1);
    bool seen[6] = {};
    // Each call gives a fresh offset without any update, so 600 reads on two axes are enough to
    // meet all six values from -3 to 2. The two asserts also keep the index into `seen` between 0
    // and 5.
    for (s32 n = 0; n < 600; ++n) {
        actor->GetDestRect(&rect);
        for (f32 offset : {rect.x - 590.0f, rect.y - 335.0f}) {
            ASSERT_GE(offset, -3.0f);
            ASSERT_LE(offset, 2.0f);
            seen[s32(offset) + 3] = true;
        }
    }
    for (bool s : seen) EXPECT_TRUE(s);

    // An actor that belongs to no runner cannot work out its screen rectangle.
    cComicActor loose;
    EXPECT_EQ(Fatal([&] { loose.GetDestRect(&rect); }), "ポインタがNULLです");
}

TEST_F(Actors, OverlayFadesYieldOnlyToLowerPrioritiesAndAWaitRunsToItsEnd) {
    cComicCamera camera;
    EXPECT_EQ(camera.GetColor().a, 255);
    EXPECT_EQ(camera.GetFadePriority(), 0);
    // Priority 2 beats the initial 0. The colour is read only after UpdateFade, even though the
    // fade has no duration.
    camera.FadeTo(0, 100.0f, 0.0f, 2);
    camera.FadeTo(0, 50.0f, 0.0f, 1);  // lower: ignored
    camera.UpdateFade(1.0f);
    EXPECT_EQ(camera.GetColor().a, 100);
    camera.FadeTo(0, 10.0f, 0.0f, -1);  // negative: always
    camera.UpdateFade(1.0f);
    EXPECT_EQ(camera.GetColor().a, 10);
    // The negative value is stored as the current priority, replacing the 2.
    EXPECT_EQ(camera.GetFadePriority(), -1);

    camera.StartWait(3.0f);
    camera.UpdateWait(2.0f);
    camera.StartWait(10.0f);  // a running wait is not restarted
    EXPECT_FALSE(camera.IsWaitDone());
    // 2 + 1 reaches the first wait's 3. Had the second StartWait counted, 9 would still be left.
    camera.UpdateWait(1.0f);
    EXPECT_TRUE(camera.IsWaitDone());
    EXPECT_FALSE(camera.IsWaiting());
}

TEST_F(Actors, TheRunnerDrawsItsFillAndItsShownActorsInOrder) {
    Engine::ITexture* picture = m_pRenderer->CreateRenderTarget(32, 16, 4);
    const SPRITE_INFO sprite{0, 0, 0, -1, -1};
    // Set out of order on purpose of the check below: drawing goes by actor index, so 1 comes
    // before 5 whichever got its sprite first.
    for (s32 i : {5, 1, 3}) m_pScript->GetActor(i)->SetSprite(picture, &sprite);
    m_pScript->GetActor(1)->MoveTo(0, 100.0f, 0.0f, 0.0f);
    m_pScript->GetActor(1)->RotateTo(0, 90.0f, 0.0f);
    m_pScript->GetActor(1)->FadeTo(0, 128.0f, 128.0f, 0.0f);
    m_pScript->GetActor(3)->SetFlag(ACTOR_FLG_HIDE, 1);
    m_pScript->SetFlag(COMIC_FLG_FILL, 1);
    m_pScript->Draw();  // not started: nothing
    EXPECT_TRUE(Pending().empty() || Pending().back().op != DrawOp::DrawSprite);
    // Restarting keeps what was set on the actors before, so the move, rotation and fade above
    // still show in the calls below.
    m_pComics->GetScriptRestarted(0);
    Frame();
    const size_t before = Pending().size();
    m_pScript->Draw();
    const std::vector<DrawCall> calls = Since(before);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, DrawOp::FillRect);
    EXPECT_EQ(calls[0].dst, Rect2D<f32>(0, 0, 1280, 720));
    EXPECT_EQ(calls[0].colors[0], cArgbColor(255, 255, 255, 255));
    EXPECT_EQ(calls[1].op, DrawOp::DrawSprite);
    // A 32 x 16 picture centred on the screen starts at (640 - 16, 360 - 8) = (624, 352), and the
    // move adds 100 to x.
    EXPECT_EQ(calls[1].dst, Rect2D<f32>(724, 352, 32, 16));
    EXPECT_EQ(calls[1].src, Rect2D<f32>(0, 0, 32, 16));
    EXPECT_EQ(calls[1].colors[0], cArgbColor(255, 255, 255, 128));
    // Angles are recorded with 65536 to a full turn, so 90 degrees is 16384.
    EXPECT_EQ(calls[1].angle, 16384);
    EXPECT_EQ(calls[2].dst, Rect2D<f32>(624, 352, 32, 16));  // actor 5 over actor 1

    // An ended runner draws nothing.
    m_pScript->Stop();
    const size_t after = Pending().size();
    m_pScript->Draw();
    EXPECT_EQ(Pending().size(), after);
    // The actors outlive this test body, so they let go of the picture before it is released.
    for (s32 i : {5, 1, 3}) m_pScript->GetActor(i)->SetSprite(nullptr, &sprite);
    picture->Release();
}

}  // namespace
