#pragma once

#include "engine/render/Screenshot.h"

#include <stb/stb_image.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>

// Checks on rendered pictures: whether a PNG is a picture at all, and how far two differ.
namespace testing_support {

inline bool LoadPng(const std::filesystem::path& file, engine::RgbImage& out) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 3);
    if (!data) return false;
    out.width = w;
    out.height = h;
    out.rgb.assign(data, data + static_cast<std::size_t>(w) * h * 3);
    stbi_image_free(data);
    return true;
}

inline std::array<int, 3> Pixel(const engine::RgbImage& img, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 3;
    return {img.rgb[i], img.rgb[i + 1], img.rgb[i + 2]};
}

// Distinct colours at 5 bits a channel: a picture has hundreds, a cleared screen one.
inline std::size_t ColourCount(const engine::RgbImage& img) {
    std::set<int> colours;
    for (std::size_t i = 0; i + 2 < img.rgb.size(); i += 3)
        colours.insert((img.rgb[i] >> 3) << 10 | (img.rgb[i + 1] >> 3) << 5 | (img.rgb[i + 2] >> 3));
    return colours.size();
}

// Share of pixels whose colour moved by more than `threshold` in some channel.
inline double ChangedShare(const engine::RgbImage& a, const engine::RgbImage& b, int threshold = 24) {
    if (a.width != b.width || a.height != b.height) return 1.0;
    std::size_t changed = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(int(a.rgb[i + k]) - int(b.rgb[i + k])) > threshold) {
                ++changed;
                break;
            }
    }
    return static_cast<double>(changed) / (a.rgb.size() / 3);
}

} // namespace testing_support
