/*
 * Links the window's size and full-screen state to Screen and to Prefs. The setters write to both;
 * the readers check what Prefs holds and fall back to a default with a warning. ParseSize is the
 * one test of a valid size: it reads the stored text and also judges a size about to be set, so
 * what SetWindowSize stores can be read back by SavedSize.
 */
#include "engine/runtime/DesktopSettings.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/storage/Prefs.h"

#include <array>
#include <charconv>

namespace engine {

namespace {

// Common desktop shapes that fit the usual displays, wide and square-ish alike.
constexpr std::array<WindowSize, 6> kSizes = {{
    {1024, 768},
    {1280, 720},
    {1280, 800},
    {1600, 900},
    {1920, 1080},
    {2560, 1440},
}};

long Area(WindowSize s) { return static_cast<long>(s.width) * s.height; }

} // namespace

std::span<const WindowSize> DesktopSettings::Sizes() { return kSizes; }

std::optional<WindowSize> DesktopSettings::ParseSize(std::string_view text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view part, int& value) {
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The number has to fill its whole part, so "1280x720x2" fails on the trailing "x2" and an
        // empty side fails too. A negative number parses but falls below kMinSide.
        return ec == std::errc() && end == part.data() + part.size() && value >= kMinSide &&
               value <= kMaxSide;
    };
    WindowSize s;
    if (!number(text.substr(0, x), s.width) || !number(text.substr(x + 1), s.height)) return std::nullopt;
    return s;
}

std::string DesktopSettings::SizeText(WindowSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

bool DesktopSettings::SavedFullScreen() {
    const int v = Prefs::GetInt(kFullScreenKey, 0);
    if (v != 0 && v != 1) {
        Log::Warning(std::string("Settings: ") + kFullScreenKey + " holds " + std::to_string(v) +
                     ", neither 0 nor 1; playing in a window");
        return false;
    }
    return v == 1;
}

WindowSize DesktopSettings::SavedSize() {
    // A key that was never set is normal and gives the default without a warning.
    if (!Prefs::HasKey(kWindowSizeKey)) return kDefaultSize;
    const std::string text = Prefs::GetString(kWindowSizeKey);
    if (std::optional<WindowSize> s = ParseSize(text)) return *s;
    Log::Warning(std::string("Settings: ") + kWindowSizeKey + " holds '" + text.substr(0, 40) +
                 "', not WxH with sides " + std::to_string(kMinSide) + ".." + std::to_string(kMaxSide) +
                 "; using " + SizeText(kDefaultSize));
    return kDefaultSize;
}

WindowSize DesktopSettings::CurrentSize() {
    if (Screen::windowWidth > 0 && Screen::windowHeight > 0)
        return {Screen::windowWidth, Screen::windowHeight};
    return SavedSize();
}

WindowSize DesktopSettings::StepSize(WindowSize from, int steps) {
    const int n = static_cast<int>(kSizes.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (kSizes[static_cast<std::size_t>(i)] == from) at = i;
    if (at < 0) {
        if (steps == 0) return from;
        // Off the list: the first step lands on the neighbour by area.
        int above = n, below = -1;
        // Running down the list, the last hit is the smallest entry that is larger. This loop and
        // the next rely on kSizes rising by area.
        for (int i = n - 1; i >= 0; --i)
            if (Area(kSizes[static_cast<std::size_t>(i)]) > Area(from)) above = i;
        for (int i = 0; i < n; ++i)
            if (Area(kSizes[static_cast<std::size_t>(i)]) < Area(from)) below = i;
        // From 1366x768, one step up gives 1600x900 and one step down 1280x800. With no neighbour
        // on that side it wraps to the other end.
        at = steps > 0 ? (above < n ? above : 0) : (below >= 0 ? below : n - 1);
        // Landing on the neighbour has used up one step.
        steps += steps > 0 ? -1 : 1;
    }
    // A C++ remainder keeps the sign, so `n` is added: one step down from the first entry is -1,
    // which becomes 5, the last.
    at = ((at + steps) % n + n) % n;
    return kSizes[static_cast<std::size_t>(at)];
}

void DesktopSettings::SetFullScreen(bool on) {
    Screen::fullScreen = on;
    Prefs::SetInt(kFullScreenKey, on ? 1 : 0);
}

void DesktopSettings::SetWindowSize(WindowSize size) {
    if (!ParseSize(SizeText(size))) {
        Log::Warning("Settings: window size " + SizeText(size) + " refused");
        return;
    }
    Screen::SetResolution(size.width, size.height);
    Prefs::SetString(kWindowSizeKey, SizeText(size));
}

} // namespace engine
