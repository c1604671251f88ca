#pragma once

#include "engine/runtime/HeadlessRunner.h"

namespace testing_support {

// A headless run whose virtual frames last `seconds`.
inline engine::HeadlessDesc FrameLength(float seconds) {
    engine::HeadlessDesc d;
    d.frameSeconds = seconds;
    return d;
}

} // namespace testing_support
