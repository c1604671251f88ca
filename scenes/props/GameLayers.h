#pragma once

namespace scenes {

// Tags and named layers the highway objects carry. Layers 0..7 stay free for the engine.
namespace tags {
inline constexpr const char* TrafficCar = "TrafficCar";
inline constexpr const char* Player = "Player";
inline constexpr const char* Police = "Police";
inline constexpr const char* DeadZone = "DeadZone";
inline constexpr const char* Timer = "Timer";
inline constexpr const char* Horn = "Horn";
inline constexpr const char* Traffic = "Traffic";
} // namespace tags

namespace layers {
inline constexpr int TrafficCar = 8;
inline constexpr int Player = 9;
inline constexpr int Police = 10;
inline constexpr int DeadZone = 11;
inline constexpr int Timer = 12;
inline constexpr int Horn = 13;
inline constexpr int Traffic = 14;
} // namespace layers

// Names the game's layers; safe to call from every scene builder.
void DefineGameLayers();

} // namespace scenes
