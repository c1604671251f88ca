/*
 * Checks how the data folder is chosen, created and reported when it can't be made. The choice
 * depends on a process-wide override and on environment variables, so the fixture clears the
 * override around each test and EnvGuard restores the variables. Each test works below its own
 * temporary root, away from the user's real data.
 */
#include "engine/storage/DataDir.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::DataDir;

// Sets the variables DataDir reads for one test and puts the old values back.
class EnvGuard {
public:
    EnvGuard() {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            // An unset variable is kept as nullopt, apart from one set to an empty string, so both
            // come back as they were.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~EnvGuard() {
        // saved_ was filled in the order of kNames, so the same index gives a name and its old
        // value.
        for (std::size_t i = 0; i < saved_.size(); ++i) Set(kNames[i], saved_[i]);
    }
    // nullopt removes the variable, while an empty string sets it to empty; the precedence test
    // needs both.
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    static constexpr const char* kNames[] = {"BUSRUN_DATA_DIR", "XDG_DATA_HOME", "HOME"};

private:
    std::vector<std::optional<std::string>> saved_;
};

class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = DataDir::MakeTemp("busrun-datadir-test-");
        DataDir::ClearOverride();
    }
    void TearDown() override {
        DataDir::ClearOverride();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // As a member it saves the variables before SetUp and restores them after TearDown, also when
    // a test fails.
    EnvGuard env_;
    fs::path root_;
};

TEST_F(DataDirTest, PrecedenceOfOverrideAndEnvironment) {
    using Opt = std::optional<std::string>;
    const std::string own = (root_ / "own").string();
    const std::string xdg = (root_ / "xdg").string();
    const std::string home = (root_ / "home").string();
    // The rows drop one source after another: the override and BUSRUN_DATA_DIR are used as they
    // are, XDG_DATA_HOME gets a busrun folder below it, and HOME gets .local/share/busrun.
    struct Case {
        const char* name;
        bool useOverride;
        Opt busrun, xdgHome, homeDir;
        fs::path expected;
    };
    const Case cases[] = {
        {"override wins", true, own, xdg, home, root_ / "override"},
        {"BUSRUN_DATA_DIR", false, own, xdg, home, root_ / "own"},
        {"XDG_DATA_HOME", false, std::nullopt, xdg, home, root_ / "xdg" / "busrun"},
        {"empty BUSRUN_DATA_DIR is unset", false, "", xdg, home, root_ / "xdg" / "busrun"},
        {"HOME", false, std::nullopt, std::nullopt, home, root_ / "home" / ".local/share/busrun"},
        {"relative XDG_DATA_HOME ignored", false, std::nullopt, "rel/xdg", home,
         root_ / "home" / ".local/share/busrun"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty path counts as no override, so the later rows fall through to the environment.
        if (c.useOverride) DataDir::SetOverride(root_ / "override");
        else DataDir::SetOverride({});
        EnvGuard::Set("BUSRUN_DATA_DIR", c.busrun);
        EnvGuard::Set("XDG_DATA_HOME", c.xdgHome);
        EnvGuard::Set("HOME", c.homeDir);
        fs::path got = DataDir::Path();
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(fs::is_directory(got)) << "not created on first use";
    }
    // The relative path is looked up from the working directory, where a folder would have
    // appeared had the value been used.
    EXPECT_FALSE(fs::exists("rel")) << "a relative XDG_DATA_HOME must not create folders here";
}

TEST_F(DataDirTest, UncreatableFolderIsLoggedAndStillReturned) {
    // A plain file stands where the parent folder should be, so creating anything below it fails
    // whatever the user's permissions.
    std::ofstream(root_ / "file") << "x";
    DataDir::SetOverride(root_ / "file" / "busrun");
    testing_support::LogCapture log;
    EXPECT_EQ(DataDir::Path(), root_ / "file" / "busrun");
    // Exactly one line is expected, an error that names the folder.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find((root_ / "file" / "busrun").string()), std::string::npos);
}

TEST_F(DataDirTest, MakeTempGivesFreshFolders) {
    fs::path a = DataDir::MakeTemp("busrun-x-");
    fs::path b = DataDir::MakeTemp("busrun-x-");
    EXPECT_NE(a, b);
    EXPECT_TRUE(fs::is_directory(a));
    EXPECT_TRUE(fs::is_empty(b));
    EXPECT_EQ(a.parent_path(), fs::temp_directory_path());
    // rfind limited to position 0 tests whether the name starts with the prefix.
    EXPECT_EQ(a.filename().string().rfind("busrun-x-", 0), 0u);
    // A prefix with a path in it must still give a folder directly in the temporary directory, not
    // one level above.
    fs::path sneaky = DataDir::MakeTemp("../escape-");
    EXPECT_EQ(sneaky.parent_path(), fs::temp_directory_path());
    for (const auto& p : {a, b, sneaky}) fs::remove_all(p);
}

} // namespace
