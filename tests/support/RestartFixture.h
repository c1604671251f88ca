#pragma once

#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/DataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace testing_support {

// Headless engines over one data folder of the test's own: Restart() is the next start of the
// game, with the settings store kept.
class Restarts : public ::testing::Test {
protected:
    Restarts() : dir(engine::DataDir::MakeTemp("busrun-restarts-")) { Restart(); }
    ~Restarts() override {
        runner.reset();
        std::filesystem::remove_all(dir);
    }

    void Restart() {
        runner.reset();
        engine::HeadlessDesc desc;
        desc.dataDir = dir;
        runner = std::make_unique<engine::HeadlessRunner>(desc);
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::HeadlessRunner> runner;
};

} // namespace testing_support
