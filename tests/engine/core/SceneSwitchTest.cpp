/*
 * Checks how the engine replaces one scene with another: when the switch happens, what survives
 * it, what is logged and what a refused name does. The fixture registers two small scenes by name,
 * each with a shared keeper object and a counting object, and a load runs the matching builder. A
 * switch asked for during play takes effect at the end of the next frame, and the new objects wake
 * in the frame after that, so tests run frames between the request and the check. Two global
 * counters of Awake and OnDestroy calls show which objects have lived and died.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SharedInstance.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Counts only the Counter objects; a Keeper leaves both totals alone. SetUp zeroes them, because
// they outlive the scenes and the runner.
int g_destroyed = 0;
int g_awoken = 0;

class Counter : public Behaviour {
public:
    void Awake() override { ++g_awoken; }
    void OnDestroy() override { ++g_destroyed; }
};

// The first copy to wake registers itself and moves out of reach of scene switches. A later copy
// fails to register and destroys its own object.
class Keeper : public Behaviour {
public:
    void Awake() override {
        if (!SharedInstance<Keeper>::Register(this)) {
            Destroy(gameObject());
            // Without this return the rejected copy would go on to mark itself as a survivor.
            return;
        }
        DontDestroyOnLoad(gameObject());
    }
    // A rejected copy gets here too. It passes its own pointer, and the first test checks that the
    // registered keeper still holds its place afterwards.
    void OnDestroy() override { SharedInstance<Keeper>::Unregister(this); }
};

class SceneSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_destroyed = g_awoken = 0;
        // Only stores the builder under a name; the objects are made when that name is loaded.
        SceneManager::RegisterScene("First", [](Scene& s) {
            s.CreateGameObject("keeper")->AddComponent<Keeper>();
            s.CreateGameObject("local")->AddComponent<Counter>();
        });
        SceneManager::RegisterScene("Second", [](Scene& s) {
            s.CreateGameObject("keeper")->AddComponent<Keeper>();   // a second copy must not win
            s.CreateGameObject("other")->AddComponent<Counter>();
        });
    }
    // The registry is static, so the scenes would otherwise stay registered after this test.
    void TearDown() override { SceneManager::ClearRegistry(); }
    HeadlessRunner runner;
};

} // namespace

TEST_F(SceneSwitchTest, SurvivorsStayAndTheRestIsDestroyedBeforeTheNewSceneWakes) {
    ASSERT_TRUE(runner.LoadScene("First"));
    runner.RunFrames(1);
    // Kept across the switch, to compare identity later: the same object must remain, not merely
    // some keeper.
    Keeper* keeper = SharedInstance<Keeper>::Get();
    ASSERT_NE(keeper, nullptr);
    Ref<GameObject> local(runner.world().activeScene().Find("local"));

    ASSERT_TRUE(SceneManager::LoadScene("Second"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "First") << "the switch waits for the end of the frame";
    runner.RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Second");
    EXPECT_FALSE(local);
    // The one destroyed Counter belongs to "First"; the one in "Second" is still alive.
    EXPECT_EQ(g_destroyed, 1);
    // Gives the objects of "Second" a frame to wake in, which is when its duplicate keeper finds
    // the place taken and destroys itself.
    runner.RunFrames(1);
    EXPECT_EQ(SharedInstance<Keeper>::Get(), keeper) << "the first instance survives and keeps its place";
    EXPECT_EQ(runner.world().persistentScene().objectCount(), 1u);
    EXPECT_EQ(runner.world().activeScene().Find("keeper"), nullptr) << "the duplicate destroyed itself";
    EXPECT_NE(runner.world().activeScene().Find("other"), nullptr);
}

TEST_F(SceneSwitchTest, UnknownNameIsLoggedAndChangesNothing) {
    runner.LoadScene("First");
    runner.RunFrames(1);
    // Created after the first load, so it holds only what the refused names cause.
    testing_support::LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    // The asynchronous form still returns an operation to read, and the failure is reported in its
    // flag.
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    runner.RunFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "First");
    EXPECT_TRUE(op->failed);
    EXPECT_TRUE(log.HasContaining("Scene 'Nowhere' couldn't be loaded"));
    // The message also lists the names that are registered.
    EXPECT_TRUE(log.HasContaining("First, Second"));
    EXPECT_EQ(g_destroyed, 0);
}

TEST_F(SceneSwitchTest, AsyncLoadReportsProgressThenDone) {
    runner.LoadScene("First");
    runner.RunFrames(1);
    // Spreads the load over several frames, so that progress between 0 and 1 can be observed.
    SceneManager::asyncLoadSeconds = 0.3f;
    auto op = SceneManager::LoadSceneAsync("Second");
    float last = 0.0f;
    bool rose = false;
    while (!op->isDone) {
        runner.RunFrames(1);
        EXPECT_GE(op->progress, last);
        // Counts only progress seen before completion; a jump from 0 straight to 1 would leave
        // this false.
        if (!op->isDone && op->progress > 0.0f) rose = true;
        last = op->progress;
        // Leaves the test if the operation never finishes, instead of looping for ever.
        ASSERT_LT(Time::realtimeSinceStartup, 5.0);
    }
    EXPECT_TRUE(rose);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_FALSE(op->failed);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Second");
}

// Every load is heard once, after its objects exist and before they wake, and logged by name;
// a refused name is neither.
TEST_F(SceneSwitchTest, EveryLoadIsAnnouncedOnceBeforeItsObjectsWake) {
    testing_support::LogCapture log;
    std::vector<std::string> heard;
    std::vector<int> awokenWhenHeard;
    std::vector<bool> builtWhenHeard;
    runner.world().sceneLoaded.AddListener([&](const std::string& name) {
        heard.push_back(name);
        // Expected to be 0, then 1: when "Second" is announced, the Counter of "First" has woken
        // and the new one has not.
        awokenWhenHeard.push_back(g_awoken);
        builtWhenHeard.push_back(runner.world().activeScene().Find(name == "First" ? "local" : "other") != nullptr);
    });
    ASSERT_TRUE(runner.LoadScene("First"));
    runner.RunFrames(1);
    ASSERT_TRUE(SceneManager::LoadScene("Second"));
    // Refused while "Second" is still pending, and it must not cancel or replace that load.
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    runner.RunFrames(2);
    ASSERT_EQ(heard, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(awokenWhenHeard, (std::vector<int>{0, 1}));
    EXPECT_EQ(builtWhenHeard, (std::vector<bool>{true, true}));
    EXPECT_EQ(log.Count("Scene loaded: First"), 1);
    EXPECT_EQ(log.Count("Scene loaded: Second"), 1);
    EXPECT_FALSE(log.HasContaining("Scene loaded: Nowhere"));
}
