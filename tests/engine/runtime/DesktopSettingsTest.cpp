/*
 * Checks that a window size survives the trip between text and numbers, with bounds on its sides,
 * and that stepping through the offered sizes goes round the ends in both directions.
 */
#include "engine/runtime/DesktopSettings.h"

#include <gtest/gtest.h>

using engine::DesktopSettings;
using engine::WindowSize;

namespace {

TEST(DesktopSettings, AWindowSizeIsWxHWithinBounds) {
    const struct {
        const char* text;
        std::optional<WindowSize> size;
    } cases[] = {
        {"1280x720", WindowSize{1280, 720}},
        {"800X600", WindowSize{800, 600}},
        {"64x8192", WindowSize{64, 8192}},
        {"63x600", std::nullopt},
        {"800x8193", std::nullopt},
        {"800", std::nullopt},
        {"x600", std::nullopt},
        {"800x600x2", std::nullopt},
        {" 800x600", std::nullopt},
        {"-800x600", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopSettings::ParseSize(c.text), c.size) << c.text;
    EXPECT_EQ(DesktopSettings::SizeText({1600, 900}), "1600x900");
}

TEST(DesktopSettings, StepsGoAlongTheListWrappingAndFromOffTheListToANeighbour) {
    const auto sizes = DesktopSettings::Sizes();
    // Three or more entries keep the next size and the last one distinct; with two, a step either
    // way from the first would land on the same size.
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_EQ(DesktopSettings::StepSize(sizes[0], 1), sizes[1]);
    EXPECT_EQ(DesktopSettings::StepSize(sizes[0], -1), sizes.back());
    EXPECT_EQ(DesktopSettings::StepSize(sizes.back(), 1), sizes[0]);
    // 1200x700 lies between the first two sizes by area.
    EXPECT_EQ(DesktopSettings::StepSize({1200, 700}, 1), sizes[1]);
    EXPECT_EQ(DesktopSettings::StepSize({1200, 700}, -1), sizes[0]);
    // 10,000 pixels lies below the smallest listed size, so a step down wraps to the last.
    EXPECT_EQ(DesktopSettings::StepSize({100, 100}, -1), sizes.back());
    EXPECT_EQ(DesktopSettings::StepSize({8000, 8000}, 1), sizes[0]);
}

} // namespace
