#pragma once

#include "engine/services/consent/ConsentInformation.h"

#include <optional>

namespace testing_support {

// The consent stand-in where the region asks for consent; a set `answer` is what a shown form
// answers by itself.
inline engine::ConsentConfig ConsentRequired(std::optional<bool> answer = std::nullopt) {
    engine::ConsentConfig c;
    c.consentRequired = true;
    c.formAnswer = answer;
    return c;
}

} // namespace testing_support
