#include "engine/ui/UiTheme.h"

#include <initializer_list>

namespace engine {

namespace {

bool Has(std::string_view s, std::initializer_list<std::string_view> parts) {
    for (std::string_view p : parts)
        if (s.find(p) != std::string_view::npos) return true;
    return false;
}

} // namespace

SpriteStyle UiTheme::StyleFor(std::string_view s) {
    using S = SpriteShape;
    const Vec4 white{1.0f};
    if (s.empty()) return {S::Rect, white};
    if (Has(s, {"button"})) return {S::Button, kAccent};
    if (Has(s, {"card", "box", "window", "dialog", "popup", "frame"})) return {S::Card, kCard};
    if (Has(s, {"slider_track", "track", "bar_bg"})) return {S::Track, kTrack};
    if (Has(s, {"slider_fill", "fill", "bar"})) return {S::Fill, kAccent};
    if (Has(s, {"handle", "knob"})) return {S::Knob, kLight};
    if (Has(s, {"needle"})) return {S::Needle, kRed};
    if (Has(s, {"dial_rpm", "rpm"})) return {S::DialRedline, kCard};
    if (Has(s, {"dial", "gauge"})) return {S::Dial, kCard};
    if (Has(s, {"broken", "glass", "crack"})) return {S::Cracks, white};
    if (Has(s, {"rear_view", "mirror"})) return {S::Mirror, Vec4(0.16f, 0.2f, 0.28f, 0.9f)};
    if (Has(s, {"coin"})) return {S::Coin, kGold};
    if (Has(s, {"clock", "timer"})) return {S::Clock, kLight};
    if (Has(s, {"steering", "wheel"})) return {S::Wheel, Vec4(0.16f, 0.17f, 0.20f, 0.92f)};
    if (Has(s, {"ring"})) return {S::Ring, kLight};
    if (Has(s, {"circle", "round", "dot"})) return {S::Circle, kCard};
    if (Has(s, {"steer_left", "arrow_left"})) return {S::ArrowLeft, kLight};
    if (Has(s, {"steer_right", "arrow_right"})) return {S::ArrowRight, kLight};
    if (Has(s, {"arrow_up"})) return {S::ArrowUp, kLight};
    if (Has(s, {"arrow_down"})) return {S::ArrowDown, kLight};
    if (Has(s, {"pause"})) return {S::Pause, kLight};
    if (Has(s, {"play", "resume"})) return {S::Play, kLight};
    if (Has(s, {"check", "tick", "selected"})) return {S::Check, Vec4(0.30f, 0.85f, 0.40f, 1.0f)};
    if (Has(s, {"close", "cross"})) return {S::Cross, kLight};
    if (Has(s, {"heart", "life"})) return {S::Heart, Vec4(0.93f, 0.25f, 0.30f, 1.0f)};
    if (Has(s, {"star"})) return {S::Star, kGold};
    if (Has(s, {"horn"})) return {S::Horn, kLight};
    if (Has(s, {"lane"})) return {S::LaneChange, kLight};
    if (Has(s, {"brake"})) return {S::Brake, kLight};
    if (Has(s, {"bus"})) return {S::Bus, kAccent};
    if (Has(s, {"touch"})) return {S::TouchArrows, kLight};
    if (Has(s, {"tilt"})) return {S::PhoneTilt, kLight};
    return {S::Rect, white};
}

} // namespace engine
