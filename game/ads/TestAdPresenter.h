#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/services/ads/AdNetwork.h"
#include "engine/ui/Text.h"

#include <memory>
#include <optional>

namespace game {

// Draws the network's full-screen ads as the game's own test cards and lets the player end them:
// "AdCloseBtn" closes (with the reward only once the countdown has paid it), "AdSkipBtn" skips a
// rewarded interstitial without it. The countdown runs on real time: the game behind the card is
// held at time scale 0. One card at a time; a second show while one is up fails to show.
class TestAdPresenter : public engine::Behaviour, public engine::AdPresenter {
public:
    engine::Ref<engine::GameObject> card;          // the full-window card, hidden between ads
    engine::Ref<engine::Text> formatText;          // the format's name
    engine::Ref<engine::Text> countdownText;       // rewarded kinds only
    engine::Ref<engine::GameObject> closeButton;
    engine::Ref<engine::GameObject> skipButton;    // rewarded interstitial only

    TestAdPresenter();
    ~TestAdPresenter() override;

    // Makes this the network's presenter. The network holds a link that forgets this object
    // when it is destroyed, so a show after that fails instead of reaching a dead card.
    void Install();

    void Present(const engine::AdPresentation& presentation, engine::AdPresentationReply reply) override;
    using engine::Behaviour::Update;
    void Update(double realSeconds) override;
    bool busy() const override { return showing_.has_value(); }
    void OnDestroy() override;

    // Both buttons: ends the show; only the countdown pays the reward.
    void Close();

    // The countdown's words for the seconds left: "REWARD IN 3", then "REWARD EARNED".
    static std::string CountdownWords(double secondsLeft);

private:
    struct Showing {
        engine::AdPresentation presentation;
        engine::AdPresentationReply reply;
        double start;
        bool earned = false;
    };
    class Link;

    void ShowCountdown(double secondsLeft);

    std::shared_ptr<Link> link_;
    std::optional<Showing> showing_;
};

} // namespace game
