#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/EngineState.h"
#include "engine/core/Sequence.h"

#include <string>
#include <string_view>

namespace game {

// The game's bridge to the analytics service. It turns collection on once the service's
// dependency check reports "available", delays every event by 0.6 s of real time and drops what
// arrives while the service is not usable: no queue, no retry.
class AnalyticsRelay : public engine::Behaviour {
    struct State {
        bool isReady = false;
    };
    static inline engine::EngineState<State> state_;

public:
    // The service said "available" in this engine's run; a new engine starts not ready.
    static inline bool& isReady = state_->isReady;
    static inline const engine::WaitRealtime wait{0.6f};

    // The registered bridge, or null (none created yet, or it was destroyed).
    static AnalyticsRelay* instance();

    static void Event(std::string_view name, std::string_view parameterName,
                      std::string_view parameterValue);
    static void SetUserProperty(std::string_view name, std::string_view property);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Sequence EventDelay(std::string name, std::string parameterName,
                                std::string parameterValue);
};

} // namespace game
