#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// A player's taps by name (`--click NAME`, repeatable), in order: each is pressed as soon as
// its widget is on screen and a finger could press it there (shown, interactable, nothing on
// top; see UiInput::WhyNotPressable), at most one per frame, so a tap that opens a panel or
// loads a scene is seen before the next name is looked for. Each press is logged and, given a
// stream, printed.
class ClickScript {
public:
    explicit ClickScript(std::vector<std::string> names, std::ostream* progress = nullptr);

    // Presses the next name when it can be pressed now; true when it did. Call once a frame.
    bool PressNext();
    bool done() const { return next_ >= names_.size(); }
    // The names never pressed, each with why the first of them could not be ("'Yes' is
    // inactive"); empty when every name was pressed.
    std::string Unpressed() const;

private:
    std::vector<std::string> names_;
    std::ostream* progress_;
    std::size_t next_ = 0;
    std::string why_;   // why names_[next_] could not be pressed at the last try
};

} // namespace app
