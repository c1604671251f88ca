/*
 * Renders the game's sounds from arithmetic alone: sines, seeded noise and envelopes. A recipe
 * opens a Track of the clip's length, layers Note, NoiseHit and Thump calls into it by start time
 * in seconds, and hands the buffer to Finish, which scales it to a chosen peak. Amplitudes inside
 * a recipe are therefore only relative to each other. Seeds are fixed, so a recipe gives the same
 * sound on each run. Recipes lists the name and function pairs, and SampleCount learns a clip's
 * length by starting its recipe and catching what Track throws.
 */
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

namespace {

constexpr int kRate = ClipSynth::kSampleRate;

// A table sine on a 32-bit phase: a full turn is 2^32, so harmonics and wrapping are plain
// integer arithmetic. The clips need a few million of these at start.
class SineTable {
public:
    static constexpr int kBits = 12;
    static constexpr int kSize = 1 << kBits;
    static constexpr double kTurn = 4294967296.0;
    SineTable() {
        // Runs to kSize inclusive: the extra entry repeats the start of the turn, so interpolation
        // from the last index, 4095, can read i + 1.
        for (int i = 0; i <= kSize; ++i)
            values_[i] = static_cast<float>(std::sin(6.283185307179586 * i / kSize));
    }
    float operator()(std::uint32_t phase) const {
        // The top 12 bits pick the entry and the low 20 the fraction towards the next. A quarter
        // turn, 0x40000000, gives i = 1024 and f = 0, where the sine is 1.
        std::uint32_t i = phase >> (32 - kBits);
        float f = static_cast<float>(phase & ((1u << (32 - kBits)) - 1)) * (1.0f / (1u << (32 - kBits)));
        return values_[i] + (values_[i + 1] - values_[i]) * f;
    }
    // `cycles` in turns, any value of moderate size.
    float Turns(double cycles) const { return (*this)(Phase(cycles)); }
    static std::uint32_t Phase(double cycles) {
        // Going through a signed 64-bit integer drops whole turns and keeps negative phases right:
        // -0.25 becomes 0xC0000000, the same point as 0.75. Casting a negative or large double
        // straight to 32 unsigned bits is undefined.
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(cycles * kTurn));
    }

private:
    std::array<float, kSize + 1> values_{};
};

const SineTable& Sine() {
    static const SineTable table;
    return table;
}

class Noise {
public:
    // Zero is a fixed point of the xorshift steps below and would repeat for ever, hence the 1.
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {   // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Keeps the top 24 bits, which a float holds exactly; 0 maps to -1 and 16777215 to just
        // under 1.
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    std::uint32_t state_;
};

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }
std::size_t Samples(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

// A buffer that notes are added into. A loop's buffer is a circle: what rings past the end
// comes back in at the start, exactly as it will when the clip repeats.
// Asking a recipe only how long its clip is: every recipe renders into one Track whose length
// is the clip's, so the Track stops the recipe as soon as it is made, before any sound is.
thread_local bool g_lengthOnly = false;
struct LengthOnly {
    std::size_t samples;
};

struct Track {
    std::vector<float> s;
    bool circular = false;

    Track(double seconds, bool loops) : circular(loops) {
        // Thrown before the buffer is allocated. Costly work placed ahead of the Track in a recipe
        // would also run whenever the clip is only measured.
        if (g_lengthOnly) throw LengthOnly{Samples(seconds)};
        s.assign(Samples(seconds), 0.0f);
    }
    void Add(std::size_t i, float v) {
        if (i >= s.size()) {
            if (!circular) return;
            // In an 8 s loop, a note from 7.75 s lasting 0.5 s puts its second half at 0 to 0.25
            // s.
            i %= s.size();
        }
        s[i] += v;
    }
};

enum class Wave { Sine, Square, Triangle, Brass, Bell };

// The wave is a template argument, so the switch is on a constant inside the per-sample loop.
// Overflow in the phase products is just the wrap of a turn: three times 0x60000000 (0.375 turn)
// gives 0x20000000, which is 1.125 turns less the whole one. Sums may pass 1, since Finish sets
// the level.
template <Wave w>
float Shape(const SineTable& S, std::uint32_t ph) {
    switch (w) {
    case Wave::Sine: return S(ph);
    case Wave::Square: return S(ph) + S(3 * ph) / 3.0f + S(5 * ph) / 5.0f;
    case Wave::Triangle: return S(ph) - S(3 * ph) / 9.0f + S(5 * ph) / 25.0f;
    case Wave::Brass: {
        float sum = 0.0f;
        for (std::uint32_t k = 1; k <= 6; ++k) sum += S(k * ph) / static_cast<float>(k);
        return sum;
    }
    // Phase modulation: a sine at twice the pitch pushes the phase by up to 0.35 turn either way,
    // which adds overtones.
    case Wave::Bell: return S(ph + SineTable::Phase(0.35 * S(2 * ph)));
    }
    return 0.0f;
}

// Times are in seconds and the vibrato rate in Hz. Recipes fill this by position, as in Env{0.01,
// 0.3, 0.0, 0.02, 6.0}, so reordering the fields silently changes the sounds.
struct Env {
    double attack = 0.01;
    double release = 0.05;
    double decay = 0.0;          // exponential time constant after the attack; 0: sustained
    double vibratoDepth = 0.0;   // fraction of the frequency
    double vibratoRate = 0.0;
};

// Adds one enveloped note, advancing the phase sample by sample instead of computing it from time,
// so vibrato bends the pitch without jumps in the wave.
template <Wave wave>
void NoteOf(Track& t, double start, double duration, double freq, float amp, const Env& env) {
    const std::size_t first = Samples(start);
    const std::size_t count = Samples(duration);
    // Attack and release are at least one sample each, because both are divisors below. The
    // release is also cut to the note's length, so a short note begins its fade at full scale
    // rather than partway down.
    const std::size_t a = std::max<std::size_t>(1, Samples(env.attack));
    const std::size_t r = std::max<std::size_t>(1, std::min(count, Samples(env.release)));
    const float decayStep = env.decay > 0.0 ? static_cast<float>(std::exp(-1.0 / (env.decay * kRate))) : 1.0f;
    const SineTable& S = Sine();
    const std::uint32_t step = SineTable::Phase(freq / kRate);
    const std::uint32_t vibStep = SineTable::Phase(env.vibratoRate / kRate);
    std::uint32_t ph = 0;
    std::uint32_t vib = 0;
    float decayed = 1.0f;
    for (std::size_t i = 0; i < count; ++i) {
        float e = i < a ? static_cast<float>(i) / static_cast<float>(a) : decayed;
        // Decay waits for the attack to end, so it starts from 1 however long the attack is.
        if (i >= a) decayed *= decayStep;
        // With count 100 and r 10 the fade begins at i = 91 with 0.9 and ends at i = 99 with 0.1.
        if (i + r > count) e *= static_cast<float>(count - i) / static_cast<float>(r);
        t.Add(first + i, amp * e * Shape<wave>(S, ph));
        if (env.vibratoDepth > 0.0) {
            ph += SineTable::Phase(freq * (1.0 + env.vibratoDepth * S(vib)) / kRate);
            vib += vibStep;
        } else {
            ph += step;
        }
    }
}

// Picks the NoteOf instantiation once per note, so the sample loop carries no choice of wave.
void Note(Track& t, double start, double duration, double freq, float amp, Wave wave, const Env& env) {
    switch (wave) {
    case Wave::Sine: return NoteOf<Wave::Sine>(t, start, duration, freq, amp, env);
    case Wave::Square: return NoteOf<Wave::Square>(t, start, duration, freq, amp, env);
    case Wave::Triangle: return NoteOf<Wave::Triangle>(t, start, duration, freq, amp, env);
    case Wave::Brass: return NoteOf<Wave::Brass>(t, start, duration, freq, amp, env);
    case Wave::Bell: return NoteOf<Wave::Bell>(t, start, duration, freq, amp, env);
    }
}

// A struck-noise burst: `tone` is the one-pole low-pass coefficient (1 bright .. 0.01 dark);
// highPass keeps only what the low-pass removes (hats, ticks).
void NoiseHit(Track& t, double start, double duration, float amp, double decay, float tone, bool highPass,
              Noise& noise) {
    const std::size_t first = Samples(start);
    const std::size_t count = Samples(duration);
    const float decayStep = static_cast<float>(std::exp(-1.0 / (decay * kRate)));
    const std::size_t r = std::max<std::size_t>(1, std::min(count, Samples(0.01)));
    float env = 1.0f;
    float low = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        // The generator is the caller's, so each hit continues its sequence: adding or reordering
        // hits changes later ones drawn from the same Noise.
        float x = noise.Next();
        // One-pole filter: `low` moves the fraction `tone` of the way to each new value. At tone 1
        // it follows the noise outright, and the highPass difference would be silence.
        low += tone * (x - low);
        float v = highPass ? x - low : low;
        float e = env;
        if (i + r > count) e *= static_cast<float>(count - i) / static_cast<float>(r);
        t.Add(first + i, amp * e * v);
        env *= decayStep;
    }
}

// A drum's body: a sine falling from `from` to `to` Hz as it dies away.
void Thump(Track& t, double start, double duration, double from, double to, float amp, double decay) {
    const std::size_t first = Samples(start);
    const std::size_t count = Samples(duration);
    const std::size_t a = Samples(0.002);
    const std::size_t r = std::max<std::size_t>(1, std::min(count, Samples(0.01)));
    const float decayStep = static_cast<float>(std::exp(-1.0 / (decay * kRate)));
    const double sweep = std::exp(-1.0 / (0.03 * kRate));
    const SineTable& S = Sine();
    // The part of the frequency above `to`, shrinking with a 0.03 s time constant: from 120 to 40
    // Hz it starts at 80, and after 0.03 s the pitch is about 69 Hz.
    double f = from - to;
    std::uint32_t ph = 0;
    float env = 1.0f;
    for (std::size_t i = 0; i < count; ++i) {
        float e = i < a ? env * static_cast<float>(i) / static_cast<float>(a) : env;
        if (i + r > count) e *= static_cast<float>(count - i) / static_cast<float>(r);
        t.Add(first + i, amp * e * S(ph));
        ph += SineTable::Phase((to + f) / kRate);
        f *= sweep;
        env *= decayStep;
    }
}

AudioClipPtr Finish(std::string_view name, std::vector<float> samples, float peak) {
    float top = 0.0f;
    for (float s : samples) top = std::max(top, std::fabs(s));
    // A silent buffer is left alone, as there is no peak to divide by. With top 1.7 and peak 0.85
    // the samples are halved.
    if (top > 0.0f)
        for (float& s : samples) s *= peak / top;
    return std::make_shared<const AudioClip>(std::string(name), kRate, std::move(samples));
}

} // namespace

AudioClipPtr ClipSynth::Horn() {
    // Two brassy tones a major third apart, like a bus's twin horn.
    Track t(0.75, false);
    Env env{0.015, 0.08};
    Note(t, 0.0, 0.75, Midi(65), 0.5f, Wave::Brass, env);
    Note(t, 0.0, 0.75, Midi(69), 0.45f, Wave::Brass, env);
    return Finish(kHorn, std::move(t.s), 0.85f);
}

AudioClipPtr ClipSynth::ButtonClick() {
    Track t(0.05, false);
    Noise noise(0xC11C4u);
    NoiseHit(t, 0.0, 0.05, 0.6f, 0.004, 0.5f, false, noise);
    Note(t, 0.0, 0.05, 1800.0, 0.5f, Wave::Sine, Env{0.001, 0.01, 0.008});
    return Finish(kButtonClick, std::move(t.s), 0.7f);
}

AudioClipPtr ClipSynth::Crash() {
    Track t(1.3, false);
    Noise noise(0xC2A54u);
    Thump(t, 0.0, 0.6, 120.0, 40.0, 0.9f, 0.15);
    NoiseHit(t, 0.0, 1.3, 0.8f, 0.3, 0.35f, false, noise);
    NoiseHit(t, 0.0, 0.5, 0.3f, 0.08, 0.2f, true, noise);
    // Bent metal rings at partials that belong to no chord.
    const double metal[] = {587.0, 1243.0, 1981.0, 2797.0};
    // Starts are staggered by 10 ms and higher partials ring longer, with time constants from 0.25
    // to 0.49 s; the last ends at 1.23 s, inside the 1.3 s Track.
    for (int i = 0; i < 4; ++i)
        Note(t, 0.01 * i, 1.2, metal[i], 0.12f, Wave::Sine, Env{0.002, 0.2, 0.25 + 0.08 * i});
    // Glass falling a moment later.
    for (int i = 0; i < 6; ++i) {
        // Maps the noise from -1..1 to 0..1, so the pieces start between 0.15 and 0.65 s and, at
        // 0.25 s each, end before the Track does. Time is drawn before pitch; swapping the two
        // lines changes the sound.
        double at = 0.15 + 0.5 * (noise.Next() * 0.5 + 0.5);
        double f = 2500.0 + 2000.0 * (noise.Next() * 0.5 + 0.5);
        Note(t, at, 0.25, f, 0.06f, Wave::Bell, Env{0.001, 0.05, 0.05});
    }
    return Finish(kCrash, std::move(t.s), 0.9f);
}

AudioClipPtr ClipSynth::IndicatorTick() {
    // A relay's tick and, a moment later, its softer tock.
    Track t(0.16, false);
    Noise noise(0x1D1C4u);
    NoiseHit(t, 0.0, 0.03, 0.5f, 0.004, 0.25f, true, noise);
    Note(t, 0.0, 0.04, 1400.0, 0.35f, Wave::Square, Env{0.0005, 0.01, 0.006});
    NoiseHit(t, 0.09, 0.03, 0.3f, 0.004, 0.25f, true, noise);
    Note(t, 0.09, 0.05, 950.0, 0.25f, Wave::Square, Env{0.0005, 0.01, 0.008});
    return Finish(kIndicatorTick, std::move(t.s), 0.6f);
}

AudioClipPtr ClipSynth::ClockTick() {
    Track t(0.07, false);
    Noise noise(0x71C4u);
    Note(t, 0.0, 0.07, 2200.0, 0.5f, Wave::Sine, Env{0.0005, 0.01, 0.006});
    Note(t, 0.0, 0.07, 1100.0, 0.4f, Wave::Sine, Env{0.0005, 0.01, 0.012});
    NoiseHit(t, 0.0, 0.01, 0.3f, 0.002, 0.6f, true, noise);
    return Finish(kClockTick, std::move(t.s), 0.7f);
}

AudioClipPtr ClipSynth::Coin() {
    Track t(0.4, false);
    Note(t, 0.0, 0.09, Midi(83), 0.4f, Wave::Square, Env{0.002, 0.01});
    Note(t, 0.08, 0.32, Midi(88), 0.4f, Wave::Square, Env{0.002, 0.08, 0.12});
    return Finish(kCoin, std::move(t.s), 0.7f);
}

AudioClipPtr ClipSynth::WinJingle() {
    Track t(1.5, false);
    const int arpeggio[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
        Note(t, 0.13 * i, 0.3, Midi(arpeggio[i]), 0.35f, Wave::Bell, Env{0.004, 0.1, 0.25});
    Note(t, 0.39, 1.1, Midi(84), 0.4f, Wave::Bell, Env{0.004, 0.3, 0.5});
    for (int n : {72, 76, 79}) Note(t, 0.39, 1.1, Midi(n), 0.12f, Wave::Triangle, Env{0.02, 0.4});
    return Finish(kWinJingle, std::move(t.s), 0.8f);
}

AudioClipPtr ClipSynth::LoseJingle() {
    // Three falling steps and a long wobbling last note.
    Track t(1.65, false);
    const int steps[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i)
        Note(t, 0.3 * i, 0.28, Midi(steps[i]), 0.4f, Wave::Triangle, Env{0.01, 0.06});
    // The wobble is vibrato: 2% of about 330 Hz, so some 6.6 Hz either way, six times a second.
    Note(t, 0.9, 0.75, Midi(64), 0.4f, Wave::Triangle, Env{0.01, 0.3, 0.0, 0.02, 6.0});
    return Finish(kLoseJingle, std::move(t.s), 0.8f);
}

AudioClipPtr ClipSynth::GameCompleteJingle() {
    // A brass fanfare over a rising run, ending on a held, ringing major chord.
    Track t(3.2, false);
    const int run[] = {60, 64, 67, 72, 76, 79};
    for (int i = 0; i < 6; ++i)
        Note(t, 0.1 * i, 0.25, Midi(run[i]), 0.22f, Wave::Bell, Env{0.003, 0.08, 0.2});
    const int fanfare[] = {72, 72, 72, 79};
    const double at[] = {0.65, 0.85, 1.05, 1.25};
    // The first three notes are short and plain; the last is held for 1.8 s with a longer release
    // and slight vibrato. The rate 5.5 passed for the short ones has no effect, as their depth is
    // 0.
    for (int i = 0; i < 4; ++i)
        Note(t, at[i], i < 3 ? 0.17 : 1.8, Midi(fanfare[i]), 0.3f, Wave::Brass,
             Env{0.01, i < 3 ? 0.04 : 0.6, 0.0, i < 3 ? 0.0 : 0.006, 5.5});
    for (int n : {60, 64, 67, 72}) Note(t, 1.25, 1.9, Midi(n), 0.1f, Wave::Triangle, Env{0.05, 0.8});
    Note(t, 1.25, 1.9, Midi(91), 0.12f, Wave::Bell, Env{0.004, 0.6, 0.7});
    Noise noise(0x6C0FEu);
    NoiseHit(t, 1.25, 1.2, 0.18f, 0.35, 0.6f, true, noise);   // a cymbal under the last chord
    return Finish(kGameCompleteJingle, std::move(t.s), 0.85f);
}

AudioClipPtr ClipSynth::EngineLoop() {
    // Every partial completes whole cycles in the loop's one second, and the rumble is noise
    // filtered around the circle, so the seam is just another sample step.
    constexpr double kLength = 1.0;
    constexpr int kFiring = 38;     // Hz
    constexpr int kLope = 7;        // uneven firing, Hz
    Track t(kLength, true);
    const std::size_t n = t.s.size();
    const SineTable& S = Sine();
    float weight[11];
    for (int k = 1; k <= 10; ++k) weight[k] = 1.0f / std::pow(static_cast<float>(k), 0.9f);
    for (std::size_t i = 0; i < n; ++i) {
        double time = static_cast<double>(i) / kRate;
        float v = 0.0f;
        // The offset 0.13 * k * k spreads the partials' starting phases, so their peaks do not all
        // meet at one instant.
        for (int k = 1; k <= 10; ++k) v += weight[k] * S.Turns(k * kFiring * time + 0.13 * k * k);
        float lope = 1.0f + 0.25f * S.Turns(kLope * time);
        t.s[i] = v * lope;
    }
    Noise noise(0xE4610u);
    std::vector<float> white(n);
    for (float& w : white) w = noise.Next();
    float low = 0.0f;
    // The first pass only brings the filter to the state it has at the loop's end; the second
    // starts from there and is the one mixed in. With a single pass `low` would start at 0 and the
    // seam would jump.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            low += 0.04f * (white[i] - low);
            if (pass == 1) t.s[i] += 2.5f * low;
        }
    }
    return Finish(kEngineLoop, std::move(t.s), 0.6f);
}

namespace {

// Thump falls on even beats, a snare on odd ones if asked for, and a hat halfway after each. The
// Noise is shared, so turning the snare off also changes which values the later hats draw.
void Drums(Track& t, double beat, int beats, bool snare, std::uint32_t seed) {
    Noise noise(seed);
    for (int b = 0; b < beats; ++b) {
        double at = b * beat;
        if (b % 2 == 0) Thump(t, at, 0.3, 150.0, 48.0, 0.55f, 0.09);
        else if (snare) {
            NoiseHit(t, at, 0.2, 0.25f, 0.05, 0.5f, false, noise);
            Thump(t, at, 0.12, 240.0, 180.0, 0.15f, 0.04);
        }
        NoiseHit(t, at + beat / 2, 0.05, 0.12f, 0.012, 0.3f, true, noise);
    }
}

} // namespace

AudioClipPtr ClipSynth::MusicLoop1() {
    // Four bars at 120 bpm in C: C, Am, F, G, with a bouncing lead.
    constexpr double kBeat = 0.5;
    Track t(16 * kBeat, true);
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int roots[4] = {36, 33, 29, 31};
    const int lead[32] = {76, 79, 81, 79, 76, 74, 72, 74,  72, 76, 81, 84, 83, 81, 76, -1,
                          77, 81, 84, 81, 79, 77, 76, 77,  79, 83, 86, 83, 79, -1, 74, -1};
    for (int bar = 0; bar < 4; ++bar) {
        double at = bar * 4 * kBeat;
        for (int n : chords[bar]) Note(t, at, 4 * kBeat, Midi(n), 0.07f, Wave::Triangle, Env{0.05, 0.3});
        for (int b = 0; b < 4; ++b)
            Note(t, at + b * kBeat, 0.9 * kBeat, Midi(roots[bar] + (b % 2 ? 7 : 0)), 0.22f, Wave::Square,
                 Env{0.005, 0.05, 0.3});
    }
    // Eighth notes 0.25 s apart, each 0.22 s long to leave a small gap; -1 is a rest.
    for (int i = 0; i < 32; ++i)
        if (lead[i] > 0) Note(t, i * kBeat / 2, 0.22, Midi(lead[i]), 0.16f, Wave::Bell, Env{0.005, 0.05, 0.15});
    Drums(t, kBeat, 16, true, 0x30510u);
    return Finish(kMusic1, std::move(t.s), 0.5f);
}

AudioClipPtr ClipSynth::MusicLoop2() {
    // Four bars at 96 bpm in A minor: Am, F, C, G, as rolling sixteenth-note arpeggios.
    constexpr double kBeat = 0.625;
    Track t(16 * kBeat, true);
    const int chords[4][3] = {{69, 72, 76}, {65, 69, 72}, {67, 72, 76}, {67, 71, 74}};
    const int roots[4] = {33, 29, 36, 31};
    const int order[4] = {0, 1, 2, 1};
    for (int bar = 0; bar < 4; ++bar) {
        double at = bar * 4 * kBeat;
        for (int half = 0; half < 2; ++half)
            Note(t, at + half * 2 * kBeat, 1.9 * kBeat, Midi(roots[bar]), 0.25f, Wave::Triangle,
                 Env{0.01, 0.2, 0.6});
        // Sixteenths are 0.15625 s apart but 0.3 s long, so neighbours overlap. The last starts at
        // 9.84 s and runs about 0.14 s past the 10 s loop, which the circular Track folds back to
        // its start.
        for (int s = 0; s < 16; ++s) {
            // The second half of the bar plays an octave up: in bar 0, s = 10 takes order[2] = 2,
            // so 76 + 12 = 88.
            int n = chords[bar][order[s % 4]] + (s >= 8 ? 12 : 0);
            Note(t, at + s * kBeat / 4, 0.3, Midi(n), 0.1f, Wave::Bell, Env{0.003, 0.05, 0.09});
        }
    }
    Drums(t, kBeat, 16, false, 0x30520u);
    return Finish(kMusic2, std::move(t.s), 0.5f);
}

AudioClipPtr ClipSynth::MusicLoop3() {
    // Four bars at 140 bpm in D: D, Bm, G, A, an offbeat organ stab over a walking bass.
    constexpr double kBeat = 60.0 / 140.0;
    Track t(16 * kBeat, true);
    const int chords[4][3] = {{62, 66, 69}, {59, 62, 66}, {55, 59, 62}, {57, 61, 64}};
    const int roots[4] = {38, 35, 31, 33};
    const int walk[4] = {0, 4, 7, 9};
    const int lead[16] = {78, -1, 81, 78, 74, -1, 78, -1, 79, 78, 76, -1, 73, 76, 81, -1};
    for (int bar = 0; bar < 4; ++bar) {
        double at = bar * 4 * kBeat;
        for (int b = 0; b < 4; ++b) {
            // walk adds 0, 4, 7 and 9 semitones to the root, so the first bar goes 38, 42, 45, 47.
            Note(t, at + b * kBeat, 0.8 * kBeat, Midi(roots[bar] + walk[b]), 0.22f, Wave::Triangle,
                 Env{0.005, 0.04, 0.25});
            for (int n : chords[bar])
                Note(t, at + (b + 0.5) * kBeat, 0.35 * kBeat, Midi(n), 0.06f, Wave::Square, Env{0.004, 0.03});
        }
        for (int i = 0; i < 4; ++i) {
            int n = lead[(bar * 4 + i) % 16];
            if (n > 0) Note(t, at + i * kBeat, 0.9 * kBeat, Midi(n), 0.13f, Wave::Brass, Env{0.01, 0.06, 0.4});
        }
    }
    Drums(t, kBeat, 16, true, 0x30530u);
    return Finish(kMusic3, std::move(t.s), 0.5f);
}

AudioClipPtr ClipSynth::BoardChime() {
    Track t(0.6, false);
    Note(t, 0.0, 0.25, Midi(76), 0.35f, Wave::Bell, Env{0.003, 0.08, 0.2});
    Note(t, 0.12, 0.45, Midi(83), 0.35f, Wave::Bell, Env{0.003, 0.15, 0.3});
    return Finish(kBoardChime, std::move(t.s), 0.7f);
}

// BoardChime's two notes swapped, so the pitch falls where that one rises; the timings are the
// same.
AudioClipPtr ClipSynth::AlightChime() {
    Track t(0.6, false);
    Note(t, 0.0, 0.25, Midi(83), 0.35f, Wave::Bell, Env{0.003, 0.08, 0.2});
    Note(t, 0.12, 0.45, Midi(76), 0.35f, Wave::Bell, Env{0.003, 0.15, 0.3});
    return Finish(kAlightChime, std::move(t.s), 0.7f);
}

namespace {

// A word as syllables: each a pitch in Hz and a length, sung on a buzzy tone with its vowel
// colour from two quiet formant partials and a little vibrato, as a cartoon voice speaks.
struct Syllable {
    double pitch;
    double seconds;
};

AudioClipPtr Word(std::string_view name, std::initializer_list<Syllable> syllables) {
    // A 0.05 s silence follows the last syllable. For VoiceHello the total is 0.14 + 0.26 + 0.05 =
    // 0.45 s.
    double total = 0.05;
    for (const Syllable& s : syllables) total += s.seconds;
    Track t(total, false);
    double at = 0.0;
    for (const Syllable& s : syllables) {
        const Env env{0.02, 0.05, 0.0, 0.03, 7.0};
        Note(t, at, s.seconds, s.pitch, 0.4f, Wave::Brass, env);
        Note(t, at, s.seconds, s.pitch * 3.0, 0.12f, Wave::Sine, env);
        Note(t, at, s.seconds, s.pitch * 5.0, 0.06f, Wave::Sine, env);
        at += s.seconds;
    }
    return Finish(name, std::move(t.s), 0.7f);
}

} // namespace

AudioClipPtr ClipSynth::VoiceHello() { return Word(kVoiceHello, {{220.0, 0.14}, {294.0, 0.26}}); }
AudioClipPtr ClipSynth::VoiceHey() { return Word(kVoiceHey, {{262.0, 0.3}}); }
AudioClipPtr ClipSynth::VoiceBye() { return Word(kVoiceBye, {{294.0, 0.12}, {196.0, 0.3}}); }
AudioClipPtr ClipSynth::VoiceThanks() { return Word(kVoiceThanks, {{247.0, 0.16}, {208.0, 0.22}}); }

std::span<const ClipSynth::Recipe> ClipSynth::Recipes() {
    // Static, so the span and references to its entries stay valid for the whole program; the clip
    // library's measures keep such references.
    static constexpr Recipe kRecipes[] = {
        {kHorn, &Horn},
        {kButtonClick, &ButtonClick},
        {kIndicatorTick, &IndicatorTick},
        {kCrash, &Crash},
        {kClockTick, &ClockTick},
        {kCoin, &Coin},
        {kWinJingle, &WinJingle},
        {kLoseJingle, &LoseJingle},
        {kGameCompleteJingle, &GameCompleteJingle},
        {kEngineLoop, &EngineLoop},
        {kMusic1, &MusicLoop1},
        {kMusic2, &MusicLoop2},
        {kMusic3, &MusicLoop3},
        {kBoardChime, &BoardChime},
        {kAlightChime, &AlightChime},
        {kVoiceHello, &VoiceHello},
        {kVoiceHey, &VoiceHey},
        {kVoiceBye, &VoiceBye},
        {kVoiceThanks, &VoiceThanks},
    };
    return kRecipes;
}

std::size_t ClipSynth::SampleCount(const Recipe& recipe) {
    g_lengthOnly = true;
    try {
        AudioClipPtr made = recipe.make();
        g_lengthOnly = false;
        return made ? made->sampleCount() : 0;   // a recipe that made no Track: count what it made
    } catch (const LengthOnly& measured) {
        // Cleared because a flag left set would make the next real synthesis on this thread throw.
        g_lengthOnly = false;
        return measured.samples;
    }
}

// Renders each recipe at once, in table order, and afresh on each call; nothing is kept between
// calls.
std::vector<AudioClipPtr> ClipSynth::SynthesiseAll() {
    std::vector<AudioClipPtr> clips;
    for (const Recipe& r : Recipes()) clips.push_back(r.make());
    return clips;
}

} // namespace engine
