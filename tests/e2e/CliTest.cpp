#include "app/Cli.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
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

// The first level's objective, reached by a simulated run, opens the second level in the save
// that the next start of the game reads.
TEST(CliTest, ASimulatedRunReachesLevelOnesObjectiveAndOpensLevelTwo) {
    const std::filesystem::path dir = engine::DataDir::MakeTemp("busrun-objective-");
    const CliResult sim = RunCli({"sim", "--mode", "0", "--level", "0", "--seconds", "900", "--seed", "2", "--json",
                                  "--data-dir", dir.string()});
    ASSERT_EQ(sim.status, 0);
    const auto report = engine::JsonParse(sim.out);
    ASSERT_TRUE(report && report->is_object()) << sim.out;
    EXPECT_EQ((*report)["ending"], "objective");
    EXPECT_EQ((*report)["objectiveReached"], true);
    EXPECT_FALSE((*report)["objective"].get<std::string>().empty());
    EXPECT_EQ((*report)["objectiveProgress"], (*report)["objectiveTarget"]);

    const CliResult show = RunCli({"save", "show", "--data-dir", dir.string()});
    ASSERT_EQ(show.status, 0);
    const auto save = engine::JsonParse(show.out);
    ASSERT_TRUE(save && save->is_object()) << show.out;
    EXPECT_EQ((*save)["LevelsUnlocked"], 2);
    std::filesystem::remove_all(dir);
}
