#pragma once

#include <string>
#include <string_view>

namespace engine {

// SHA-256 of `bytes` as 64 lower-case hex digits (empty only if the crypto library fails, which
// is logged).
std::string Sha256Hex(std::string_view bytes);

} // namespace engine
