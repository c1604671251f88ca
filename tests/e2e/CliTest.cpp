/*
 * Checks the busrun command line from two sides: some tests call it inside the test process,
 * others start the built program through a shell, where pipes, links and the current folder are
 * real. Both ways give back the exit status and the two output streams as text. The tests that
 * store something work in a temporary data folder and remove it at the end. A refused command is
 * expected to exit with 2 and give its reason on the error stream, and several tests also look at
 * the disk to see that it left nothing behind.
 */
#include "app/Cli.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Json.h"
#include "support/HostileJson.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a run left behind, the same for a call in this process and for the real program, so checks
// read alike for both.
struct CliResult {
    int status;
    std::string out;
    std::string err;
};

// Calls the command line in this process, with string streams in place of the console. The strings
// are all in place before their addresses are taken, because a growing vector would move them and
// leave argv pointing at old memory. Whatever the call changes in the process, such as its
// environment, is shared with the other tests.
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
    // The expected number is the build's own macro, so the test needs no edit when the version
    // changes.
    EXPECT_NE(version.out.find(std::string("busrun ") + BUSRUN_VERSION), std::string::npos);
}

TEST(CliTest, BadUsageExitsWithTwoAndSaysWhy) {
    auto dir = engine::DataDir::MakeTemp("busrun-cli-");
    // An unknown scene, a seed that is no number, an unknown option, a save command without its
    // action and an export without its file all count as bad usage.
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
    // The value is copied into a string because the pointer from getenv need not stay valid once
    // the variable is removed. An empty optional records that the variable was not set, which
    // differs from set but empty.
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
    // The environment belongs to the whole test process, so it is put back before the checks. A
    // variable that was not set before stays unset.
    for (const SavedVariable& s : saved)
        if (s.value) ::setenv(s.name, s.value->c_str(), 1);

    EXPECT_EQ(run.status, 2);
    for (const char* hint : {"no display", "--headless", "xvfb-run", "busrun screenshot"})
        EXPECT_NE(run.err.find(hint), std::string::npos) << hint << " in: " << run.err;
    std::error_code ec;
    // The settings store is the trace a run would leave in the data folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.db", ec)) << "nothing ran";
    std::filesystem::remove_all(dir, ec);
}

namespace {

// Runs a shell line with the built busrun as $BUSRUN; returns the exit status and what it printed.
CliResult RunShell(const std::string& line, const std::filesystem::path& dir) {
    // Both files are overwritten by the next call with the same folder, so their text is read into
    // the result before returning.
    const auto outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
    // The parentheses make the redirections cover the whole line, pipes included, and keep a cd in
    // it from reaching beyond the subshell. Paths stand in single quotes, so they may contain
    // spaces but no single quote.
    const std::string command = "BUSRUN='" BUSRUN_EXE "'; (" + line + ") >'" + outFile.string() + "' 2>'" +
                                errFile.string() + "'";
    const int status = std::system(command.c_str());
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // The value from std::system is an encoded wait status, not the exit code: it has to be
    // unpacked first. A shell that did not exit normally gives -1, which matches none of the
    // expected codes.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(outFile), slurp(errFile)};
}

} // namespace

// Goes through import, export, a link and a store that cannot be written, in that order: the file
// exported through the link is what the last part tries to import.
TEST(CliTest, SaveCommandsThroughTheBinary) {
    const auto dir = engine::DataDir::MakeTemp("busrun-cli-save-");
    const std::string data = (dir / "data").string();

    // Standard input and output.
    auto imported = RunShell("printf '%s' '{\"Coins\": 1234}' | \"$BUSRUN\" --data-dir '" + data + "' save import -", dir);
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.out.find("Imported saved progress from standard input (Coins 1234"), std::string::npos)
        << imported.out;
    // The status of a pipeline is that of its last command, here cat, so the export itself is
    // judged by the two texts. The message goes to the error stream, which keeps the JSON on
    // standard output clean for the next program.
    auto exported = RunShell("\"$BUSRUN\" --data-dir '" + data + "' save export /dev/stdout | cat", dir);
    EXPECT_EQ(exported.status, 0) << exported.err;
    // The comma is part of the search so that a longer number such as 12345 does not match.
    EXPECT_NE(exported.out.find("\"Coins\": 1234,"), std::string::npos) << exported.out;
    EXPECT_NE(exported.err.find("Exported saved progress to standard output"), std::string::npos) << exported.err;

    // A symbolic link is written through.
    std::filesystem::create_symlink(dir / "target.json", dir / "link.json");
    auto viaLink = RunShell("\"$BUSRUN\" --data-dir '" + data + "' save export '" + (dir / "link.json").string() + "'", dir);
    EXPECT_EQ(viaLink.status, 0) << viaLink.err;
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(dir / "link.json")));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "target.json"));

    // A store that cannot be written: exit 2, and the progress stays as it was.
    std::vector<std::string> unwritable = {"folder"};
    if (::geteuid() != 0) unwritable.push_back("read-only");   // root writes into read-only folders
    for (const std::string& how : unwritable) {
        const auto store = dir / how;
        std::filesystem::create_directories(store);
        // Lets the program create its store first, so that the settings file is there to be made
        // read-only.
        RunShell("\"$BUSRUN\" --data-dir '" + store.string() + "' save show", dir);
        if (how == "folder") {
            std::filesystem::remove_all(store);
            // A folder with the name of the settings file cannot be opened as a file, whoever runs
            // the test, so this case works for root too.
            std::filesystem::create_directories(store / "settings.db");
        } else {
            std::filesystem::permissions(store / "settings.db", std::filesystem::perms::owner_read);
            // The folder loses its write permission as well, so no new file can be made beside the
            // read-only one or in its place.
            std::filesystem::permissions(store, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        }
        auto r = RunShell("\"$BUSRUN\" --data-dir '" + store.string() + "' save import '" +
                              (dir / "target.json").string() + "'",
                          dir);
        EXPECT_EQ(r.status, 2) << how << ": " << r.out << r.err;
        EXPECT_EQ(r.out.find("Imported"), std::string::npos) << how;
        EXPECT_NE(r.err.find("busrun save import: cannot write the settings store"), std::string::npos) << r.err;
        // Without write permission on the folder its contents could not be deleted, and the final
        // remove_all would throw.
        std::filesystem::permissions(store, std::filesystem::perms::owner_all);
    }
    std::filesystem::remove_all(dir);
}

// The data folder is two levels deep and neither exists, so a command that created folders before
// checking its arguments would leave at least the outer one. The third argument names the failing
// case in the messages.
TEST(CliTest, ARefusedCommandLeavesNoDataFolderBehind) {
    const auto dir = engine::DataDir::MakeTemp("busrun-cli-folder-");
    const std::string fresh = (dir / "new" / "data").string();
    for (auto args : {std::initializer_list<std::string>{"--data-dir", fresh, "sim", "--vehicle", "999"},
                      {"--data-dir", fresh, "sim", "--level", "999"},
                      {"--data-dir", fresh, "screenshot", "--vehicle", "999", "--out", (dir / "p.png").string()},
                      {"--data-dir", fresh, "--scene", "NoSuchScene"}}) {
        auto r = RunCli(args);
        EXPECT_EQ(r.status, 2) << args.begin()[2];
        EXPECT_FALSE(std::filesystem::exists(dir / "new")) << args.begin()[2];
    }
    // A path below /dev/null cannot be created even by root, and the message must name the part of
    // the path that is in the way.
    auto blocked = RunCli({"--data-dir", "/dev/null/data", "save", "show"});
    EXPECT_EQ(blocked.status, 2);
    EXPECT_NE(blocked.err.find("cannot use data folder '/dev/null/data': /dev/null is not a folder"), std::string::npos)
        << blocked.err;
}

// Seconds become a count of frames: what is not a finite number in range never gets that far.
TEST(CliTest, SecondsThatAreNotAFiniteNumberInRangeAreRefused) {
    const auto dir = engine::DataDir::MakeTemp("busrun-cli-seconds-");
    const std::string fresh = (dir / "data").string();
    // The list mixes spellings of not-a-number and infinity, 1e999, which is too large for a
    // double, finite values outside the range such as 86401, one above the limit, and a word.
    for (const char* value :
         {"nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e999", "3e9", "86401", "-1", "ten"}) {
        const std::string option = std::string("--seconds=") + value; // -1 would read as an option of its own
        const CliResult runs[] = {
            RunCli({"--data-dir", fresh, "--headless", "--scene", "MyGamePlay", option}),
            RunCli({"--data-dir", fresh, "sim", option})};
        for (const CliResult& r : runs) {
            EXPECT_EQ(r.status, 2) << "--seconds " << value;
            // The message must repeat the value as it was typed, so 1e999 may not come back as
            // inf.
            EXPECT_NE(r.err.find(std::string("--seconds: must be a number of seconds from 0 to 86400, not ") +
                                 value),
                      std::string::npos)
                << r.err;
        }
    }
    // One look after the loop is enough: nothing removes the folder in between, so a single run
    // that created it would still show here.
    EXPECT_FALSE(std::filesystem::exists(fresh)) << "a refused command ran";

    // The installed binary says the same.
    auto viaBinary = RunShell("\"$BUSRUN\" --data-dir '" + fresh + "' --headless --seconds nan", dir);
    EXPECT_EQ(viaBinary.status, 2);
    EXPECT_NE(viaBinary.err.find("not nan"), std::string::npos) << viaBinary.err;
    std::filesystem::remove_all(dir);
}

// A progress file built to break the parser is refused by the binary like any bad file.
TEST(CliTest, AHostileProgressFileIsRefusedByTheBinary) {
    const auto dir = engine::DataDir::MakeTemp("busrun-cli-hostile-");
    const std::string data = (dir / "data").string();
    // The stream is a temporary that is flushed and closed at the end of the statement, so the
    // file is complete before the program reads it. Its 60000 levels are far beyond the limit of
    // 64 that the message names.
    std::ofstream(dir / "deep.json") << testing_support::DeepArrays(60000);
    std::ofstream(dir / "twice.json") << R"({"Coins": 1, "Coins": 2})";
    for (const auto& [file, reason] : {std::pair{"deep.json", "nested deeper than 64 levels"},
                                       std::pair{"twice.json", "duplicate key \"Coins\""}}) {
        auto r = RunShell("\"$BUSRUN\" --data-dir '" + data + "' save import '" + (dir / file).string() + "'",
                          dir);
        EXPECT_EQ(r.status, 2) << file << ": " << r.err;
        EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
    }
    std::filesystem::remove_all(dir);
}

// The first level's objective, reached by a simulated run, opens the second level in the save
// that the next start of the game reads.
TEST(CliTest, ASimulatedRunReachesLevelOnesObjectiveAndOpensLevelTwo) {
    const std::filesystem::path dir = engine::DataDir::MakeTemp("busrun-objective-");
    // The fixed seed is there to make the run repeatable. The 900 seconds are an upper bound: the
    // ending must be the objective, not the end of the time.
    const CliResult sim = RunCli({"sim", "--mode", "0", "--level", "0", "--seconds", "900", "--seed", "2", "--json",
                                  "--data-dir", dir.string()});
    ASSERT_EQ(sim.status, 0);
    const auto report = engine::JsonParse(sim.out);
    ASSERT_TRUE(report && report->is_object()) << sim.out;
    EXPECT_EQ((*report)["ending"], "objective");
    EXPECT_EQ((*report)["objectiveReached"], true);
    EXPECT_FALSE((*report)["objective"].get<std::string>().empty());
    // Progress has to equal the target, so a count that ran past it would fail too.
    EXPECT_EQ((*report)["objectiveProgress"], (*report)["objectiveTarget"]);

    // A second command reads the level back from the data folder, which shows that the simulation
    // saved it and did not merely report it.
    const CliResult show = RunCli({"save", "show", "--data-dir", dir.string()});
    ASSERT_EQ(show.status, 0);
    const auto save = engine::JsonParse(show.out);
    ASSERT_TRUE(save && save->is_object()) << show.out;
    EXPECT_EQ((*save)["LevelsUnlocked"], 2);
    std::filesystem::remove_all(dir);
}

// A headless run of the play scene says how the run went, not only that it ran.
TEST(CliTest, AHeadlessRunReportsItsOutcome) {
    const auto dir = engine::DataDir::MakeTemp("busrun-cli-headless-");
    auto r = RunCli({"--headless", "--scene", "MyGamePlay", "--seconds", "5", "--data-dir", dir.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* part : {"headless for 5 s", "cars passed", "coins", "lives left", "objective", "the run"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << " in: " << r.out;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// The console shows warnings and errors unless asked for more; every line of a run goes to the
// log file in the data folder either way.
TEST(CliTest, TheConsoleShowsWarningsByDefaultAndTheLogFileKeepsEverything) {
    const auto dir = engine::DataDir::MakeTemp("busrun-cli-log-");
    const std::string data = (dir / "data").string();
    // Both runs use the same data folder and differ only in --verbose, so the info lines on the
    // second console come from that option.
    auto quiet = RunShell("\"$BUSRUN\" --data-dir '" + data + "' --headless --scene MyGamePlay --seconds 2", dir);
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("[info]"), std::string::npos) << quiet.err;
    auto loud = RunShell("\"$BUSRUN\" --data-dir '" + data + "' --verbose --headless --scene MyGamePlay --seconds 2", dir);
    EXPECT_EQ(loud.status, 0) << loud.err;
    EXPECT_NE(loud.err.find("[info]"), std::string::npos) << loud.err;
    std::ifstream log(dir / "data" / "busrun.log");
    std::ostringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("[info]"), std::string::npos) << "the log file has the info lines of both runs";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// `busrun --mode M --env E` starts a run directly with those choices, checked before anything is
// written.
TEST(CliTest, ModeAndEnvironmentOnTheCommandLineStartThatRun) {
    const auto dir = engine::DataDir::MakeTemp("busrun-cli-choices-");
    auto run = RunCli({"--headless", "--scene", "MyGamePlay", "--seconds", "1", "--mode", "1", "--env", "3",
                       "--data-dir", (dir / "data").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // The environment is read back with a separate command, so the choice must have reached the
    // save and not just the run.
    auto shown = RunCli({"save", "show", "--data-dir", (dir / "data").string()});
    EXPECT_NE(shown.out.find("\"EnvironmentMode\": 3"), std::string::npos) << shown.out;
    for (auto args : {std::initializer_list<std::string>{"--headless", "--mode", "3"}, {"--headless", "--env", "9"},
                      {"--headless", "--vehicle", "99"}, {"--headless", "--level", "99"}}) {
        // RunCli takes a fixed initializer list, which cannot be extended, so the arguments are
        // copied into a vector and argv is built here. As there, the pointers are taken after the
        // last push_back. The second argument is the refused value and labels the failure.
        std::vector<std::string> with(args);
        with.push_back("--data-dir");
        with.push_back((dir / "refused").string());
        std::vector<char*> argv{const_cast<char*>("busrun")};
        for (auto& s : with) argv.push_back(s.data());
        std::ostringstream out, err;
        EXPECT_EQ(app::RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err), 2) << with[1];
        EXPECT_FALSE(std::filesystem::exists(dir / "refused")) << with[1];
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// A picture asked for by a relative name lands in the folder the command was run from.
TEST(CliTest, AScreenshotWithARelativeNameLandsInTheCurrentFolder) {
    const auto dir = engine::DataDir::MakeTemp("busrun-cli-shot-");
    // This needs the shell: the cd applies to the program alone, while a call in this process
    // would resolve the name against the test's own folder.
    auto r = RunShell("cd '" + dir.string() + "' && \"$BUSRUN\" screenshot --frames 2 --screensize 160x90 --out shot.png", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "shot.png")) << r.out << r.err;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
