#pragma once

namespace scenes {

// The web pages the menus open (consent screen, main menu).
inline constexpr const char* kPrivacyPolicyLink = "https://busrun.example/privacy";
inline constexpr const char* kTermsLink = "https://busrun.example/terms";

} // namespace scenes
