#include "app/Cli.h"
#include "engine/storage/DataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

CliResult RunCli(std::initializer_list<std::string> args) {
    std::vector<std::string> storage{"busrun"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    std::ostringstream out, err;
    int status = app::RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

} // namespace

TEST(CliTest, HelpAndVersion) {
    auto help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--data-dir"), std::string::npos);
    EXPECT_NE(help.out.find("save"), std::string::npos);
    auto version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find(std::string("busrun ") + BUSRUN_VERSION), std::string::npos);
}

TEST(CliTest, BadUsageExitsWithTwoAndSaysWhy) {
    auto dir = engine::DataDir::MakeTemp("busrun-cli-");
    for (auto args : {std::initializer_list<std::string>{"--scene", "NoSuchScene", "--data-dir", dir.string()},
                      {"--seed", "minus-one"},
                      {"--no-such-flag"},
                      {"save"},
                      {"save", "export"}}) {
        auto r = RunCli(args);
        EXPECT_EQ(r.status, 2) << *args.begin();
        EXPECT_FALSE(r.err.empty()) << *args.begin();
    }
    auto unknown = RunCli({"--scene", "NoSuchScene", "--data-dir", dir.string()});
    EXPECT_NE(unknown.err.find("unknown scene 'NoSuchScene'"), std::string::npos);
    EXPECT_NE(unknown.err.find("Known scenes:"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// With no display the game does not quietly run where nobody can see it: it says so and names
// the ways to play without one.
TEST(CliTest, WithoutADisplayTheGameSaysHowToPlayAndRunsNothing) {
    struct SavedVariable {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<SavedVariable> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        ::unsetenv(name);
    }
    auto dir = engine::DataDir::MakeTemp("busrun-cli-");
    auto run = RunCli({"--data-dir", dir.string()});
    for (const SavedVariable& s : saved)
        if (s.value) ::setenv(s.name, s.value->c_str(), 1);

    EXPECT_EQ(run.status, 2);
    for (const char* hint : {"no display", "--headless", "xvfb-run", "busrun screenshot"})
        EXPECT_NE(run.err.find(hint), std::string::npos) << hint << " in: " << run.err;
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.db", ec)) << "nothing ran";
    std::filesystem::remove_all(dir, ec);
}
