/*
 * Checks that only one process at a time can write a data folder, and what a settings store does
 * when it may only read. A process shares the lock with itself, so a refusal can be seen only with
 * a second process, which OtherProcess forks and keeps alive as long as the test needs it. The
 * store tests then compare what a session sees in memory with what is in the file.
 */
#include "engine/storage/DataDir.h"
#include "engine/storage/DataDirLock.h"
#include "engine/storage/SettingsStore.h"
#include "support/Files.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using engine::DataDirLock;
using engine::SettingsStore;
using testing_support::ReadBytes;

// Another process holding the data folder's lock until it is let go.
class OtherProcess {
public:
    // Returns only after the child has reported whether it got the lock, so a test can rely on
    // held() at once. If a pipe can't be made there is no child, and held() stays false.
    explicit OtherProcess(const fs::path& folder) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            DataDirLock::Refusal refusal;
            auto lock = DataDirLock::Take(folder, refusal);
            const char held = lock ? 'y' : 'n';
            // The child leaves through _exit, so it never returns into the test run it was copied
            // from and runs none of its exit handlers.
            if (::write(ready[1], &held, 1) != 1) ::_exit(3);
            char go;
            // No byte is ever sent: the read blocks until the parent closes its end and then
            // returns 0, which ends the loop. It is repeated only on an error such as an
            // interrupting signal. The child has to close its own copy of the write end first, or
            // that end of file would never come.
            while (::read(release[0], &go, 1) < 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char held = 'n';
        // A child that dies before reporting gives an end of file here, which counts as not held.
        held_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~OtherProcess() { LetGo(); }
    // Closing the pipe lets the child exit, and waiting for it means the lock is gone with the
    // process when this returns. pid_ is then cleared, so the destructor does nothing after an
    // explicit call.
    void LetGo() {
        if (pid_ <= 0) return;
        ::close(release_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    bool held() const { return held_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

class DataDirLockTest : public ::testing::Test {
protected:
    void TearDown() override {
        std::error_code ec;
        // With an error code a failed clean-up doesn't throw out of the test.
        fs::remove_all(dir_, ec);
    }
    fs::path dir_ = engine::DataDir::MakeTemp("busrun-lock-test-");
    // Built from dir_, so it must stay declared after it.
    fs::path file_ = dir_ / SettingsStore::kFileName;
};

TEST_F(DataDirLockTest, OneProcessWritesAFolderAndSharesItsLockWithItself) {
    DataDirLock::Refusal refusal;
    auto first = DataDirLock::Take(dir_, refusal);
    ASSERT_TRUE(first) << refusal.why;
    EXPECT_EQ(DataDirLock::Take(dir_ / ".", refusal), first) << "the same folder, however it is named";
    {
        OtherProcess other(dir_);
        EXPECT_FALSE(other.held()) << "a second process is refused while this one holds it";
    }
    // Gives up the test's own hold, without which the next child would be refused as well.
    first.reset();

    OtherProcess other(dir_);
    ASSERT_TRUE(other.held());
    EXPECT_FALSE(DataDirLock::Take(dir_, refusal));
    EXPECT_TRUE(refusal.busy);
    EXPECT_EQ(refusal.holder, other.pid());
    EXPECT_NE(refusal.why.find("pid " + std::to_string(other.pid())), std::string::npos) << refusal.why;
    other.LetGo();
    EXPECT_TRUE(DataDirLock::Take(dir_, refusal)) << "free once the other process is gone";
}

// A store whose folder another process writes reads the file and changes nothing in it.
TEST_F(DataDirLockTest, AStoreInAFolderInUseReadsItAndWritesNothing) {
    {
        // The inner block ends this store before the child starts, so the 55 is in the file and
        // the folder is free for the child to lock.
        SettingsStore seed;
        ASSERT_TRUE(seed.Open(file_));
        seed.SetInt("Coins", 55);
    }
    const std::string before = ReadBytes(file_);
    OtherProcess other(dir_);
    ASSERT_TRUE(other.held());

    testing_support::LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    EXPECT_TRUE(store.IsReadOnly());
    EXPECT_NE(store.readOnlyReason().find("in use by another busrun (pid " + std::to_string(other.pid()) + ")"),
              std::string::npos)
        << store.readOnlyReason();
    EXPECT_EQ(store.GetInt("Coins"), 55);
    store.SetInt("Coins", 1);
    store.DeleteKey("Missing");
    EXPECT_EQ(store.GetInt("Coins"), 1) << "a change lasts for the session";
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.HasContaining("not saved"));
    store.Close();
    // Compared after Close, so a write made while closing would be noticed too.
    EXPECT_EQ(ReadBytes(file_), before);
}

// Reading only is also what a command asks for: it sees what a live writer has committed.
TEST_F(DataDirLockTest, AReaderSeesWhatAWriterCommitted) {
    SettingsStore writer;
    ASSERT_TRUE(writer.Open(file_));
    writer.SetInt("Coins", 7);
    // Commits the 7 while the writer stays open, so the reader finds it in the file of a live
    // writer.
    writer.EndFrame();
    SettingsStore reader;
    ASSERT_TRUE(reader.Open(file_, SettingsStore::Access::ReadOnly));
    EXPECT_TRUE(reader.IsReadOnly());
    EXPECT_EQ(reader.GetInt("Coins"), 7);
    reader.SetInt("Coins", 8);
    EXPECT_FALSE(reader.Save());
    reader.Close();
    writer.Close();
    // Opened afresh, the reader finds 7 again: its own 8 was never written.
    ASSERT_TRUE(reader.Open(file_, SettingsStore::Access::ReadOnly));
    EXPECT_EQ(reader.GetInt("Coins"), 7);

    // Nothing there yet: the defaults, and no file is made.
    reader.Close();
    // The folder is made but the file is not, so only the file is missing when Open fails.
    const fs::path none = dir_ / "none" / SettingsStore::kFileName;
    fs::create_directories(none.parent_path());
    EXPECT_FALSE(reader.Open(none, SettingsStore::Access::ReadOnly));
    EXPECT_EQ(reader.KeyCount(), 0u);
    EXPECT_FALSE(fs::exists(none));
}

} // namespace
