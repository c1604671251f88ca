/*
 * Calls the press, release and click methods of buttons directly, with no window or mouse, and
 * counts the events their listeners receive. The methods answer whether the call had an effect,
 * and the tests check that answer against the counters. The last test goes through PointerEvents
 * instead, which starts at the object that was hit and climbs to a handler. Listeners capture
 * counters by reference, so a button is used only while its counter is in scope.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/PointerHandler.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ButtonTest : public ::testing::Test {
protected:
    GameObject* Make(const char* name, GameObject* parent = nullptr) {
        return runner.world().activeScene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    }
    HeadlessRunner runner;
};

// Apart from the live row, each row switches off one condition, so a failure names the rule that
// broke. The field clicks gives the expected count and, compared with 1, the expected result of
// Click().
struct ClickCase {
    const char* what;
    bool interactable, selfActive, parentActive, enabled;
    int clicks;
};

TEST_F(ButtonTest, ClickRunsOnlyWhenInteractableEnabledAndActive) {
    const ClickCase cases[] = {
        {"live", true, true, true, true, 1},
        {"not interactable", false, true, true, true, 0},
        {"hidden itself", true, false, true, true, 0},
        {"panel hidden", true, true, false, true, 0},
        {"component disabled", true, true, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* panel = Make("Panel");
        auto* button = Make("PlayButton", panel)->AddComponent<Button>();
        int clicks = 0;
        // The counter lives for one row only. Buttons from earlier rows remain in the world but
        // are not clicked again.
        button->onClick.AddListener([&] { ++clicks; });
        button->SetInteractable(c.interactable);
        button->gameObject()->SetActive(c.selfActive);
        // Hides the button through its parent while the button's own active flag stays as the row
        // set it.
        panel->SetActive(c.parentActive);
        button->SetEnabled(c.enabled);
        EXPECT_EQ(button->Click(), c.clicks == 1);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(ButtonTest, HeldPressReportsDownOnceAndUpOnce) {
    auto* button = Make("HornButton")->AddComponent<Button>();
    int downs = 0, ups = 0;
    button->onPointerDown.AddListener([&] { ++downs; });
    button->onPointerUp.AddListener([&] { ++ups; });
    runner.RunFrames(1);

    EXPECT_TRUE(button->PointerDown());
    EXPECT_FALSE(button->PointerDown());   // already held: no second press
    EXPECT_TRUE(button->pressed());
    // Time passing neither repeats the down event nor ends the press.
    runner.RunFrames(10);
    EXPECT_TRUE(button->pressed());
    EXPECT_TRUE(button->PointerUp());
    EXPECT_FALSE(button->PointerUp());
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(button->pressed());

    // A button that is not interactable refuses the press outright, so the down count stays at 1.
    button->SetInteractable(false);
    EXPECT_FALSE(button->PointerDown());
    EXPECT_EQ(downs, 1);
}

TEST_F(ButtonTest, HoldEndsWhenTheControlGoesAway) {
    GameObject* controls = Make("ControllerButtons");
    auto* lane = Make("LaneButton", controls)->AddComponent<Button>();
    int ups = 0;
    lane->onPointerUp.AddListener([&] { ++ups; });
    runner.RunFrames(1);

    lane->PointerDown();
    controls->SetActive(false);   // the crash hides the driving controls under the finger
    // No frame runs between hiding the parent and these checks: the press ends within SetActive.
    // The up event is still sent, so a listener that began something on the down event gets its
    // matching end.
    EXPECT_FALSE(lane->pressed());
    EXPECT_EQ(ups, 1);

    controls->SetActive(true);
    runner.RunFrames(1);
    // A fresh press is needed once the controls return. This time the hold is lost by switching
    // interactable off, which also sends the up event at once.
    lane->PointerDown();
    lane->SetInteractable(false);
    EXPECT_FALSE(lane->pressed());
    EXPECT_EQ(ups, 2);
    EXPECT_FALSE(lane->PointerUp());   // the finger lifting later adds nothing
    EXPECT_EQ(ups, 2);
}

TEST_F(ButtonTest, LookFollowsTheState) {
    auto* button = Make("BuyButton")->AddComponent<Button>();
    // The two states get different colours, so a tint taken from the wrong state would show.
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1.0f};
    button->colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    EXPECT_EQ(button->currentState(), SelectionState::Normal);
    EXPECT_EQ(button->CurrentTint(), button->colors.normalColor);
    button->PointerDown();
    EXPECT_EQ(button->currentState(), SelectionState::Pressed);
    EXPECT_EQ(button->CurrentTint(), Vec4(0.5f, 0.5f, 0.5f, 1.0f));
    button->PointerUp();
    button->SetInteractable(false);
    EXPECT_EQ(button->currentState(), SelectionState::Disabled);
    EXPECT_EQ(button->CurrentTint(), Vec4(0.2f, 0.2f, 0.2f, 0.5f));

    // The button is still disabled here. Changing the transition is enough to bring in the
    // disabled sprite, with no new state change.
    button->transition = SelectableTransition::SpriteSwap;
    button->spriteState.disabledSprite = "buy_locked";
    EXPECT_EQ(button->CurrentSprite(), "buy_locked");
    button->SetInteractable(true);
    EXPECT_EQ(button->CurrentSprite(), "");
    EXPECT_EQ(button->CurrentTint(), Vec4(1.0f));
}

// Keeps its press state through PointerHandler's virtual calls, which shows that PointerEvents
// serves handlers other than Button.
class HoldRecorder : public Behaviour, public PointerHandler {
public:
    void OnPointerDown() override { isPointerDown = true; }
    void OnPointerUp() override { isPointerDown = false; }
    bool isPointerDown = false;
};

TEST_F(ButtonTest, PointerEventsReachTheNearestHandlerUpTheHierarchy) {
    GameObject* buttonObj = Make("NextButton");
    auto* button = buttonObj->AddComponent<Button>();
    // The label has no handler of its own, so the search climbs to its parent. PointerEvents
    // returns the object that handled the event, not the one that was hit.
    GameObject* label = Make("Label", buttonObj);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    // A tap on the label is a tap on its button.
    EXPECT_EQ(PointerEvents::Click(*label), buttonObj);
    EXPECT_EQ(clicks, 1);

    // A game behaviour holding its own press state gets down and up.
    GameObject* pad = Make("DriveControl");
    pad->AddComponent<Image>();
    auto* hold = pad->AddComponent<HoldRecorder>();
    EXPECT_EQ(PointerEvents::Down(*pad), pad);
    EXPECT_TRUE(hold->isPointerDown);
    EXPECT_EQ(PointerEvents::Up(*pad), pad);
    EXPECT_FALSE(hold->isPointerDown);

    // A disabled handler is passed over, and with no other handler above it the result is null.
    hold->SetEnabled(false);
    EXPECT_EQ(PointerEvents::Down(*pad), nullptr);
    // Hiding the button takes its label with it, so a click that starts at the label finds no
    // handler and the count stays at 1.
    buttonObj->SetActive(false);
    EXPECT_EQ(PointerEvents::Click(*label), nullptr);
    EXPECT_EQ(clicks, 1);
}

} // namespace
