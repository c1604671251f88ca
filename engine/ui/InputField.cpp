/*
 * Holds the text of an edit field and keeps it clean. Setting, typing, erasing and changing the
 * limit or content type all go through Set, which runs the whole text through Sanitize, stores it,
 * refreshes the labels and then tells listeners if asked. Typing and erasing also need the field
 * to be focused and interactable. Ending the edit drops the focus and reports the final text once.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

#include <cstdint>

namespace engine {

namespace {

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 for a malformed one.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, std::uint32_t& cp) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    std::size_t len;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // The smallest code point each length may carry, so a character has just one accepted
    // encoding: C0 80 decodes to 0, below 0x80, and is refused. Surrogates and values past
    // 0x10FFFF are refused as well.
    static constexpr std::uint32_t kMinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool IsControl(std::uint32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

bool IsAsciiAlnum(std::uint32_t cp) {
    return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
}

bool Accepts(InputContentType type, std::uint32_t cp, std::size_t charsSoFar) {
    if (IsControl(cp)) return false;
    switch (type) {
    case InputContentType::Standard: return true;
    case InputContentType::Alphanumeric: return IsAsciiAlnum(cp);
    // charsSoFar counts kept characters, so a minus may follow dropped ones: "a-5" becomes "-5",
    // while "5-3" becomes "53".
    case InputContentType::IntegerNumber: return (cp >= '0' && cp <= '9') || (cp == '-' && charsSoFar == 0);
    }
    return false;
}

} // namespace

std::string InputField::Sanitize(std::string_view raw, InputContentType type, int characterLimit) {
    std::string out;
    out.reserve(raw.size());
    std::size_t chars = 0;
    for (std::size_t i = 0; i < raw.size();) {
        if (characterLimit > 0 && chars >= static_cast<std::size_t>(characterLimit)) break;
        std::uint32_t cp = 0;
        std::size_t len = DecodeUtf8(raw, i, cp);
        if (len == 0) {
            ++i;   // a stray byte: drop it and resynchronise on the next one
            continue;
        }
        if (Accepts(type, cp, chars)) {
            out.append(raw.substr(i, len));
            ++chars;
        }
        i += len;
    }
    return out;
}

void InputField::Set(std::string_view value, bool notify) {
    // value may be a view of text_ itself, as from Backspace, so the result is built apart before
    // text_ is replaced.
    std::string clean = Sanitize(value, contentType_, characterLimit_);
    if (clean == text_) return;
    text_ = std::move(clean);
    UpdateLabels();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    Set(text_, true);
}

void InputField::SetContentType(InputContentType type) {
    contentType_ = type;
    Set(text_, true);
}

bool InputField::ActivateInputField() {
    if (!IsInteractable()) return false;
    focused_ = true;
    return true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a handler that ends the edit again returns at once.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

bool InputField::TypeText(std::string_view typed) {
    if (!focused_ || !IsInteractable()) return false;
    std::string next = text_;
    next.append(typed);
    std::string before = text_;
    // The joined text is cleaned as a whole, so the limit counts what was there: with limit 5,
    // "abcd" plus "xy" gives "abcdx".
    Set(next, true);
    return text_ != before;
}

bool InputField::Backspace() {
    if (!focused_ || !IsInteractable() || text_.empty()) return false;
    // Steps back over continuation bytes to the character's first byte: in 61 C3 A9 end goes from
    // 2 to 1, leaving one byte.
    std::size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
    Set(std::string_view(text_).substr(0, end), true);
    return true;
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Hiding the field ends the edit like a tap elsewhere does.
    DeactivateInputField();
}

void InputField::UpdateLabels() {
    if (Text* t = textComponent.get()) t->SetText(text_);
    if (Text* p = placeholder.get()) p->SetEnabled(text_.empty());
}

} // namespace engine
