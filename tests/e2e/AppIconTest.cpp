/*
 * Samples a few spots of the generated window icon at four sizes and checks their colours, which
 * must hold whatever the resolution.
 */
#include "app/AppIcon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Pixel {
    int r, g, b, a;
};

// Takes the spot as fractions of the side, so one position serves every size; both must stay below
// 1 to remain inside the picture. At size 16 the wheel's 17/64 and 49.5/64 become column 4 and row
// 12, byte offset (12 * 16 + 4) * 4 = 784.
Pixel At(const std::vector<std::uint8_t>& rgba, int size, float u, float v) {
    const int x = static_cast<int>(u * static_cast<float>(size)), y = static_cast<int>(v * static_cast<float>(size));
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4u];
    return {p[0], p[1], p[2], p[3]};
}

// The window's icon is the bus on the road at any size: rounded-off corners, a yellow body, dark
// wheels, a window, the road below.
TEST(AppIcon, IsTheYellowBusAtAnySize) {
    for (int size : {16, 32, 64, 256}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> icon = app::BusIconRgba(size);
        // The size must be right before At indexes the bytes without a bounds check.
        ASSERT_EQ(icon.size(), static_cast<std::size_t>(size * size * 4));
        EXPECT_LT(At(icon, size, 0.0f, 0.0f).a, 128) << "the corner is rounded off";
        const Pixel body = At(icon, size, 0.5f, 0.55f);
        EXPECT_EQ(body.a, 255);
        EXPECT_GT(body.r, 200);
        EXPECT_GT(body.g, 150);
        EXPECT_LT(body.b, 80);
        const Pixel wheel = At(icon, size, 17.0f / 64.0f, 49.5f / 64.0f);
        EXPECT_LT(wheel.r + wheel.g + wheel.b, 120);
        const Pixel glass = At(icon, size, 50.0f / 64.0f, 26.0f / 64.0f);
        EXPECT_GT(glass.b, glass.r);
    }
    EXPECT_TRUE(app::BusIconRgba(0).empty());
}

} // namespace
