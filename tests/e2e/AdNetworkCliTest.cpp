/*
 * Runs the busrun command line inside the test process and checks what --ads does with files it
 * cannot use and with a good one. RunBusrun turns strings into argv and hands back the exit status
 * and both output streams, which the test compares with the expected messages. The files live in
 * one temporary folder, removed at the end.
 */
#include "app/Cli.h"
#include "engine/storage/DataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int RunBusrun(std::vector<std::string> args, std::string& out, std::string& err) {
    // The program name goes in before argv is filled: argv points into these strings, and a later
    // insert would move them.
    args.insert(args.begin(), "busrun");
    std::vector<char*> argv;
    for (auto& s : args) argv.push_back(s.data());
    std::ostringstream o, e;
    const int status = app::RunCommandLine(static_cast<int>(argv.size()), argv.data(), o, e);
    out = o.str();
    err = e.str();
    return status;
}

// A file that cannot be opened reads as empty, so a search for a log line then fails as a normal
// check.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// `--ads FILE` is checked before anything is written, for a run and for the simulator alike.
TEST(AdNetworkCli, AnUnusableFileIsRefusedUpFrontAndAGoodOneConfiguresTheRun) {
    const auto dir = engine::DataDir::MakeTemp("busrun-cli-ads-");
    const std::filesystem::path bad = dir / "bad.json";
    std::ofstream(bad) << R"({"formats": {"rewarded": {"fillRate": "most"}}})";
    const std::string fresh = (dir / "refused").string();
    const std::pair<std::string, std::string> refused[] = {
        {(dir / "none.json").string(), "there is no such file"},
        {dir.string(), "it is not a file"},
        {bad.string(), "not a valid ad network document"},
    };
    // Three files by two commands make six runs on one data path, so a folder created by any of
    // them is noticed.
    for (const auto& [file, reason] : refused)
        for (const char* command : {"--headless", "sim"}) {
            std::string out, err;
            EXPECT_EQ(RunBusrun({command, "--ads", file, "--data-dir", fresh}, out, err), 2) << command << " " << file;
            EXPECT_NE(err.find("busrun: --ads '" + file + "': " + reason), std::string::npos) << err;
            EXPECT_FALSE(std::filesystem::exists(fresh)) << command << " " << file;
        }

    const std::filesystem::path good = dir / "ads.json";
    std::ofstream(good) << R"({"formats": {"banner": {"fillRate": 0.5}}})";
    const std::filesystem::path data = dir / "data";
    std::string out, err;
    ASSERT_EQ(RunBusrun({"--headless", "--seconds", "1", "--ads", good.string(), "--data-dir", data.string(),
                         "--verbose"},
                        out, err),
              0)
        << err;
    EXPECT_NE(ReadAll(data / "busrun.log").find("Ad network configured from " + good.string()), std::string::npos);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
