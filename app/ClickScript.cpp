/*
 * Works through a list of button names, one attempt per call. The position moves on only after a
 * successful press, so a blocked name is retried on the next call and holds back the names behind
 * it.
 */
#include "app/ClickScript.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UiInput.h"

#include <cstdio>
#include <ostream>
#include <utility>

namespace app {

ClickScript::ClickScript(std::vector<std::string> names, std::ostream* progress)
    : names_(std::move(names)), progress_(progress) {}

bool ClickScript::PressNext() {
    if (done()) return false;
    const std::string& name = names_[next_];
    // Stored even when the press fails, since Unpressed reports the latest reason.
    why_ = engine::UiInput::WhyNotPressable(name);
    if (!why_.empty()) return false;
    if (!engine::UiInput::Click(name)) {
        why_ = "went away before the tap ended";
        return false;
    }
    char at[32];
    std::snprintf(at, sizeof at, "%.2f", engine::Time::realtimeSinceStartup);
    const std::string line = "Pressed: " + name + " (at " + at + " s)";
    engine::Log::Info(line);
    if (progress_) *progress_ << line << "\n";
    ++next_;
    return true;
}

std::string ClickScript::Unpressed() const {
    if (done()) return {};
    // With Play blocked and Yes behind it, the text reads: 'Play', the reason, then "; never
    // reached: 'Yes'".
    std::string text = "'" + names_[next_] + "' " + (why_.empty() ? "was not tried" : why_);
    if (next_ + 1 < names_.size()) {
        text += "; never reached:";
        for (std::size_t i = next_ + 1; i < names_.size(); ++i) text += " '" + names_[i] + "'";
    }
    return text;
}

} // namespace app
