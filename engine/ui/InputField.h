#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <string_view>

namespace engine {

class Text;

enum class InputContentType { Standard, Alphanumeric, IntegerNumber };

// A single-line text entry (the profile name). Whatever reaches it, typed or pasted or set by
// code, is cleaned first: control characters and broken UTF-8 are dropped, the content type
// filters characters and characterLimit counts characters, not bytes.
class InputField : public Selectable {
public:
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Ref<Text> textComponent;   // shows the text
    Ref<Text> placeholder;     // shown while the text is empty

    const std::string& text() const { return text_; }
    void SetText(std::string_view value) { Set(value, true); }
    void SetTextWithoutNotify(std::string_view value) { Set(value, false); }

    int characterLimit() const { return characterLimit_; }
    // 0: no limit. A smaller limit shortens the current text.
    void SetCharacterLimit(int limit);
    InputContentType contentType() const { return contentType_; }
    void SetContentType(InputContentType type);

    // Editing by the player: focus, typed text appended at the end, backspace, end of edit.
    bool isFocused() const { return focused_; }
    bool ActivateInputField();
    void DeactivateInputField();   // fires onEndEdit when it was focused
    bool TypeText(std::string_view typed);
    bool Backspace();

    void OnPointerClick() override { ActivateInputField(); }
    void OnEnable() override { UpdateLabels(); }
    void OnDisable() override;

    // The cleaned form of raw for a content type and limit (0: none); also used by callers
    // that take names from elsewhere.
    static std::string Sanitize(std::string_view raw, InputContentType type, int characterLimit);

private:
    void Set(std::string_view value, bool notify);
    void UpdateLabels();

    std::string text_;
    int characterLimit_ = 0;
    InputContentType contentType_ = InputContentType::Standard;
    bool focused_ = false;
};

} // namespace engine
