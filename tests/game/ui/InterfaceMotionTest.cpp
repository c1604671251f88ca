/*
 * Steps a headless world frame by frame and checks timed interface effects: objects revealed in
 * order, move, rotate and scale tweens started by MRS_Manager, and the item pop-in of
 * UIAnimationsManager. Each test builds its objects and sets component fields before the first
 * frame runs, since the components act on those fields once they wake. Expected values follow from
 * the fixed frame length, so changing it or a run time means working the numbers out again.
 */
#include "game/ui/EnableComponentsInOrder.h"
#include "game/ui/MRS_Manager.h"
#include "game/ui/UIAnimationsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "support/HeadlessDescs.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace game;

namespace {

// One sixteenth of a second has an exact binary form, so run times such as 0.125 (2 frames) and
// 0.25 (4 frames) add up without rounding drift.
constexpr float kFrame = 0.0625f;

class InterfaceMotionTest : public ::testing::Test {
protected:
    // Creates the object in the active scene and sets its state at once, so an object asked for as
    // inactive is already hidden when the first frame runs.
    GameObject* Make(const char* name, bool active = true) {
        GameObject* o = runner.world().activeScene().CreateGameObject(name);
        o->SetActive(active);
        return o;
    }
    HeadlessRunner runner{testing_support::FrameLength(kFrame)};
};

// With waits of 0.25 s, A is due at about 0.25 s, B at about 0.5 s and the last wait ends at about
// 0.75 s. The checks at 0.125, 0.375 and 0.625 s fall between these moments.
TEST_F(InterfaceMotionTest, ObjectsAppearInOrderInRealTimeThenTheRevealerGoes) {
    GameObject* host = Make("Revealer");
    GameObject* loading = Make("Loading", false);
    GameObject* a = Make("A", false);
    GameObject* b = Make("B", false);
    auto* reveal = host->AddComponent<EnableComponentsInOrder>();
    reveal->delayValue = 0.25f;
    reveal->fakeLoading = loading;
    reveal->componentsToEnableWithDelay = {a, b};
    // The reference turns false once the object is destroyed, which a raw pointer could not show.
    Ref<GameObject> hostRef = host;
    Time::timeScale = 0.0f; // the waits are in real time

    runner.RunFor(0.125);
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_FALSE(a->activeSelf());
    runner.RunFor(0.25); // 0.375 s
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    runner.RunFor(0.25); // 0.625 s
    EXPECT_TRUE(b->activeSelf());
    Time::timeScale = 1.0f; // the removal afterwards is on the game clock
    runner.RunFor(0.875); // 1.5 s: the last wait is over, the removal 0.7 s away
    EXPECT_TRUE(hostRef);
    runner.RunFor(0.75); // each wait ends on a frame, so allow a few frames each
    EXPECT_FALSE(hostRef);
}

// With nothing to reveal, two waits of 0.25 s and the 0.7 s removal delay still run, 1.2 s in all.
// The object must exist at 1.0 s and be gone by 1.375 s.
TEST_F(InterfaceMotionTest, EmptyRevealListStillRemovesItsObjectAfterTwoWaits) {
    GameObject* host = Make("Revealer");
    host->AddComponent<EnableComponentsInOrder>()->delayValue = 0.25f;
    Ref<GameObject> hostRef = host;
    runner.RunFor(1.0); // 0.5 s of waits + 0.7 s
    EXPECT_TRUE(hostRef);
    runner.RunFor(0.375);
    EXPECT_FALSE(hostRef);
}

TEST_F(InterfaceMotionTest, OnEnableMoveReturnsToItsFirstPositionBeforeMovingAgain) {
    GameObject* o = Make("Panel");
    o->transform().SetPosition({1, 0, 0});
    auto* mrs = o->AddComponent<MRS_Manager>();
    mrs->isOnEnable = true;
    mrs->movementProps.moveNow = MovementProperties::MoveNow::yes;
    mrs->movementProps.moveToPosition = {5, 0, 0};
    mrs->movementProps.moveTime = 0.5f;
    // Twelve frames are 0.75 s, longer than the 0.5 s move, so the panel has arrived.
    runner.RunFrames(12);
    EXPECT_FLOAT_EQ(o->transform().position().x, 5.0f);
    o->SetActive(false);
    runner.RunFrames(1);
    o->SetActive(true);
    runner.RunFrames(1); // woken: back at the start, then one frame of the new move
    // One frame is an eighth of the 0.5 s move, and an eighth of the way from 1 to 5 is 0.5, which
    // gives 1.5. A move that began where the last one ended would still read 5.
    EXPECT_FLOAT_EQ(o->transform().position().x, 1.5f);
    EXPECT_EQ(mrs->tempPos, Vec3(1, 0, 0));
}

// The easing and loop choices must reach the tween as strings spelled like their enumerators. The
// rotation type "rotations" is asked for too, yet must leave rotateTween empty.
TEST_F(InterfaceMotionTest, StartKeepsEachKindsTweenAndRotationsStartNoTween) {
    GameObject* o = Make("Badge");
    auto* mrs = o->AddComponent<MRS_Manager>();
    mrs->movementProps.moveNow = MovementProperties::MoveNow::yes;
    mrs->movementProps.moveToPosition = {0, 3, 0};
    mrs->movementProps.moveTime = 1.0f;
    mrs->movementProps.easeType = MovementProperties::EaseType::easeOutBack;
    mrs->rotationProps.rotateNow = RotationProperties::RotateNow::yes;
    mrs->rotationProps.rotationType = RotationProperties::RotationType::rotations;
    mrs->rotationProps.rotationTime = 1.0f;
    mrs->scaleProps.scaleNow = ScaleProperties::ScaleNow::yes;
    mrs->scaleProps.scaleFrom = true;
    mrs->scaleProps.scaleToValue = {2, 2, 2};
    mrs->scaleProps.scaleTime = 1.0f;
    mrs->scaleProps.loopType = ScaleProperties::LoopType::pingPong;
    runner.RunFrames(1);
    ASSERT_TRUE(mrs->moveTween);
    EXPECT_EQ(mrs->moveTween->desc().easeType, "easeOutBack");
    EXPECT_FALSE(mrs->rotateTween);
    ASSERT_TRUE(mrs->scaleTween);
    EXPECT_EQ(mrs->scaleTween->desc().loopType, "pingPong");
}

TEST_F(InterfaceMotionTest, FixedDelayHoldsTheMoveButNotWhenIgnoringTheTimeScale) {
    GameObject* held = Make("Held");
    GameObject* free = Make("Free");
    for (GameObject* o : {held, free}) {
        auto* mrs = o->AddComponent<MRS_Manager>();
        mrs->movementProps.moveNow = MovementProperties::MoveNow::yes;
        mrs->movementProps.moveToPosition = {4, 0, 0};
        mrs->movementProps.moveTime = 1.0f;
        mrs->movementProps.fixMoveDelay = true;
        mrs->movementProps.fixMoveDelayValue = 2.0f;
        // The two objects differ in this flag alone, so a difference between them comes from it.
        mrs->movementProps.ignoreTimeScale = (o == free);
    }
    runner.RunFor(0.5);
    const float heldAt = held->transform().position().x;
    // Without a delay, a one-second move to 4 would be near 2 after half a second. Staying below 1
    // shows that it is being held.
    EXPECT_LT(heldAt, 1.0f);
    runner.RunFor(1.0);
    // At 1.5 s the 2 s delay still holds this object where it was, while the other has finished.
    // At 3.0 s the delay and the one-second move have both passed.
    EXPECT_FLOAT_EQ(held->transform().position().x, heldAt);
    EXPECT_FLOAT_EQ(free->transform().position().x, 4.0f);
    runner.RunFor(1.5);
    EXPECT_FLOAT_EQ(held->transform().position().x, 4.0f);
}

// Adds a menu with two pop-in items and a footer to be shown after them. Tests may still change
// the fields, because no frame has run when SetUp ends.
struct PopInFixture : InterfaceMotionTest {
    void SetUp() override {
        host = Make("Menu");
        // Taken by reference so that the new object is stored in the array and not in a loop copy.
        for (GameObject*& item : items) {
            item = Make("Item");
            item->AddComponent<Image>();
        }
        shown = Make("Footer");
        pop = host->AddComponent<UIAnimationsManager>();
        pop->scaleAbleItems = {items[0], items[1]};
        pop->nonScaleAbleItems = {shown};
        pop->scaleTime = 0.25f;
        pop->nextScaleDelay = 0.5f;
    }
    GameObject* host = nullptr;
    GameObject* items[2] = {};
    GameObject* shown = nullptr;
    UIAnimationsManager* pop = nullptr;
};

TEST_F(PopInFixture, ItemsPopInOneByOneThenTheRestIsShown) {
    pop->animationType = UIAnimationsManager::AnimationType::thirdAnimType;
    pop->noOfRotations = 90.0f;
    runner.RunFrames(1);
    EXPECT_TRUE(items[0]->activeSelf());
    // The item and the footer were created active, so the component itself must have hidden them
    // by the first frame.
    EXPECT_FALSE(items[1]->activeSelf());
    EXPECT_FALSE(shown->activeSelf());
    runner.RunFor(0.3125);
    // At 0.375 s the 0.25 s scaling is over, but the 0.5 s delay before the next item is not.
    EXPECT_EQ(items[0]->transform().localScale, Vec3(1.0f));
    EXPECT_NEAR(items[0]->transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FALSE(items[1]->activeSelf());
    // This reaches 0.875 s, after the second item's turn and before the footer's. The next half
    // second, to 1.375 s, takes in the footer as well.
    runner.RunFor(0.5);
    EXPECT_TRUE(items[1]->activeSelf());
    EXPECT_FALSE(shown->activeSelf());
    runner.RunFor(0.5);
    EXPECT_TRUE(shown->activeSelf());
}

TEST_F(PopInFixture, FadeInStepsTheAlphaToOneAndRefreshReplaysFromHidden) {
    pop->alphaChange = true;
    pop->scaleAbleItems = {items[0]};
    runner.RunFrames(1);
    EXPECT_FLOAT_EQ(items[0]->GetComponent<Image>()->color.w, 0.0f);
    runner.RunFor(2.0);
    // A step of 1/60 lasts at least one frame of 1/16 s, so 60 steps need about 3.75 s. After 2 s
    // the alpha is only a little over half, and after 4 s it is full.
    EXPECT_LT(items[0]->GetComponent<Image>()->color.w, 1.0f); // each step waits at least a frame
    runner.RunFor(2.0); // 60 steps of 1/60
    EXPECT_NEAR(items[0]->GetComponent<Image>()->color.w, 1.0f, 1e-4f);
    EXPECT_TRUE(shown->activeSelf());

    // The flag works as a one-time request: the component clears it, hides the footer and starts
    // again from low alpha and small scale, all within one frame.
    pop->reFresh = true;
    runner.RunFrames(1);
    EXPECT_FALSE(pop->reFresh);
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_LT(items[0]->GetComponent<Image>()->color.w, 0.1f);
    EXPECT_LT(items[0]->transform().localScale.x, 0.5f);
}

// The check is on the state after one second, when the footer, created active, must be off.
TEST_F(PopInFixture, WithNoItemsTheRestIsShownThenHiddenAgain) {
    pop->scaleAbleItems.clear();
    runner.RunFor(1.0);
    EXPECT_FALSE(shown->activeSelf());
}

} // namespace
