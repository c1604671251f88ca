/*
 * Shows one test ad at a time on a card and reports its course to the ad network through the reply
 * that came with it. The network is given a Link instead of the presenter, so it may keep that
 * object after the card is gone. Present opens the card, Update counts down and pays the reward
 * once, and Close or OnDestroy ends the show. The running show lives in showing_; while that is
 * empty the card is free.
 */
#include "game/ads/TestAdPresenter.h"

#include "engine/core/Time.h"

#include <cctype>
#include <cmath>
#include <string>
#include <utility>

namespace game {

// What the network holds: forwards to the card while it exists.
class TestAdPresenter::Link final : public engine::AdPresenter {
public:
    // Not owned. It is cleared by OnDestroy and by the destructor, whichever comes first, and null
    // means there is no card left to reach.
    TestAdPresenter* owner = nullptr;

    void Present(const engine::AdPresentation& presentation, engine::AdPresentationReply reply) override {
        if (owner) owner->Present(presentation, reply);
        else reply.FailedToShow("The test ad card is gone.");
    }
    void Update(double realSeconds) override {
        if (owner) owner->Update(realSeconds);
    }
    bool busy() const override { return owner && owner->busy(); }
};

TestAdPresenter::TestAdPresenter() : link_(std::make_shared<Link>()) { link_->owner = this; }

TestAdPresenter::~TestAdPresenter() { link_->owner = nullptr; }

void TestAdPresenter::Install() { engine::AdNetwork::SetPresenter(link_); }

void TestAdPresenter::OnDestroy() {
    // Cleared before Closed is sent, so a listener that asks for the next ad at once gets a
    // failure from the link instead of a card being destroyed.
    link_->owner = nullptr;
    // The game waits behind the card for its close; a card taken away still ends the show.
    if (showing_) std::exchange(showing_, std::nullopt)->reply.Closed();
}

std::string TestAdPresenter::CountdownWords(double secondsLeft) {
    if (secondsLeft <= 0.0) return "REWARD EARNED";
    // Rounded up, so 2.1 seconds left reads 3 and 0.2 reads 1; a 0 is not shown.
    return "REWARD IN " + std::to_string(static_cast<int>(std::ceil(secondsLeft)));
}

void TestAdPresenter::Present(const engine::AdPresentation& presentation, engine::AdPresentationReply reply) {
    if (showing_) {
        reply.FailedToShow("Another ad is on screen.");
        return;
    }
    engine::GameObject* c = card.get();
    if (!c) {
        reply.FailedToShow("The test ad card is gone.");
        return;
    }
    showing_ = Showing{presentation, reply, engine::Time::realtimeSinceStartup};
    if (engine::Text* t = formatText.get()) {
        // "rewardedInterstitial" reads "REWARDED INTERSTITIAL".
        std::string name;
        // This c hides the card pointer of the same name inside the loop only.
        for (const char* c = engine::InfoOf(presentation.format).name; *c; ++c) {
            if (std::isupper(static_cast<unsigned char>(*c))) name += ' ';
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        }
        t->text = name;
    }
    if (engine::Text* t = countdownText.get()) t->gameObject()->SetActive(presentation.rewarded);
    if (engine::GameObject* b = closeButton.get()) b->SetActive(true);
    if (engine::GameObject* b = skipButton.get())
        b->SetActive(presentation.format == engine::AdFormat::RewardedInterstitial);
    c->SetActive(true);
    reply.Opened();
    // Fills in the countdown without waiting for the next update. It must follow Opened, because a
    // countdown of 0 seconds pays right here.
    if (presentation.rewarded) Update(engine::Time::realtimeSinceStartup);
}

void TestAdPresenter::Update(double realSeconds) {
    if (!showing_ || !showing_->presentation.rewarded || showing_->earned) return;
    // With a countdown of 5, a start at 100 and a time of 102.5, 2.5 seconds are left and the text
    // reads "REWARD IN 3".
    const double left = static_cast<double>(showing_->presentation.countdownSeconds) - (realSeconds - showing_->start);
    ShowCountdown(left);
    if (left > 0.0) return;
    // Set before the reply, so an Update called from a listener cannot pay twice.
    showing_->earned = true;
    showing_->reply.RewardEarned();
    // Paid: nothing is left to skip.
    if (engine::GameObject* b = skipButton.get()) b->SetActive(false);
}

void TestAdPresenter::ShowCountdown(double secondsLeft) {
    if (engine::Text* t = countdownText.get()) {
        std::string words = CountdownWords(secondsLeft);
        if (t->text != words) t->text = std::move(words);
    }
}

void TestAdPresenter::Close() {
    if (!showing_) return;
    // Taken out first: a listener that shows the next ad from Closed finds the card free.
    engine::AdPresentationReply reply = std::exchange(showing_, std::nullopt)->reply;
    if (engine::GameObject* c = card.get()) c->SetActive(false);
    reply.Closed();
}

} // namespace game
