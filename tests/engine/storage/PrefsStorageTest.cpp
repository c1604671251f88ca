/*
 * Checks which SettingsStore the static Prefs calls work on. With nothing attached, the first
 * access opens a store in the data folder; an attached store, or that of a running Engine, takes
 * its place. The fixture points DataDir at a temporary folder, which has to happen before the
 * first Prefs call of a test.
 */
#include "engine/runtime/Engine.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Prefs.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using engine::DataDir;
using engine::Prefs;
using engine::SettingsStore;

class PrefsStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = DataDir::MakeTemp("busrun-prefs-test-");
        DataDir::SetOverride(dir_);
    }
    void TearDown() override {
        DataDir::ClearOverride();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(PrefsStorageTest, OpensTheDataFolderStoreLazily) {
    Prefs::EndFrame();   // no store in use: nothing is opened
    EXPECT_FALSE(fs::exists(dir_ / SettingsStore::kFileName));

    Prefs::SetInt("ScreenMode", 1);
    Prefs::SetFloat("Sensitivity", 0.75f);
    Prefs::SetString("PlayerName", "Bo");
    EXPECT_EQ(Prefs::GetInt("ScreenMode"), 1);
    EXPECT_EQ(Prefs::Store().path(), dir_ / SettingsStore::kFileName);
    Prefs::EndFrame();
    EXPECT_TRUE(fs::exists(dir_ / SettingsStore::kFileName));

    // An engine starting on the same folder closes the lazy store first and reads what it wrote.
    engine::EngineDesc desc;
    // The same folder means the same database file, so the values read below must come from what
    // the lazy store committed.
    desc.dataDir = dir_;
    engine::Engine engine(desc);
    EXPECT_EQ(Prefs::GetInt("ScreenMode"), 1);
    EXPECT_EQ(Prefs::GetFloat("Sensitivity"), 0.75f);
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Bo");
    Prefs::DeleteKey("ScreenMode");
    EXPECT_FALSE(Prefs::HasKey("ScreenMode"));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("PlayerName"));
}

TEST_F(PrefsStorageTest, AttachedStoreTakesOver) {
    Prefs::SetInt("Lazy", 1);   // opens and then loses the lazy store to the attached one
    SettingsStore own;
    // A different file name keeps the two stores apart, so a key seen in one and not in the other
    // shows where a call went.
    ASSERT_TRUE(own.Open(dir_ / "attached.db"));
    Prefs::Attach(&own);
    EXPECT_EQ(&Prefs::Store(), &own);
    Prefs::SetInt("Attached", 2);
    Prefs::Save();
    EXPECT_EQ(own.GetInt("Attached"), 2);
    EXPECT_FALSE(own.HasKey("Lazy"));

    // The attached store is a local of this test, so it is detached before it goes out of scope.
    // The next call opens the data folder's store again.
    Prefs::Attach(nullptr);
    EXPECT_EQ(Prefs::GetInt("Lazy"), 1) << "the lazy store's write was committed when it closed";
    EXPECT_FALSE(Prefs::HasKey("Attached"));
}

} // namespace
