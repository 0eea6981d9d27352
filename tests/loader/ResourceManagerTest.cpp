// The background loader: batches in push order with their own folder and render setting,
// the results of each kind, busy reporting across batches, fatal and silent failures,
// the shut-down while a batch runs, and the log lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Core/CResourceManager.h"
#include "Core/cResRequest.h"
#include "LoaderFakes.h"
#include "support/FatalCatcher.h"

using testing::ElementsAre;

namespace {

// A u8 literal has type char8_t in C++20, so it needs this cast before std::string can copy it up
// to its terminating zero.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Holds the loader inside one texture load until the test opens it.
class Gate {
public:
    // Called on the loader thread from the texture hook. The wait releases the mutex, which is
    // what lets WaitArrived and Open take the lock meanwhile. Nothing resets the flags, so after
    // one Open every later arrival passes straight through.
    void Arrive() {
        std::unique_lock lock(m_Mutex);
        m_bArrived = true;
        m_Changed.notify_all();
        m_Changed.wait(lock, [this] { return m_bOpen; });
    }
    // Returns at once if the loader is already there. There is no timeout: a load that misses the
    // gate hangs the test here.
    void WaitArrived() {
        std::unique_lock lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_bArrived; });
    }
    void Open() {
        std::lock_guard lock(m_Mutex);
        m_bOpen = true;
        m_Changed.notify_all();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_bArrived = false;
    bool m_bOpen = false;
};

// Sets mode and colour and leaves the rest as constructed. The colour is packed as alpha, red,
// green, blue, so 0x80FF0000 is logged as 255,0,0,128.
cRenderParam Param(s32 mode, u32 color) {
    cRenderParam param;
    param.SetKind(mode);
    param.SetColor(cArgbColor(color));
    return param;
}

class ResourceManagerTest : public testing::Test {
protected:
    void SetUp() override {
        app.files->AddFile("Vant/Img/gate.tga");
        app.files->AddFile("Vant/Img/a.tga");
        app.files->AddFile("Texture/b.tga");
        app.files->AddFile("Vant/Model/car.smf");
        app.files->AddFile("Vant/SE/SE001.wav");
        app.files->AddFile("Vant/BGM/CharSel.ogg");
        // Runs on the loader thread for each texture load. A test that pushes gate.tga has to open
        // the gate before waiting for idle.
        app.renderer->onLoadTexture = [this](const std::string& path) {
            if (path == "Vant/Img/gate.tga") gate.Arrive();
        };
    }

    LoaderTestApp app;
    Gate gate;
};

TEST_F(ResourceManagerTest, RequestsRunInPushOrderEachWithItsFolderAndRenderSetting) {
    CResourceManager* loader = app.StartLoader();
    Engine::ITexture* gated = nullptr;
    loader->Push(new cResRequest("Vant/Img", "gate.tga", Param(1, 0), &gated));
    gate.WaitArrived();
    // The gated request has already logged its options and folder lines, so clearing drops them.
    // Its texture line still appears below because the fake logs a load after the hook returns.
    app.log.Clear();

    // Pushed while the first batch runs: the next batch, in push order.
    Engine::ITexture* texture = reinterpret_cast<Engine::ITexture*>(0x1);
    Engine::IModelData* model = nullptr;
    Engine::ISoundEffect* sound = nullptr;
    Engine::IAudioStream* stream = nullptr;
    Engine::ITexture* plain = nullptr;
    loader->Push(new cResRequest("Vant/Img", "a.tga", Param(1, 0x80FF0000), &texture));
    EXPECT_EQ(texture, nullptr) << "the requester's pointer reads null from construction on";
    loader->Push(new cResRequest("Vant/Model", "car.smf", Param(2, 0), &model));
    // This constructor takes no render setting; the log shows such requests running with mode 3
    // and an all-zero colour.
    loader->Push(new cResRequest("Vant/SE", "SE001.wav", &sound, 2));
    loader->Push(new cResRequest("Vant/BGM", "CharSel.ogg", &stream));
    loader->Push(new cResRequest("Texture", "b.tga", &plain));
    EXPECT_EQ(loader->IsBusy(), 1);
    EXPECT_EQ(cResRequest::Loaded(texture), nullptr);
    EXPECT_EQ(cResRequest::Loaded(gated), nullptr);

    gate.Open();
    ASSERT_TRUE(app.WaitIdle());
    EXPECT_EQ(loader->IsLoading(), 0);

    // Each queued request logs options, folder and load, in that order. Comparing the whole list
    // catches a setting that leaks into the next request, such as mode 2 staying on for the sound.
    EXPECT_THAT(app.log.Lines(),
                ElementsAre("texture Vant/Img/gate.tga",  //
                            "options 1 255,0,0,128 0 0", "folder Vant/Img", "texture Vant/Img/a.tga",
                            "options 2 0,0,0,0 0 0", "folder Vant/Model", "model Vant/Model/car.smf",
                            "options 3 0,0,0,0 0 0", "folder Vant/SE", "sound Vant/SE/SE001.wav 2 0",
                            "options 3 0,0,0,0 0 0", "folder Vant/BGM", "stream Vant/BGM/CharSel.ogg 1 OggVorbis",
                            "options 3 0,0,0,0 0 0", "folder Texture", "texture Texture/b.tga"));

    ASSERT_NE(gated, nullptr);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(stream, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(static_cast<FakeTexture*>(texture)->path, "Vant/Img/a.tga");
    EXPECT_EQ(static_cast<FakeModel*>(model)->path, "Vant/Model/car.smf");
    EXPECT_EQ(static_cast<FakeSound*>(sound)->channels, 2);
    EXPECT_EQ(static_cast<FakeStream*>(stream)->path, "Vant/BGM/CharSel.ogg");
    EXPECT_EQ(static_cast<FakeTexture*>(plain)->path, "Texture/b.tga");
    // The requester owns what was loaded and gives back one reference per result.
    const std::vector<Engine::IEngineObject*> loaded = {gated, texture, model, sound, stream, plain};
    for (Engine::IEngineObject* object : loaded) {
        object->Release();
    }
}

TEST_F(ResourceManagerTest, AFailedSoundStaysNullAndTheLoaderGoesOn) {
    CResourceManager* loader = app.StartLoader();
    // A non-null junk address makes the check meaningful: only a write can turn it into null. It
    // must never be dereferenced.
    Engine::ISoundEffect* missing = reinterpret_cast<Engine::ISoundEffect*>(0x1);
    Engine::IAudioStream* missingStream = reinterpret_cast<Engine::IAudioStream*>(0x1);
    Engine::ISoundEffect* voice = nullptr;
    app.files->AddFile("Vant/Comic/VO0001.wav");
    loader->Push(new cResRequest("Vant/SE", "nothing.wav", &missing, 2));
    loader->Push(new cResRequest("Vant/BGM", "nothing.ogg", &missingStream));
    loader->Push(new cResRequest("Vant/Comic", "VO0001.wav", Param(1, 0), &voice));
    ASSERT_TRUE(app.WaitIdle());

    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(missingStream, nullptr);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(static_cast<FakeSound*>(voice)->channels, 1) << "a cut-in voice has one channel";
    voice->Release();
}

TEST_F(ResourceManagerTest, KindsThatNoCodeQueuesStillWork) {
    CResourceManager* loader = app.StartLoader();
    app.files->AddFile("Dlg/text.txt", "hello");

    Engine::IEngineObject* resource = nullptr;
    // Fields have to be filled before Push, since from then on the loader thread works on the
    // request.
    auto* resourceRequest = new cResRequest(5);
    std::strcpy(resourceRequest->m_szFolder, "Vant/Model");
    std::strcpy(resourceRequest->m_szFile, "car.smf");
    resourceRequest->m_ppResource = &resource;

    s32 statusNine = 0;
    auto* statusRequest = new cResRequest(9);
    statusRequest->m_pStatus = &statusNine;

    // The folder browser: this platform has none, so the user "cancelled".
    s32 browseStatus = 0;
    char path[260] = "untouched";
    auto* browseRequest = new cResRequest(13);
    browseRequest->m_pStatus = &browseStatus;
    browseRequest->m_pPathOut = path;

    char dialogText[16] = {};
    auto* dialogRequest = new cResRequest(7);
    std::strcpy(dialogRequest->m_szFolder, "Dlg");
    std::strcpy(dialogRequest->m_szFile, "text.txt");
    dialogRequest->m_pDLG_STR = dialogText;

    testing::internal::CaptureStdout();
    loader->Push(resourceRequest);
    loader->Push(statusRequest);
    loader->Push(browseRequest);
    loader->Push(new cResRequest(7));  // no text pointer
    loader->Push(dialogRequest);
    loader->Push(new cResRequest(6));
    loader->Push(new cResRequest(8));
    ASSERT_TRUE(app.WaitIdle());
    const std::string out = testing::internal::GetCapturedStdout();

    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(static_cast<FakeModel*>(resource)->path, "Vant/Model/car.smf");
    resource->Release();
    EXPECT_EQ(statusNine, 100);
    EXPECT_EQ(browseStatus, 2);
    EXPECT_STREQ(path, "untouched");
    EXPECT_NE(out.find("                 : -> m_pDLG_STR:NULL\n"), std::string::npos);
    EXPECT_EQ(out.find("OpenFailed"), std::string::npos);
    EXPECT_STREQ(dialogText, "") << "the text is read but handed to no one";
    // 6 and 8 set no folder; 5, 7, 9 and 13 do.
    EXPECT_EQ(app.log.With("folder ").size(), 5u);
}

// The course and story loads (kinds 10 and 11) read real scripts into the comic script
// manager: the story script tests run them through the loader.
TEST_F(ResourceManagerTest, TheComicReleaseKindReachesTheGameManagerWithoutAFolder) {
    CResourceManager* loader = app.StartLoader();
    loader->Push(new cResRequest(12, 3, 0, 0, 0));  // no comic script manager: nothing to release
    ASSERT_TRUE(app.WaitIdle());
    EXPECT_THAT(app.log.With("folder"), ElementsAre());
}

TEST_F(ResourceManagerTest, ShutDownFinishesTheRunningBatchAndDropsTheRest) {
    CResourceManager* loader = app.StartLoader();
    Engine::ITexture* gated = nullptr;
    Engine::ITexture* queued = reinterpret_cast<Engine::ITexture*>(0x1);
    Engine::ITexture* late = reinterpret_cast<Engine::ITexture*>(0x1);
    // Replaces the fixture's hook. It runs on the loader thread, so it keeps the batch running
    // until the stop is signalled and only then pushes.
    app.renderer->onLoadTexture = [&](const std::string& path) {
        if (path != "Vant/Img/gate.tga") return;
        gate.Arrive();
        // The stop is signalled while this batch runs: a push from inside it is dropped.
        while (loader->IsStopping() == 0) std::this_thread::yield();
        loader->Push(new cResRequest("Vant/Img", "a.tga", &late));
    };
    loader->Push(new cResRequest("Vant/Img", "gate.tga", &gated));
    // Puts b.tga in the batch after the running one; pushed earlier, it could be loaded together
    // with the gate.
    gate.WaitArrived();
    loader->Push(new cResRequest("Texture", "b.tga", &queued));
    EXPECT_EQ(queued, nullptr);

    // Started after the two pushes, so the expected text holds no PUSH line for them; the late
    // push adds none either, as a dropped request is not announced.
    testing::internal::CaptureStdout();
    // Stopping waits for the loader thread to end, and that thread is held at the gate. Calling it
    // here directly would block before Open could be reached.
    std::thread stopper([&] { app.StopLoader(); });
    while (loader->IsStopping() == 0) std::this_thread::yield();
    // The gate opens only once the stop is signalled; otherwise the loader could finish the batch
    // and start on b.tga first.
    gate.Open();
    stopper.join();
    const std::string out = testing::internal::GetCapturedStdout();

    ASSERT_NE(gated, nullptr) << "the running batch is carried out in full";
    gated->Release();
    EXPECT_EQ(queued, nullptr) << "the next batch is dropped";
    EXPECT_EQ(late, nullptr) << "a push after the stop is dropped";
    EXPECT_THAT(app.log.With("texture"), ElementsAre("texture Vant/Img/gate.tga"));
    EXPECT_EQ(out, "ABORT CResourceManager\nEXIT ResourceManager\n");
}

TEST_F(ResourceManagerTest, PrintsItsLifeOnStandardOutput) {
    // Capture begins before StartLoader to catch the BOOT line. Waiting for idle before the stop
    // matters too: a batch not yet begun would be dropped and texture would stay null.
    testing::internal::CaptureStdout();
    CResourceManager* loader = app.StartLoader();
    Engine::ITexture* texture = nullptr;
    loader->Push(new cResRequest("Vant/Img", "a.tga", &texture));
    loader->Push(new cResRequest(12, 0, 0, 0, 0));
    ASSERT_TRUE(app.WaitIdle());
    app.StopLoader();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "BOOT ResourceManager\n"
              "CResourceManager : PUSH [a.tga]\n"
              "CResourceManager : PUSH []\n"
              "ABORT CResourceManager\n"
              "EXIT ResourceManager\n");
    texture->Release();
}

TEST_F(ResourceManagerTest, LongNamesAreCutToTheirFieldAndAMissingGameManagerIsFatal) {
    const std::string longName(300, 'n');
    Engine::ITexture* texture = nullptr;
    // Push throws before it takes the request over, so the test keeps ownership and frees it.
    std::unique_ptr<cResRequest> request(new cResRequest(longName.c_str(), longName.c_str(), &texture));
    EXPECT_EQ(std::strlen(request->m_szFolder), 259u);
    EXPECT_EQ(std::strlen(request->m_szFile), 259u);

    CResourceManager* loader = app.StartLoader();
    app.RemoveGameManager();
    // Turns a fatal stop into a FatalError exception. It can be caught here because Push makes the
    // check on the calling thread.
    ScopedFatalThrow fatal;
    try {
        loader->Push(request.get());
        FAIL() << "no game manager must be fatal";
    } catch (const FatalError& error) {
        EXPECT_EQ(error.Message(), "ポインタがNULLです");
    }
    EXPECT_EQ(loader->IsBusy(), 0);
}

using ResourceManagerDeathTest = ResourceManagerTest;

TEST_F(ResourceManagerDeathTest, AMissingTextureOrModelStopsTheProgram) {
    // This style runs the test afresh in a new process instead of only forking, which matters
    // because the loader starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is a regular expression matched against the child's error output, hence the
    // escaped brackets. WaitIdle keeps the child alive until the loader thread meets the missing
    // file and exits with code 3.
    EXPECT_EXIT(
        {
            CResourceManager* loader = app.StartLoader();
            Engine::ITexture* texture = nullptr;
            loader->Push(new cResRequest("Vant/Img", "nothing.tga", &texture));
            app.WaitIdle();
        },
        testing::ExitedWithCode(3),
        "\\[ERROR\\] " + Utf8(u8"ファイルが読み込めませんでした") + " : Vant/Img/nothing.tga\nASSERT : ");
    // car.smf is registered only under Vant/Model, so asking for it in Vant/Img is a miss.
    EXPECT_EXIT(
        {
            CResourceManager* loader = app.StartLoader();
            Engine::IModelData* model = nullptr;
            loader->Push(new cResRequest("Vant/Img", "car.smf", Param(1, 0), &model));
            app.WaitIdle();
        },
        testing::ExitedWithCode(3),
        "\\[ERROR\\] " + Utf8(u8"ファイルが読み込めませんでした") + " : Vant/Img/car.smf\nASSERT : ");
}

TEST_F(ResourceManagerDeathTest, AKindOutsideOneToThirteenStopsWithoutTheBox) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (s32 kind : {0, 14}) {
        // EXPECT_EXIT matches only the error output. Pointing descriptor 1 at descriptor 2 before
        // the loader starts brings its printed lines into the text being matched.
        EXPECT_EXIT(
            {
                dup2(2, 1);  // the loader's line goes to the standard output
                CResourceManager* loader = app.StartLoader();
                loader->Push(new cResRequest(kind));
                app.WaitIdle();
            },
            testing::ExitedWithCode(3), "BOOT ResourceManager\nCResourceManager : PUSH \\[\\]\n"
                                        "ERROR : CResouceManager Invalid Data Type\nASSERT : ");
    }
}

// A loader built on the manager, as the tests' holdable loaders are: its thread runs only once
// the whole object is built and started, runs the most derived loop, and has ended before the
// derived part is destroyed.
class WatchedLoader : public CResourceManager {
public:
    using CResourceManager::CResourceManager;
    // Stop has to be called here, while the derived part still exists. Left to the base
    // destructor, the thread could still be in this class's ThreadMain after its members are gone.
    ~WatchedLoader() override {
        Stop();
        endedBeforeDerivedGone = !running.load();
    }
    void ThreadMain() override {
        running = true;
        started = true;
        CResourceManager::ThreadMain();
        running = false;
    }
    std::atomic<bool> started{false};
    std::atomic<bool> running{false};
    // Static because it is read after the object has been deleted.
    static inline bool endedBeforeDerivedGone = false;
};

TEST_F(ResourceManagerTest, TheThreadStartsOnTheWholeObjectAndEndsBeforeAnyPartGoes) {
    auto* loader = new WatchedLoader(app.core, app.files, nullptr, app.renderer, app.GetGlobalAccess());
    Engine::ITexture* texture = nullptr;
    loader->Push(new cResRequest("Vant/Img", "a.tga", Param(1, 0), &texture));
    usleep(50 * 1000);
    EXPECT_FALSE(loader->started.load()) << "no thread before Start";
    EXPECT_EQ(cResRequest::Loaded(texture), nullptr);

    loader->Start();
    // Polls every millisecond, up to 5000 times, so a stuck loader fails the checks after about
    // five seconds instead of hanging.
    for (int i = 0; i < 5000 && loader->IsBusy(); ++i) usleep(1000);
    EXPECT_TRUE(loader->started.load()) << "the derived loop runs";
    ASSERT_NE(cResRequest::Loaded(texture), nullptr);
    texture->Release();

    testing::internal::CaptureStdout();
    // Runs Stop in ~WatchedLoader and then the base destructor; a single ABORT and EXIT pair shows
    // the stop is not carried out twice.
    delete loader;
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(WatchedLoader::endedBeforeDerivedGone);
    EXPECT_EQ(said, "ABORT CResourceManager\nEXIT ResourceManager\n") << "stopped once";
}

}  // namespace
