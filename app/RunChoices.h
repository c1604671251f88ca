#pragma once

#include <string>

namespace app {

// What the selection screens choose before a highway run, given on the command line instead
// (`busrun --mode 1 --env 2`): -1 keeps what the player saved (or the game's default).
struct RunChoices {
    int mode = -1;      // 0 one-way, 1 two-way, 2 time, 4 police chase
    int env = -1;       // 0..3: greenland, snow, city, desert
    int vehicle = -1;   // an index of the bus catalogue
    int level = -1;     // an index of the level catalogue
};

// Empty when every choice is valid (against the content catalogue), else what is wrong, in the
// command line's words. Nothing is written either way.
std::string CheckRunChoices(const RunChoices& choices);

// Loads the saved progress into memory, as the game does once at start; later calls do nothing.
void LoadProgressOnce();

// Loads the progress once, as the game does at start, and makes the choices the selection
// screens would: in memory, and stored where those screens store them (the settings store and
// the progress record) when `store` is set. Needs the run's engine.
void MakeRunChoices(const RunChoices& choices, bool store);

} // namespace app
