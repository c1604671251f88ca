#pragma once

#include "support/LaunchFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace menutest {

// A launch straight into a scene that `build` makes (the controller under test and the objects
// it is given), with stand-ins for the scenes it may load.
class MenuFlowFixture : public testing_support::Launches {
protected:
    float frameSeconds = 0.01f;   // the virtual frame of the launches that follow

    void Start(std::function<void(engine::Scene&)> build, const std::vector<std::string>& others) {
        NewRun(frameSeconds);
        engine::SceneManager::RegisterScene("UnderTest", std::move(build));
        for (const std::string& name : others) StandIn(name);
        Enter("UnderTest");
    }
};

} // namespace menutest
