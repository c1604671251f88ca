#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Top row first, three bytes (red, green, blue) a pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Pictures of what the window shows.
class Screenshot {
public:
    Screenshot() = delete;

    // Reads an area of the current GL framebuffer (x, y from the bottom left, as GL counts) into
    // `out`, top row first. False when the area is empty.
    static bool Capture(int x, int y, int width, int height, RgbImage& out);
    // Turns the rows upside down (GL's rows run bottom to top).
    static void FlipRows(RgbImage& image);
    // Writes the picture as a PNG through a temporary file, so a failed write never leaves half
    // a picture under the name. False with `error` filled on failure.
    static bool WritePng(const std::filesystem::path& file, const RgbImage& image, std::string& error);
    // A new file name in `folder` for a picture taken now: busrun-YYYYMMDD-HHMMSS.png, with a
    // counter when that name is taken.
    static std::filesystem::path NextFileIn(const std::filesystem::path& folder);
};

} // namespace engine
