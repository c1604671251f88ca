/*
 * Checks the file side of the engine's log. A LogFile is never handed to the logging calls: while
 * one is open, lines sent through the static Log functions also reach its file, and once it is
 * destroyed they no longer do. Tests therefore keep it in an inner block and read the file after
 * the block ends.
 */
#include "engine/storage/DataDir.h"
#include "engine/storage/LogFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogFile;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogFileTest : public ::testing::Test {
protected:
    // The console switch is shared by the whole process, so the destructor has to turn it back on
    // for the tests that follow.
    LogFileTest() { Log::SetConsoleEnabled(false); }
    ~LogFileTest() override {
        Log::SetConsoleEnabled(true);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir = engine::DataDir::MakeTemp("busrun-logfile-");
};

TEST_F(LogFileTest, EveryLevelGoesToTheFileWithItsTimeAndLevel) {
    {
        LogFile file(dir);
        ASSERT_TRUE(file.open());
        Log::Info("bus placed");
        Log::Warning("clip missing");
        Log::Error("store locked");
    }
    Log::Info("after the file closed");
    const std::string text = Read(dir / LogFile::kFileName);
    EXPECT_NE(text.find("[info] bus placed\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[warning] clip missing\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[error] store locked\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("after the file closed"), std::string::npos);
    // A four-digit year fills positions 0 to 3, so the dash after it is at 4.
    EXPECT_EQ(text.substr(4, 1), "-") << "lines start with the date";
}

TEST_F(LogFileTest, AFullFileRotatesKeepingTheNewestFew) {
    {
        // Each message is at least 32 characters long, so 200 of them pass 6400 bytes. Three files
        // of 1024 bytes cannot hold that, so the oldest lines must be dropped.
        LogFile file(dir, 1024, 2);
        for (int i = 0; i < 200; ++i) Log::Info("line " + std::to_string(i) + " of a long run of the game");
    }
    const fs::path log = dir / LogFile::kFileName;
    EXPECT_LE(fs::file_size(log), 1024u);
    EXPECT_TRUE(fs::exists(fs::path(log.string() + ".1")));
    EXPECT_TRUE(fs::exists(fs::path(log.string() + ".2")));
    EXPECT_FALSE(fs::exists(fs::path(log.string() + ".3"))) << "only the newest two are kept";
    EXPECT_NE(Read(log).find("line 199 "), std::string::npos) << "the newest line is in the current file";

    // A later start appends to a file with room and rotates one without.
    { LogFile again(dir, 1024, 2); Log::Info("next start"); }
    EXPECT_NE(Read(log).find("next start"), std::string::npos);
}

TEST_F(LogFileTest, AFolderThatCannotBeWrittenLeavesTheLogOnTheConsole) {
    // A plain file stands where a parent folder is needed, so opening the log fails whatever
    // rights the user running the tests has.
    std::ofstream(dir / "file") << "x";
    LogFile file(dir / "file" / "inside");
    EXPECT_FALSE(file.open());
    Log::Info("still logging");   // no crash, nothing written
}

} // namespace
