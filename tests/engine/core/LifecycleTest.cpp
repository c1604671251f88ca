/*
 * Steps a headless engine world frame by frame and compares the lifecycle calls its behaviours
 * receive with exact expected lists. The recording behaviours append "id.Method" strings to one
 * list shared by the whole file, so order across several objects shows as well as order within
 * one. Tests create objects first, then run frames, since waking and starting wait for the next
 * frame, and they clear the list between phases so each comparison covers one phase. Destruction
 * is watched through Ref, which turns false once its object is gone. Time::timeScale outlives a
 * test, so those that set it to 0 put it back to 1.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "support/HeadlessDescs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

using testing_support::FrameLength;

namespace {

// Global so that different behaviours on different objects write into one sequence. It also
// outlives each test, so it has to be emptied before a test compares whole lists.
std::vector<std::string> g_calls;

// Overrides every lifecycle call the tests look at, so a missing entry means the engine did not
// make the call. The id tells several recorders apart in the shared list.
class Recorder : public Behaviour {
public:
    explicit Recorder(std::string id) : id_(std::move(id)) {}
    void Awake() override { g_calls.push_back(id_ + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id_ + ".OnEnable"); }
    void Start() override { g_calls.push_back(id_ + ".Start"); }
    void FixedUpdate() override {
        g_calls.push_back(id_ + ".FixedUpdate");
        // Samples the delta as seen from inside the fixed step, which the first test compares with
        // 0.02.
        fixedDelta = Time::deltaTime;
    }
    void Update() override {
        g_calls.push_back(id_ + ".Update");
        if (startSequenceOnUpdate) {
            // Cleared before starting, so that only one Update starts the sequence. Left set, each
            // further frame would start another and add extra entries.
            startSequenceOnUpdate = false;
            StartSequence(Mark());
        }
    }
    void LateUpdate() override { g_calls.push_back(id_ + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(id_ + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id_ + ".OnDestroy"); }

    // Started from Update, it runs at once to the wait and logs nothing in that frame; its entry
    // appears only when the next frame resumes it.
    Sequence Mark() {
        co_await NextFrame();
        g_calls.push_back(id_ + ".Sequence");
    }

    bool startSequenceOnUpdate = false;
    // A negative delta cannot come from a real step, so a FixedUpdate that never ran would fail
    // the comparison with 0.02.
    float fixedDelta = -1.0f;

private:
    std::string id_;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    // googletest builds a new fixture for each test, so each one gets its own runner and world.
    // With frames of 0.02 seconds the expected lists hold exactly one FixedUpdate per frame.
    HeadlessRunner runner{FrameLength(0.02f)};
    Scene& scene() { return runner.world().activeScene(); }
};

} // namespace

TEST_F(LifecycleTest, OneFrameRunsTheStepsInOrder) {
    auto* r = scene().CreateGameObject("a")->AddComponent<Recorder>("a");
    // Set before the first frame, so the first Update already starts the sequence.
    r->startSequenceOnUpdate = true;
    runner.RunFrames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate",
                                                 "a.Update", "a.LateUpdate"}));
    // Drops the waking and starting calls, which must not come again in the second frame.
    g_calls.clear();
    runner.RunFrames(1);
    // The sequence started in Update resumes after Update of the next frame, before LateUpdate.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.Sequence", "a.LateUpdate"}));
    EXPECT_FLOAT_EQ(r->fixedDelta, 0.02f);
}

TEST_F(LifecycleTest, AllAwakeBeforeAnyStartAndCreationOrderHolds) {
    scene().CreateGameObject("a")->AddComponent<Recorder>("a");
    scene().CreateGameObject("b")->AddComponent<Recorder>("b");
    runner.RunFrames(1);
    // The frame logs twelve entries, six for each recorder. Only the first six concern waking and
    // starting; the update passes follow them.
    std::vector<std::string> first(g_calls.begin(), g_calls.begin() + 6);
    EXPECT_EQ(first, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start"}));
}

TEST_F(LifecycleTest, ActiveInHierarchyFollowsEveryAncestorThroughMovesAndToggles) {
    GameObject* root = scene().CreateGameObject("root");
    GameObject* mid = scene().CreateGameObject("mid", &root->transform());
    GameObject* leaf = scene().CreateGameObject("leaf", &mid->transform());
    GameObject* off = scene().CreateGameObject("off");
    off->SetActive(false);

    // No frame runs anywhere in this test, so each answer has to be right immediately after the
    // toggle or move.
    root->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy()) << "two levels below the switched-off root";
    // Switched off while the root is off too, so that turning the root back on can show the two
    // switches are independent: mid comes back and leaf does not.
    leaf->SetActive(false);
    root->SetActive(true);
    EXPECT_TRUE(mid->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy()) << "its own switch still holds";
    leaf->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());

    mid->transform().SetParent(&off->transform());
    EXPECT_FALSE(mid->activeInHierarchy()) << "moved under an inactive object";
    EXPECT_FALSE(leaf->activeInHierarchy()) << "and its subtree with it";
    mid->transform().SetParent(nullptr);
    EXPECT_TRUE(leaf->activeInHierarchy()) << "back at the top";
    // The new parent is switched on before the move and off after it, so the last check depends on
    // a toggle reaching a subtree that was attached later, not on the move itself.
    off->SetActive(true);
    mid->transform().SetParent(&off->transform());
    off->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy()) << "the new parent's switch reaches it";
}

TEST_F(LifecycleTest, DeactivateReactivateAndDestroy) {
    GameObject* parent = scene().CreateGameObject("parent");
    GameObject* child = scene().CreateGameObject("child", &parent->transform());
    child->AddComponent<Recorder>("c");
    // Uses up Awake and Start, so that a repeat after reactivation would be noticed.
    runner.RunFrames(1);

    g_calls.clear();
    parent->SetActive(false);   // the child goes inactive through its parent
    // Compared before any frame runs: OnDisable is called within SetActive itself.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    runner.RunFrames(2);
    // The single entry is still the OnDisable from above; two whole frames added nothing.
    EXPECT_EQ(g_calls.size(), 1u) << "an inactive object gets no updates";

    g_calls.clear();
    parent->SetActive(true);
    runner.RunFrames(1);
    EXPECT_EQ(g_calls.front(), "c.OnEnable") << "no second Awake or Start";
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "c.Awake"), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "c.Start"), 0);

    // The refs must be taken while both objects still exist. The raw pointers are not used again
    // after the frame that destroys them.
    Ref<GameObject> parentRef(parent), childRef(child);
    g_calls.clear();
    Destroy(parent);
    EXPECT_TRUE(parentRef) << "destroy takes effect at the end of the frame";
    runner.RunFrames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_EQ(g_calls.back(), "c.OnDestroy");
    // The list was cleared after the earlier deactivation, so this one OnDisable belongs to the
    // destruction.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "c.OnDisable"), 1);
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledTime) {
    GameObject* g = scene().CreateGameObject("temp");
    Ref<GameObject> ref(g);
    Destroy(g, 0.5f);
    // The 0.5 seconds are met in two parts: 0.4 here, nothing during the second spent at scale 0,
    // then 0.2 more, which makes 0.6 and passes the limit.
    runner.RunFor(0.4);
    EXPECT_TRUE(ref);
    Time::timeScale = 0.0f;
    runner.RunFor(1.0);
    EXPECT_TRUE(ref) << "the hold state stops a delayed destroy";
    // Lets the countdown go on, and also restores the global scale for the tests that follow.
    Time::timeScale = 1.0f;
    runner.RunFor(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DisabledBehaviourSkipsUpdatesButWakes) {
    auto* r = scene().CreateGameObject("a")->AddComponent<Recorder>("a");
    // Disabled before the first frame, so OnEnable has not been called yet. Awake still runs,
    // while OnEnable, Start and the updates hold off until it is enabled.
    r->SetEnabled(false);
    runner.RunFrames(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake"}));
    r->SetEnabled(true);
    runner.RunFrames(1);
    // The list was not cleared, so index 0 is still the Awake from the disabled frames and the new
    // calls begin at index 1.
    EXPECT_EQ(g_calls[1], "a.OnEnable");
    EXPECT_EQ(g_calls[2], "a.Start");
}

// The frame's passes call only what a behaviour overrides, keep creation order whatever came and
// went, and meet a behaviour added during a pass from the next frame on.
class LateOnly : public Behaviour {
public:
    explicit LateOnly(std::string id) : id_(std::move(id)) {}
    void LateUpdate() override { g_calls.push_back(id_ + ".LateUpdate"); }
    std::string id_;
};

// Changes the set of behaviours in the middle of an Update pass: it adds a new recorder and
// destroys another behaviour, which shows what the rest of that frame does with each.
class Spawner : public Behaviour {
public:
    void Update() override {
        g_calls.push_back("s.Update");
        if (spawn) {
            // Makes the spawn happen once; otherwise each later Update would create another
            // object.
            spawn = false;
            gameObject()->scene()->CreateGameObject("late")->AddComponent<Recorder>("n");
            Destroy(doomed);
        }
    }
    bool spawn = false;
    Component* doomed = nullptr;
};

// The override sits in the class's private section. The engine can still call it through
// Behaviour, because C++ checks access against the static type, but a check that names the derived
// member cannot reach it.
class PrivateUpdate : public Behaviour {
    void Update() override { g_calls.push_back("p.Update"); }
};
class DerivedLateOnly : public LateOnly {
public:
    DerivedLateOnly() : LateOnly("dl") {}
};

// What a behaviour's type leaves to the defaults is known when it is added: an override
// anywhere up its chain counts, and one the check cannot see (not public) counts too.
TEST(BehaviourDefaults, TheTypeTellsWhichCallsItLeavesToTheDefaults) {
    using B = Behaviour;
    // A set bit marks a call left to the default, so a type that overrides all of them gives 0.
    EXPECT_EQ(B::DefaultCallsOf<Recorder>(), 0);
    EXPECT_EQ(B::DefaultCallsOf<LateOnly>(), B::kFixedUpdateCall | B::kUpdateCall);
    // Declares no override of its own; the LateUpdate inherited from LateOnly must still clear
    // that bit.
    EXPECT_EQ(B::DefaultCallsOf<DerivedLateOnly>(), B::kFixedUpdateCall | B::kUpdateCall);
    EXPECT_EQ(B::DefaultCallsOf<PrivateUpdate>(), B::kFixedUpdateCall | B::kLateUpdateCall);
    // This test has no fixture, so it builds its own runner and empties the shared list itself.
    HeadlessRunner runner{FrameLength(0.02f)};
    g_calls.clear();
    runner.world().activeScene().CreateGameObject("p")->AddComponent<PrivateUpdate>();
    runner.RunFrames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Update"}));
}

TEST_F(LifecycleTest, PassesCallWhatIsOverriddenInCreationOrderThroughChanges) {
    scene().CreateGameObject("a")->AddComponent<Recorder>("a");
    GameObject* b = scene().CreateGameObject("b");
    b->AddComponent<LateOnly>("b");
    // Shares an object with "b" and is added after it, so the creation order under test is a, b,
    // d, s.
    auto* doomed = b->AddComponent<Recorder>("d");
    auto* spawner = scene().CreateGameObject("s")->AddComponent<Spawner>();
    runner.RunFrames(2);   // the defaults are learned in the first frame
    g_calls.clear();
    spawner->spawn = true;
    spawner->doomed = doomed;
    runner.RunFrames(1);
    // "d" comes before the spawner, so it still gets its Update, but its LateUpdate is gone
    // because it was marked in between. The new "n" has no entry at all in this frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.FixedUpdate", "d.FixedUpdate", "a.Update", "d.Update", "s.Update",
                                                 "a.LateUpdate", "b.LateUpdate", "d.OnDisable", "d.OnDestroy"}))
        << "a destroyed behaviour is called no more, though it goes at the end of the frame";
    g_calls.clear();
    runner.RunFrames(1);
    // "n" wakes and starts ahead of the fixed step, then takes its place after "s" in each pass,
    // as the newest behaviour.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"n.Awake", "n.OnEnable", "n.Start", "a.FixedUpdate", "n.FixedUpdate",
                                                 "a.Update", "s.Update", "n.Update", "a.LateUpdate", "b.LateUpdate",
                                                 "n.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    // A second runner whose frames are shorter than the fixed step, so frames and steps no longer
    // pair up.
    HeadlessRunner r60{FrameLength(1.0f / 60.0f)};
    auto* rec = r60.world().activeScene().CreateGameObject("a")->AddComponent<Recorder>("f");
    (void)rec;
    g_calls.clear();
    r60.RunFor(1.0);
    // One second holds 1 / 0.02 = 50 fixed steps but 60 frames, so some frames run no fixed step.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "f.FixedUpdate"), 50);
    g_calls.clear();
    Time::timeScale = 0.0f;
    r60.RunFor(1.0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "f.FixedUpdate"), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "f.Update"), 60) << "frames go on in the hold state";
    // The scale is global, so leaving it at 0 would freeze scaled time in later tests.
    Time::timeScale = 1.0f;
}

TEST_F(LifecycleTest, RefsAndFinds) {
    GameObject* a = scene().CreateGameObject("bus");
    a->tag = "Player";
    auto* r = a->AddComponent<Recorder>("r");
    Ref<Recorder> ref(r);
    EXPECT_EQ(scene().Find("bus"), a);
    EXPECT_EQ(FindObjectOfType<Recorder>(), r);
    a->SetActive(false);
    EXPECT_EQ(scene().Find("bus"), nullptr) << "finds see active objects";
    EXPECT_EQ(scene().FindIncludingInactive("bus"), a);
    // Marks only the component; the object stays. GetComponent stops finding it at once, while the
    // ref holds until the frame ends.
    Destroy(r);
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr) << "a component marked for destroy is not found";
    runner.RunFrames(1);
    EXPECT_FALSE(ref);
}

// GetComponent keeps its last answers; each change to the components must show in the next one,
// for more types than it keeps answers for.
TEST_F(LifecycleTest, GetComponentAnswersFollowEveryChangeToTheComponents) {
    GameObject* a = scene().CreateGameObject("a");
    // Asked before anything is attached, so that an empty answer is there to be remembered and
    // must be dropped by the AddComponent below.
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(a->GetComponent<Spawner>(), nullptr);
    auto* first = a->AddComponent<Recorder>("1");
    EXPECT_EQ(a->GetComponent<Recorder>(), first) << "a remembered 'none' is forgotten on attach";
    auto* second = a->AddComponent<Recorder>("2");
    auto* late = a->AddComponent<LateOnly>("l");
    auto* spawner = a->AddComponent<Spawner>();
    for (int round = 0; round < 3; ++round) {   // more types than answers kept, asked in turn
        EXPECT_EQ(a->GetComponent<Recorder>(), first);
        EXPECT_EQ(a->GetComponent<LateOnly>(), late);
        EXPECT_EQ(a->GetComponent<Spawner>(), spawner);
        // A lookup by base class matches derived components and gives the one added first.
        EXPECT_EQ(a->GetComponent<Behaviour>(), first);
        EXPECT_NE(a->GetComponent<Component>(), nullptr);
    }
    Destroy(first);
    EXPECT_EQ(a->GetComponent<Recorder>(), second) << "one marked for destroy gives way at once";
    // The first recorder is really removed here, so the remembered answers have to survive the
    // change from marked to gone.
    runner.RunFrames(1);
    EXPECT_EQ(a->GetComponent<Recorder>(), second);
    EXPECT_EQ(a->GetComponent<Behaviour>(), second);
    Destroy(second);
    runner.RunFrames(1);
    // A LateOnly and a Spawner are still attached, but neither derives from Recorder, so the
    // answer is null again.
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
}
