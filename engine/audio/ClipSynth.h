#pragma once

#include "engine/audio/AudioClip.h"

#include <span>
#include <string_view>
#include <vector>

namespace engine {

// Makes the game's sounds from oscillators, noise and envelopes, so no sound files ship with
// it. Every clip is deterministic (its own noise seeds, never the game's Random) and the loops
// are rendered around a circle, so their last sample runs straight into their first.
class ClipSynth {
public:
    static constexpr int kSampleRate = 22050;

    static constexpr std::string_view kHorn = "horn";
    static constexpr std::string_view kButtonClick = "button_click";
    static constexpr std::string_view kCrash = "crash";
    static constexpr std::string_view kIndicatorTick = "indicator_tick";
    static constexpr std::string_view kClockTick = "clock_tick";
    static constexpr std::string_view kCoin = "coin";
    static constexpr std::string_view kWinJingle = "win_jingle";
    static constexpr std::string_view kLoseJingle = "lose_jingle";
    static constexpr std::string_view kGameCompleteJingle = "game_complete_jingle";
    static constexpr std::string_view kEngineLoop = "engine_loop";
    static constexpr std::string_view kMusic1 = "music_1";
    static constexpr std::string_view kMusic2 = "music_2";
    static constexpr std::string_view kMusic3 = "music_3";
    static constexpr std::string_view kBoardChime = "board_chime";
    static constexpr std::string_view kAlightChime = "alight_chime";
    static constexpr std::string_view kVoiceHello = "voice_hello";
    static constexpr std::string_view kVoiceHey = "voice_hey";
    static constexpr std::string_view kVoiceBye = "voice_bye";
    static constexpr std::string_view kVoiceThanks = "voice_thanks";

    static AudioClipPtr Horn();
    static AudioClipPtr ButtonClick();
    static AudioClipPtr Crash();
    static AudioClipPtr IndicatorTick();  // the two-part click of a turn signal
    static AudioClipPtr ClockTick();
    static AudioClipPtr Coin();
    static AudioClipPtr WinJingle();
    static AudioClipPtr LoseJingle();
    static AudioClipPtr GameCompleteJingle();   // the last level finished: longer than a win
    static AudioClipPtr EngineLoop();     // loops seamlessly
    static AudioClipPtr MusicLoop1();     // loops seamlessly
    static AudioClipPtr MusicLoop2();     // loops seamlessly
    static AudioClipPtr MusicLoop3();     // loops seamlessly
    static AudioClipPtr BoardChime();     // passengers get on: rising
    static AudioClipPtr AlightChime();    // passengers get off: falling
    // Passengers' voices: syllables of a sung, vowel-like tone with a speaking pitch contour.
    static AudioClipPtr VoiceHello();
    static AudioClipPtr VoiceHey();
    static AudioClipPtr VoiceBye();
    static AudioClipPtr VoiceThanks();

    // Every clip by name with what makes it, in the order above.
    struct Recipe {
        std::string_view name;
        AudioClipPtr (*make)();
    };
    static std::span<const Recipe> Recipes();
    // How many samples the recipe's clip has, without making its sound.
    static std::size_t SampleCount(const Recipe& recipe);

    // All of the above, in that order.
    static std::vector<AudioClipPtr> SynthesiseAll();
};

} // namespace engine
