/*
 * Kills a process while it writes settings and checks that the database holds the state after a
 * whole number of frames, including each frame reported as saved. A forked child runs RunWriter
 * and sends its frame count through a pipe after each Save. The parent kills it, reopens the file,
 * reads the generation of each key and replays the same frames in memory until the two agree. Each
 * round starts from the state the last one left, so writer and replay must keep the same key order
 * and first generation.
 */
#include "engine/storage/DataDir.h"
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

// The writer rewrites every key once per generation, kFrameKeys keys per frame, so the database
// after a kill must equal the state after some whole number of frames.
constexpr int kKeys = 200;
constexpr int kFrameKeys = 50;
constexpr int kFramesPerGeneration = kKeys / kFrameKeys;
// 7 shares no factor with the 4 frames of a generation, so saves move through all of them: frames
// 7, 14, 21 and 28 are the 3rd, 2nd, 1st and 4th of their generations.
constexpr int kSaveEvery = 7;   // every 7th frame ends with Save() instead of EndFrame()

std::string KeyName(int i) { return "k" + std::to_string(i); }

// Lengths vary so rows move between pages as they change.
std::string TextFor(int i, int generation) {
    // The text depends on nothing but i and the generation, so GenerationOf can rebuild it and
    // compare the whole. For key 2 in generation 1 it is "g1:" and 64 + (74 + 11) % 900 = 149
    // letters b.
    return "g" + std::to_string(generation) + ":" +
           std::string(64 + (i * 37 + generation * 11) % 900,
                       static_cast<char>('a' + generation % 26));
}

void WriteKey(SettingsStore& store, int i, int generation) {
    switch (i % 3) {
    // Key 3 in generation 12 holds 12003. The remainder by 1000 gives the key back, which needs
    // kKeys to stay at 1000 or less.
    case 0: store.SetInt(KeyName(i), generation * 1000 + i); break;
    case 1: store.SetFloat(KeyName(i), static_cast<float>(generation) + 0.25f); break;
    default: store.SetString(KeyName(i), TextFor(i, generation)); break;
    }
}

// The generation key i holds, or -1 if it is missing, of the wrong type or never written as such.
int GenerationOf(const SettingsStore& store, int i) {
    const std::string key = KeyName(i);
    if (!store.HasKey(key)) return -1;
    switch (i % 3) {
    case 0: {
        int v = store.GetInt(key, -1);
        return v >= 0 && v % 1000 == i ? v / 1000 : -1;
    }
    case 1: {
        float g = store.GetFloat(key, -1.0f) - 0.25f;
        return g >= 0.0f && g == std::floor(g) ? static_cast<int>(g) : -1;
    }
    default: {
        std::string v = store.GetString(key);
        if (v.size() < 3 || v[0] != 'g') return -1;
        std::size_t colon = v.find(':');
        // A colon at index 9 or below leaves at most 8 digits, which fit in an int.
        if (colon == std::string::npos || colon > 9) return -1;
        int g = std::atoi(v.substr(1, colon - 1).c_str());
        return v == TextFor(i, g) ? g : -1;
    }
    }
}

void Report(int fd, std::int64_t value) {
    // A write this small to a pipe is atomic, so the parent never reads part of a count. _exit
    // ends the child without running the exit handlers that fork copied from the parent.
    if (write(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) _exit(5);
}

// Child: writes frames until killed, reporting the frame count after every Save().
[[noreturn]] void RunWriter(const fs::path& file, int fd) {
    SettingsStore store;
    if (!store.Open(file)) _exit(3);
    int generation = 0;
    // A kill may leave two generations in the file. Starting above the highest one matches how the
    // test works out its first new generation.
    for (int i = 0; i < kKeys; ++i) generation = std::max(generation, GenerationOf(store, i));
    std::int64_t frames = 0;
    for (;;) {
        ++generation;
        for (int f = 0; f < kFramesPerGeneration; ++f) {
            for (int k = 0; k < kFrameKeys; ++k) WriteKey(store, f * kFrameKeys + k, generation);
            bool save = (frames + 1) % kSaveEvery == 0;
            if (save) store.Save();
            else store.EndFrame();
            ++frames;
            if (save) Report(fd, frames);
        }
    }
}

struct TempDir {
    fs::path path = engine::DataDir::MakeTemp("busrun-settings-crash-");
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

TEST(SettingsStoreCrash, KillMidBurstLosesOnlyTheUnfinishedFrame) {
    TempDir dir;
    const fs::path file = dir.path / SettingsStore::kFileName;
    {
        // The inner block closes the store before the fork, since an SQLite connection must not be
        // carried into a child process.
        SettingsStore store;
        ASSERT_TRUE(store.Open(file));
        for (int i = 0; i < kKeys; ++i) WriteKey(store, i, 0);
        store.Save();
    }
    std::vector<int> before(kKeys, 0);
    const int delaysMs[] = {1, 3, 6, 10, 15, 22, 30, 40};

    for (int delay : delaysMs) {
        SCOPED_TRACE("kill " + std::to_string(delay) + " ms after the first Save");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(file, fds[1]);
        }
        // With the parent's copy of the write end closed, reads return end of file once the child
        // is dead; otherwise the loop that drains the pipe would wait forever.
        close(fds[1]);

        // Kill only once the writer is in its loop and has made at least one Save.
        std::int64_t savedFrames = 0;
        pollfd waitFor{fds[0], POLLIN, 0};
        // A child that exits early closes the pipe, which ends the poll with nothing to read; a
        // stuck one ends it after 5 seconds.
        bool started = poll(&waitFor, 1, 5000) == 1 &&
                       read(fds[0], &savedFrames, sizeof savedFrames) == sizeof savedFrames;
        if (started) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        std::int64_t report = 0;
        while (read(fds[0], &report, sizeof report) == sizeof report) savedFrames = report;
        close(fds[0]);
        ASSERT_TRUE(started) << "the writer never reached its first Save";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer died by itself, status " << status;

        SettingsStore store;
        ASSERT_TRUE(store.Open(file));
        std::vector<int> after(kKeys);
        for (int i = 0; i < kKeys; ++i) {
            after[i] = GenerationOf(store, i);
            ASSERT_GE(after[i], 0) << KeyName(i) << " lost or half-written";
        }

        // Replay the writer's frames over the previous state until one matches what is on disk.
        const int first = *std::max_element(before.begin(), before.end()) + 1;
        const int last = *std::max_element(after.begin(), after.end());
        std::vector<int> expected = before;
        std::int64_t matched = -1;
        // Here frame is the number of frames already applied, and the comparison comes before the
        // next one is added. With first = 1, frame 5 belongs to generation 1 + 5 / 4 = 2 and
        // starts at key (5 % 4) * 50 = 50.
        for (std::int64_t frame = 0;; ++frame) {
            if (expected == after) {
                matched = frame;
                break;
            }
            int generation = first + static_cast<int>(frame / kFramesPerGeneration);
            if (generation > last) break;
            int from = static_cast<int>(frame % kFramesPerGeneration) * kFrameKeys;
            std::fill(expected.begin() + from, expected.begin() + from + kFrameKeys, generation);
        }
        ASSERT_GE(matched, 0) << "the database is not the state after a whole frame";
        // The kill can come after a commit and before its report, so more frames than reported is
        // correct and fewer is not.
        EXPECT_GE(matched, savedFrames) << "a saved frame was lost";
        before = after;
    }
}

} // namespace
