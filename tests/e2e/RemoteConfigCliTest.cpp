/*
 * Runs the command line entry point inside the test process and checks what a --remote-config
 * source does to the exit status, the error text and the stored preferences. Three unusable
 * sources go first and share one data folder, which must still not exist after each of them. Then
 * a readable switch file is given to a five second headless run, and a second runner opened over
 * the same folder reads back what that run stored.
 */
#include "app/Cli.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int RunBusrun(std::vector<std::string> args, std::string& err) {
    args.insert(args.begin(), "busrun");
    // These pointers refer into the strings held by args, so args must not be resized once they
    // are taken.
    std::vector<char*> argv;
    for (auto& s : args) argv.push_back(s.data());
    std::ostringstream out, errors;
    const int status = app::RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, errors);
    err = errors.str();
    return status;
}

// `--remote-config FILE|URL` is checked before anything is written, and then the run's switches
// come from there.
TEST(RemoteConfigCli, ABadSourceIsRefusedUpFrontAndAGoodOneSetsTheSwitches) {
    const auto dir = engine::DataDir::MakeTemp("busrun-cli-remote-");
    const std::string fresh = (dir / "refused").string();
    const std::pair<std::string, std::string> refused[] = {
        {(dir / "none.json").string(), "there is no file " + (dir / "none.json").string()},
        {dir.string(), dir.string() + " is not a file"},
        {"ftp://config.example/c.json", "only http and https addresses are opened"},
    };
    for (const auto& [source, reason] : refused) {
        std::string err;
        EXPECT_EQ(RunBusrun({"--headless", "--remote-config", source, "--data-dir", fresh}, err), 2) << source;
        EXPECT_NE(err.find("--remote-config '" + source + "': " + reason), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(fresh)) << source;
    }

    const std::filesystem::path file = dir / "switches.json";
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before the run opens it.
    std::ofstream(file) << R"({"BannerShow": false, "TwoWay": 4})";
    const std::string data = (dir / "data").string();
    std::string err;
    ASSERT_EQ(RunBusrun({"--headless", "--scene", "MyGamePlay", "--seconds", "5", "--remote-config", file.string(),
                   "--data-dir", data},
                  err),
              0)
        << err;
    // Opened over the folder the run wrote, so the values below come from its store. The -1
    // default tells a missing key apart from the expected 0, 4 and 1; the JSON false is stored as
    // the integer 0.
    engine::HeadlessDesc desc;
    desc.dataDir = data;
    engine::HeadlessRunner next(desc);
    EXPECT_EQ(engine::Prefs::GetInt("BannerShow", -1), 0);
    EXPECT_EQ(engine::Prefs::GetInt("TwoWay", -1), 4);
    EXPECT_EQ(engine::Prefs::GetInt("Gameplay", -1), 1);   // not in the file: the bundled start's value
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
