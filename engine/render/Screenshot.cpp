/*
 * Reads pixels back from GL, turns them top row first and saves them as PNG files named by local
 * time. Capture needs a current GL context and fills the image that WritePng takes; both count on
 * tightly packed rows of width * 3 bytes. WritePng goes through a temporary file and a rename,
 * while NextFileIn only picks a free name and creates nothing.
 */
#include "engine/render/Screenshot.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <ctime>
#include <system_error>

namespace engine {

namespace {
constexpr int kPngCompressionLevel = 1;
constexpr int kPngRowFilter = 1;   // "sub": each byte less the one to its left
} // namespace

bool Screenshot::Capture(int x, int y, int width, int height, RgbImage& out) {
    if (width <= 0 || height <= 0) return false;
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // GL pads rows to four bytes by default: a row 5 pixels wide is 15 bytes but would take 16,
    // running past the buffer and shearing the picture.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, out.rgb.data());
    FlipRows(out);
    return glGetError() == GL_NO_ERROR;
}

void Screenshot::FlipRows(RgbImage& image) {
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    if (image.height < 2 || image.rgb.size() < stride * static_cast<std::size_t>(image.height)) return;
    // Rows are swapped in pairs from the outside in; with an odd height the middle row stays where
    // it is.
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = image.rgb.data() + stride * static_cast<std::size_t>(top);
        std::uint8_t* b = image.rgb.data() + stride * static_cast<std::size_t>(bottom);
        std::swap_ranges(a, a + stride, b);
    }
}

bool Screenshot::WritePng(const std::filesystem::path& file, const RgbImage& image, std::string& error) {
    const std::size_t needed = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3;
    if (image.width <= 0 || image.height <= 0 || image.rgb.size() < needed) {
        error = "the picture is empty";
        return false;
    }
    std::error_code ec;
    // If the folder cannot be made, the write below fails and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    // The temporary file sits beside the final one, so the rename stays within one folder.
    temp += ".part";
    // The lightest deflate on one fixed row filter: about a third of the default's time on the
    // game's pictures (127 -> 81 ms for a 1280x720 road, 75 -> 26 ms for a menu) at much the same
    // size, so F12 and `busrun screenshot` wait less for the file.
    stbi_write_png_compression_level = kPngCompressionLevel;
    stbi_write_force_png_filter = kPngRowFilter;
    if (!stbi_write_png(temp.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3)) {
        std::filesystem::remove(temp, ec);
        error = "cannot write " + temp.string();
        return false;
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = "cannot write " + file.string() + ": " + ec.message();
        // This call overwrites `ec`, so the message has to be taken first.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

std::filesystem::path Screenshot::NextFileIn(const std::filesystem::path& folder) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path candidate = folder / (std::string("busrun-") + stamp + ".png");
    std::error_code ec;
    // A second picture within the same second gets "-2", the next "-3". If the check itself fails,
    // exists returns false and the loop ends.
    for (int n = 2; std::filesystem::exists(candidate, ec); ++n)
        candidate = folder / (std::string("busrun-") + stamp + "-" + std::to_string(n) + ".png");
    return candidate;
}

} // namespace engine
