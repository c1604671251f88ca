/*
 * Gives the save tests a HeadlessRunner with its own data folder, a captured log and helpers to
 * plant, read and inspect saved progress. SetUp() creates the runner that SavePath() depends on,
 * and TearDown() destroys it. Restart() imitates a new start by resetting the shared records while
 * leaving the settings store and files untouched, so a test can plant data, restart, load and then
 * check the record, store or log.
 */
#pragma once

#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace savetest {

// A fresh engine with an empty data folder, fresh shared records and the console captured.
class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        runner = std::make_unique<engine::HeadlessRunner>();
    }
    void TearDown() override { runner.reset(); }

    std::filesystem::path SavePath() const { return runner->dataDir() / "SavedGame.json"; }
    static std::string Stored() { return engine::Prefs::GetString("Json", ""); }
    static engine::Json StoredJson() {
        auto j = engine::JsonParse(Stored());
        // EXPECT rather than ASSERT, since fatal assertions need a function returning void; on a
        // parse failure the caller gets a null value.
        EXPECT_TRUE(j.has_value()) << Stored();
        return j.value_or(engine::Json{});
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the next call; binary mode keeps newlines unchanged.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A new run of the game over the same data folder: the record starts from defaults again.
    static void Restart() {
        game::GameManager::Instance() = game::GameManager{};
        game::SaveData::Instance() = game::SaveData{};
    }
    static bool IsHex64(const std::string& s) {
        return s.size() == 64 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
    }
    bool HasError() const {
        for (const auto& l : log.Lines())
            if (l.level == engine::LogLevel::Error) return true;
        return false;
    }
    std::string ErrorText() const {
        std::string out;
        for (const auto& l : log.Lines())
            if (l.level == engine::LogLevel::Error) out += l.text + "\n";
        return out;
    }

    testing_support::LogCapture log;
    // Declared after log, so it is destroyed first and the log still exists while the engine shuts
    // down.
    std::unique_ptr<engine::HeadlessRunner> runner;
};

} // namespace savetest
