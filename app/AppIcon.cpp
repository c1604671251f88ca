/*
 * Draws the application icon in code as RGBA pixels, from a table of flat shapes. For each output
 * pixel a 4 by 4 grid of sample points is mapped into the 64-unit design square, each point is
 * tested against the shapes, and the last one that contains it gives the colour. Averaging the
 * samples smooths the edges, with the share of covered samples going into alpha.
 */
#include "app/AppIcon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace app {

namespace {

struct Colour {
    std::uint8_t r, g, b;
};

// One shape of the icon in the 64-unit square of packaging/busrun.svg (keep the two alike).
struct Shape {
    enum Kind { RoundRect, Circle } kind;
    float x, y, w, h;   // a circle: centre x, y and radius w
    float radius;       // corner radius of a rectangle
    Colour colour;
};

// Painted back to front: a later entry covers an earlier one where they overlap, so the order is
// part of the picture. Each circle of radius 2.2 has to follow the circle of radius 5.5 it sits
// on.
constexpr std::array<Shape, 16> kShapes{{
    {Shape::RoundRect, 0, 0, 64, 64, 12, {0x1c, 0x26, 0x40}},
    {Shape::RoundRect, 0, 46, 64, 18, 0, {0x3a, 0x3d, 0x44}},
    {Shape::RoundRect, 6, 54, 10, 2, 0, {0xf2, 0xe6, 0xb0}},
    {Shape::RoundRect, 27, 54, 10, 2, 0, {0xf2, 0xe6, 0xb0}},
    {Shape::RoundRect, 48, 54, 10, 2, 0, {0xf2, 0xe6, 0xb0}},
    {Shape::RoundRect, 6, 16, 52, 30, 5, {0xf2, 0xbe, 0x22}},
    {Shape::RoundRect, 6, 36, 52, 4, 0, {0x28, 0x28, 0x2c}},
    {Shape::RoundRect, 10, 20, 9, 10, 1.5f, {0x9f, 0xd3, 0xf0}},
    {Shape::RoundRect, 21, 20, 9, 10, 1.5f, {0x9f, 0xd3, 0xf0}},
    {Shape::RoundRect, 32, 20, 9, 10, 1.5f, {0x9f, 0xd3, 0xf0}},
    {Shape::RoundRect, 45, 20, 10, 14, 1.5f, {0x9f, 0xd3, 0xf0}},
    {Shape::Circle, 17, 46, 5.5f, 0, 0, {0x1a, 0x1a, 0x1c}},
    {Shape::Circle, 17, 46, 2.2f, 0, 0, {0x9a, 0x9a, 0xa2}},
    {Shape::Circle, 47, 46, 5.5f, 0, 0, {0x1a, 0x1a, 0x1c}},
    {Shape::Circle, 47, 46, 2.2f, 0, 0, {0x9a, 0x9a, 0xa2}},
    {Shape::RoundRect, 55, 38, 3, 3, 0, {0xff, 0xf4, 0xc8}},
}};

bool Inside(const Shape& s, float px, float py) {
    if (s.kind == Shape::Circle) return (px - s.x) * (px - s.x) + (py - s.y) * (py - s.y) <= s.w * s.w;
    if (px < s.x || py < s.y || px > s.x + s.w || py > s.y + s.h) return false;
    // Capped at half the shorter side; a larger radius would give std::clamp a lower bound above
    // its upper one, which is undefined.
    const float r = std::min({s.radius, s.w * 0.5f, s.h * 0.5f});
    if (r <= 0.0f) return true;
    // Nearest point of the rectangle shrunk by r on each side. For the 64-unit background with r
    // 12, the point (1, 1) clamps to (12, 12), and 121 + 121 exceeds 144, so it lies outside the
    // rounded corner.
    const float cx = std::clamp(px, s.x + r, s.x + s.w - r);
    const float cy = std::clamp(py, s.y + r, s.y + s.h - r);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

} // namespace

std::vector<std::uint8_t> BusIconRgba(int size) {
    if (size <= 0) return {};
    constexpr int kSamples = 4;   // per side: smooth edges without a rasteriser
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4u, 0);
    const float unit = 64.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float px = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) * unit;
                    const float py = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) * unit;
                    const Shape* top = nullptr;
                    for (const Shape& s : kShapes)
                        if (Inside(s, px, py)) top = &s;
                    if (!top) continue;
                    r += top->colour.r;
                    g += top->colour.g;
                    b += top->colour.b;
                    a += 1.0f;
                }
            std::uint8_t* p = &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4u];
            // Dividing by the covered samples, not by all 16, keeps edge colours from darkening:
            // alpha is not multiplied in. With 4 of 16 covered, alpha becomes 64.
            if (a > 0.0f) {
                p[0] = static_cast<std::uint8_t>(std::lround(r / a));
                p[1] = static_cast<std::uint8_t>(std::lround(g / a));
                p[2] = static_cast<std::uint8_t>(std::lround(b / a));
            }
            p[3] = static_cast<std::uint8_t>(std::lround(255.0f * a / (kSamples * kSamples)));
        }
    return out;
}

} // namespace app
