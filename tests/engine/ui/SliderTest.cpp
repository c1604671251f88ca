/*
 * Checks the slider's value rules without drawing: clamping, rounding, which calls notify
 * listeners, and how the value moves a linked fill and handle. MakeSlider connects its sliders to
 * the fixture's changes list, so a test can read from it both how many notifications came and
 * which values they carried.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

class SliderTest : public ::testing::Test {
protected:
    Slider* MakeSlider(const char* name = "VolumeSlider") {
        auto* s = runner.world().activeScene().CreateGameObject(name)->AddComponent<Slider>();
        s->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
        return s;
    }
    HeadlessRunner runner;
    std::vector<float> changes;
};

struct ClampCase {
    float min, max;
    bool whole;
    float in, out;
};

TEST_F(SliderTest, ValueIsClampedToTheRangeAndRoundedForWholeNumbers) {
    // The row with -2.5 expects -3, so halves round away from zero; rounding to even would give
    // -2. Infinity is clamped like any other value above the range.
    const ClampCase cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, -3, 0},     {0, 1, false, 7, 1},
        {0, 1, false, INFINITY, 1},  {0, 10, true, 3.4f, 3},   {0, 10, true, 3.6f, 4},
        {0, 10, true, 12.7f, 10},    {-5, 5, true, -2.5f, -3}, {2, 4, false, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << (c.whole ? " whole " : " ") << c.in);
        Slider* s = MakeSlider();
        // Range and rounding are set before the value; set first, the value would be cut to the
        // range the slider had until then.
        s->SetRange(c.min, c.max);
        s->SetWholeNumbers(c.whole);
        s->SetValue(c.in);
        EXPECT_FLOAT_EQ(s->value(), c.out);
    }
}

TEST_F(SliderTest, NotifiesOnlyRealChanges) {
    Slider* s = MakeSlider();
    s->SetValue(0.5f);
    s->SetValue(0.5f);   // same value: silent
    s->SetValue(1.0f);
    s->SetValue(3.0f);   // clamps to the value it already has: silent
    EXPECT_EQ(changes, (std::vector<float>{0.5f, 1.0f}));

    s->SetValueWithoutNotify(0.2f);   // restoring the saved volume does not echo back
    EXPECT_FLOAT_EQ(s->value(), 0.2f);
    EXPECT_EQ(changes.size(), 2u);

    testing_support::LogCapture log;
    // NaN compares false with both limits, so clamping cannot be relied on to stop it. The old
    // value stays, a warning is logged and listeners hear nothing.
    s->SetValue(NAN);
    EXPECT_FLOAT_EQ(s->value(), 0.2f);
    EXPECT_TRUE(log.HasAt(LogLevel::Warning, "Slider 'VolumeSlider': value NaN ignored"));
    EXPECT_EQ(changes.size(), 2u);

    // The value 0.2 is above the new maximum, so it drops to 0.1 and, unlike the silent restore
    // above, this is notified.
    s->SetMaxValue(0.1f);   // a narrower range pulls the value in and says so
    EXPECT_FLOAT_EQ(s->value(), 0.1f);
    EXPECT_EQ(changes.back(), 0.1f);
}

TEST_F(SliderTest, DragNeedsAnInteractableSliderAndMovesFillAndHandle) {
    Slider* loading = MakeSlider("LoadingSlider");
    auto* fill = runner.world().activeScene().CreateGameObject("Fill", &loading->transform())
                     ->AddComponent<RectTransform>();
    auto* truck = runner.world().activeScene().CreateGameObject("Truck", &loading->transform())
                      ->AddComponent<RectTransform>();
    loading->SetValue(0.3f);
    // Assigned only after the value is set, so SetValue had no rectangles to move.
    loading->fillRect = fill;
    loading->handleRect = truck;
    runner.RunFrames(1);   // links made after the value catch up when the slider starts
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.3f);
    EXPECT_FLOAT_EQ(truck->anchorMin.x, 0.3f);

    loading->SetRange(0, 200);
    // Changing the range keeps the value at 0.3, so its share of the range falls from 0.3 to 0.3 /
    // 200 = 0.0015.
    EXPECT_FLOAT_EQ(loading->normalizedValue(), 0.3f / 200);
    loading->SetInteractable(false);
    EXPECT_FALSE(loading->DragTo(0.5f));
    loading->SetInteractable(true);
    // DragTo takes a share of the range, not a value: 0.75 * 200 = 150. Fill and handle follow
    // within the call, without another frame.
    EXPECT_TRUE(loading->DragTo(0.75f));
    EXPECT_FLOAT_EQ(loading->value(), 150);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.75f);
    EXPECT_FLOAT_EQ(truck->anchorMax.x, 0.75f);
}

} // namespace
