/*
 * Simulates an ad network inside the process: a load's outcome is settled from settings, a script
 * or a seeded draw, and only its delivery is delayed. Everything hangs on one State per engine
 * run, which holds the ads by id and queues for loads, initializations and show events. Load,
 * Initialize and Show put work in those queues and post Pump to the main thread; Pump drains what
 * is due and posts itself again while work remains. Presenters answer through AdPresentationReply,
 * whose reports join the same event queue, so listeners are called from Pump and not from inside
 * the call that caused the event.
 */
#include "engine/services/ads/AdNetwork.h"

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/services/ServiceWorkers.h"
#include "engine/services/net/Net.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <random>
#include <utility>

namespace engine {

namespace {

// The fullScreen trait splits the API: Show takes full-screen formats and SetBannerVisible the
// others. The rewarded trait decides whether a presentation carries a reward and a countdown.
constexpr AdFormatInfo kFormats[] = {
    {AdFormat::Banner, "banner", false, false, 0.6, 0.95},
    {AdFormat::AdaptiveBanner, "adaptiveBanner", false, false, 0.8, 0.9},
    {AdFormat::Interstitial, "interstitial", true, false, 1.0, 0.9},
    {AdFormat::Rewarded, "rewarded", true, true, 1.5, 0.85},
    {AdFormat::RewardedInterstitial, "rewardedInterstitial", true, true, 1.5, 0.85},
    {AdFormat::AppOpen, "appOpen", true, false, 1.2, 0.8},
};
// Load turns away formats at or past kAdFormatCount, so with this every format it accepts has a
// row for InfoOf to read.
static_assert(std::size(kFormats) == kAdFormatCount);

// The number goes out as `code` in load results and show failures, so NoFill is reported as 3. The
// message is the fallback for failures that bring no text of their own.
constexpr AdErrorInfo kErrors[] = {
    {AdErrorCode::None, -1, "none", false, ""},
    {AdErrorCode::InternalError, 0, "internal_error", true, "Internal error."},
    {AdErrorCode::InvalidRequest, 1, "invalid_request", true, "Invalid request: the ad unit is not known."},
    {AdErrorCode::NetworkError, 2, "network_error", true, "Network error: the ad network cannot be reached."},
    {AdErrorCode::NoFill, 3, "no_fill", true, "No fill: no ad was available for this request."},
    {AdErrorCode::AdReused, 4, "ad_reused", false, "The ad has already been shown."},
    {AdErrorCode::NotReady, 5, "not_ready", false, "The ad is not ready to be shown."},
};

// InfoOf reads both tables by the enum's value.
constexpr bool InEnumOrder() {
    for (std::size_t i = 0; i < std::size(kFormats); ++i)
        if (static_cast<std::size_t>(kFormats[i].format) != i) return false;
    for (std::size_t i = 0; i < std::size(kErrors); ++i)
        if (static_cast<std::size_t>(kErrors[i].code) != i) return false;
    return true;
}
static_assert(InEnumOrder());

// Every adapter listed here gets a status when initialization completes, and consent is accepted
// for these names alone.
constexpr const char* kAdapters[] = {"LocalNetwork", "LocalMediationA", "LocalMediationB"};
// How long the network takes to start, as a real one talks to its servers first.
constexpr double kInitializeSeconds = 0.4;

// One ad from Load until Destroy. Failed and shown ads stay in the map too, which is how a second
// Show can be told apart from a show of an unknown ad.
struct AdRecord {
    AdFormat format = AdFormat::Banner;
    std::string unit;
    // Pump moves Loading to Loaded or Failed, and Show moves Loaded to Shown. The one way back is
    // from Shown to Loaded, when a show fails before it has opened.
    enum class Stage { Loading, Loaded, Failed, Shown } stage = Stage::Loading;
    bool visible = false;
    bool opened = false;   // the presenter has put the shown ad on screen
    std::function<void(const AdLoadResult&)> completion;
    std::function<void(const AdShowEvent&)> events;
};

// The result is already final when this is queued; `due` only says when the caller hears of it, on
// the realtimeSinceStartup clock.
struct PendingLoad {
    double due;
    AdLoadResult result;
};

// A show event waiting for the pump. `direct` carries the listener of a show that never reached
// the presenter, so it is told even about an ad that does not exist.
struct QueuedEvent {
    AdShowEvent event;
    std::function<void(const AdShowEvent&)> direct;
};

struct State {
    AdNetworkConfig config;
    std::map<AdId, AdRecord> ads;
    // Ids start at 1 because Load returns 0 for a format it refuses.
    AdId nextId = 1;
    std::vector<PendingLoad> loads;
    std::deque<QueuedEvent> events;
    std::shared_ptr<HeadlessAdPresenter> headless = std::make_shared<HeadlessAdPresenter>();
    std::shared_ptr<AdPresenter> presenter;   // null: the headless one
    bool scripted = false;
    std::deque<AdLoadStep> script;
    // True from posting a Pump until it starts, so at most one waits in the main-thread queue.
    bool pumpPosted = false;
    ServiceWorkers workers;   // its session drops a pump that outlives the engine
    // Fill draws come from a stream of their own, seeded from the run's seed at the first draw
    // after the network is configured: whether an ad loads never shifts what the game draws.
    std::optional<std::mt19937> fill;
    bool initialized = false;
    struct PendingInit {
        double due;
        std::function<void(const std::vector<AdapterStatus>&)> completion;
    };
    std::vector<PendingInit> inits;
    // Adapter name, then key. The transparent comparators let AdapterConsent search with a
    // string_view without building a string.
    std::map<std::string, std::map<std::string, bool, std::less<>>, std::less<>> consent;
};
EngineState<State> state_;

// A uniform draw in [0, 1) for one fill decision.
double FillDraw(State& s) {
    if (!s.fill) s.fill.emplace(Random::seed() ^ 0xAD5EEDu);
    return std::uniform_real_distribution<double>(0.0, 1.0)(*s.fill);
}

AdPresenter& PresenterOf(State& s) { return s.presenter ? *s.presenter : *s.headless; }

// An empty message falls back to the table: NotReady without text gives code 5 and "The ad is not
// ready to be shown."
AdShowEvent Failure(AdId ad, AdErrorCode code, std::string message = {}) {
    AdShowEvent e;
    e.kind = AdShowEventKind::FailedToShow;
    e.ad = ad;
    e.error = code;
    e.code = InfoOf(code).number;
    e.message = message.empty() ? InfoOf(code).message : std::move(message);
    return e;
}

bool WellFormedUnit(std::string_view unit) {
    if (unit.empty() || unit.size() > AdNetworkConfig::kMaxUnitLength) return false;
    // Printable ASCII without the space. Bytes above 127 fail whether char is signed (they are
    // negative) or unsigned (they are not below 127).
    return std::all_of(unit.begin(), unit.end(), [](char c) { return c > ' ' && c < 127; });
}

void Pump();

void EnsurePump(State& s) {
    if (s.pumpPosted) return;
    s.pumpPosted = true;
    // Posting through the session means a Pump still queued when the engine goes is dropped
    // instead of touching the next engine's state.
    s.workers.session().Post(Pump);
}

// Once a frame while anything is under way: the presenter moves on, due loads complete, then
// the show events reported so far are delivered in order.
void Pump() {
    State& s = *state_;
    // Cleared before any callback runs, so work queued during this pump can post the next one.
    s.pumpPosted = false;
    const double now = Time::realtimeSinceStartup;
    // The presenter goes first so that what it reports now is in the batch delivered at the end of
    // this same pump.
    PresenterOf(s).Update(now);

    // Due loads are moved out before any completion runs, since a completion may call Load or
    // Destroy and change s.loads. With now at 2.0 and loads due at 1.5, 2.5 and 1.0, the 2.5 stays
    // queued and the others complete as 1.0, then 1.5. Equal times keep their request order.
    std::vector<PendingLoad> due;
    auto split = std::stable_partition(s.loads.begin(), s.loads.end(), [now](const PendingLoad& p) { return p.due > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(s.loads.end()));
    s.loads.erase(split, s.loads.end());
    std::stable_sort(due.begin(), due.end(), [](const PendingLoad& a, const PendingLoad& b) { return a.due < b.due; });
    for (PendingLoad& p : due) {
        // Looked up afresh for each load: an earlier completion in this loop may have destroyed
        // this ad, and Destroy cannot reach the local list.
        auto it = s.ads.find(p.result.ad);
        if (it == s.ads.end()) continue;
        it->second.stage = p.result.loaded() ? AdRecord::Stage::Loaded : AdRecord::Stage::Failed;
        // Moved out of the record, so the function being called survives if it destroys its own
        // ad.
        auto completion = std::move(it->second.completion);
        if (completion) completion(p.result);   // may load, show or destroy
    }

    if (!s.inits.empty()) {
        std::vector<State::PendingInit> ready;
        auto later = std::stable_partition(s.inits.begin(), s.inits.end(),
                                           [now](const State::PendingInit& p) { return p.due > now; });
        ready.assign(std::make_move_iterator(later), std::make_move_iterator(s.inits.end()));
        s.inits.erase(later, s.inits.end());
        // Set before the completions, so initialized() is already true inside them. It is set even
        // when the network is unreachable; only the adapter statuses tell the difference.
        if (!ready.empty()) s.initialized = true;
        const bool online = Net::IsReachable();
        for (State::PendingInit& p : ready) {
            std::vector<AdapterStatus> statuses;
            for (const char* name : kAdapters)
                statuses.push_back({name, online, online ? "Ready." : "Not ready: the network cannot be reached."});
            if (p.completion) p.completion(statuses);
        }
    }

    std::deque<QueuedEvent> batch;
    // Events queued by a listener land in the emptied s.events and wait for the next pump, so a
    // listener that keeps showing ads cannot hold this loop forever.
    batch.swap(s.events);
    for (QueuedEvent& q : batch) {
        if (q.direct) {
            q.direct(q.event);
            continue;
        }
        auto it = s.ads.find(q.event.ad);
        if (it == s.ads.end()) continue;
        auto listener = it->second.events;   // a copy: the listener may destroy its own ad
        if (listener) listener(q.event);
    }

    if (!s.loads.empty() || !s.events.empty() || !s.inits.empty() || PresenterOf(s).busy()) EnsurePump(s);
}

// Reports for a destroyed ad are dropped here, and Pump checks again at delivery because the ad
// may go in between.
void Report(AdId ad, AdShowEvent event) {
    State& s = *state_;
    auto it = s.ads.find(ad);
    if (it == s.ads.end()) return;
    event.ad = ad;
    s.events.push_back({std::move(event), nullptr});
    EnsurePump(s);
}

} // namespace

std::span<const AdFormatInfo> AdFormats() { return kFormats; }

const AdFormatInfo& InfoOf(AdFormat format) { return kFormats[static_cast<std::size_t>(format)]; }

std::optional<AdFormat> AdFormatNamed(std::string_view name) {
    for (const AdFormatInfo& f : kFormats)
        if (name == f.name) return f.format;
    return std::nullopt;
}

std::span<const AdErrorInfo> AdErrors() { return kErrors; }

const AdErrorInfo& InfoOf(AdErrorCode code) { return kErrors[static_cast<std::size_t>(code)]; }

std::optional<AdErrorCode> AdErrorNamed(std::string_view name) {
    for (const AdErrorInfo& e : kErrors)
        if (name == e.name) return e.code;
    return std::nullopt;
}

void AdPresentationReply::Opened() const {
    // Marked at once rather than on delivery, so a FailedToShow reported right after already sees
    // that the ad has been on screen.
    if (auto it = state_->ads.find(ad_); it != state_->ads.end()) it->second.opened = true;
    AdShowEvent e;
    e.kind = AdShowEventKind::Opened;
    Report(ad_, std::move(e));
}

void AdPresentationReply::RewardEarned() const {
    AdShowEvent e;
    e.kind = AdShowEventKind::RewardEarned;
    // The reward is read when it is earned, so a Configure during the show changes what this event
    // carries, though not what the presentation was given.
    e.reward = AdNetwork::config().reward;
    Report(ad_, std::move(e));
}

void AdPresentationReply::Closed() const {
    AdShowEvent e;
    e.kind = AdShowEventKind::Closed;
    Report(ad_, std::move(e));
}

// The stage changes here, before the event is delivered, so a listener told of the failure can
// call Show again straight away.
void AdPresentationReply::FailedToShow(std::string message) const {
    // An ad that never reached the screen has not been used up: it may be shown again.
    if (auto it = state_->ads.find(ad_); it != state_->ads.end() && !it->second.opened)
        it->second.stage = AdRecord::Stage::Loaded;
    Report(ad_, Failure(ad_, AdErrorCode::InternalError, std::move(message)));
}

bool AdPresentationReply::live() const { return state_->ads.count(ad_) != 0; }

void HeadlessAdPresenter::Present(const AdPresentation& presentation, AdPresentationReply reply) {
    // The record of presentations is bounded: the oldest goes once kMaxKept are held.
    if (presented_.size() >= kMaxKept) presented_.erase(presented_.begin());
    presented_.push_back(presentation);
    AdShowScript steps;
    // A queued script serves one show and goes before the format's configured one.
    if (!queued_.empty()) {
        steps = std::move(queued_.front());
        queued_.erase(queued_.begin());
    } else {
        steps = AdNetwork::config()[presentation.format].headlessShow;
    }
    if (steps.empty()) return;   // a show that never ends, as a test may want
    playing_.push_back({reply, Time::realtimeSinceStartup, std::move(steps)});
}

void HeadlessAdPresenter::Update(double realSeconds) {
    // Step times count from the start of the show, not from the step before. With Opened at 0.5
    // and Closed at 0.2, nothing happens at 0.3 and both are reported at 0.5. Replies only queue
    // events, so no listener can change playing_ during this loop.
    for (Playing& p : playing_) {
        // In script order, so a step given after another never comes before it.
        while (p.next < p.steps.size() && realSeconds - p.start >= p.steps[p.next].seconds) {
            const AdShowStep& step = p.steps[p.next++];
            switch (step.kind) {
            case AdShowEventKind::Opened: p.reply.Opened(); break;
            case AdShowEventKind::RewardEarned: p.reply.RewardEarned(); break;
            case AdShowEventKind::Closed: p.reply.Closed(); break;
            case AdShowEventKind::FailedToShow: p.reply.FailedToShow(step.message); break;
            }
        }
    }
    std::erase_if(playing_, [](const Playing& p) { return p.next >= p.steps.size() || !p.reply.live(); });
}

std::span<const char* const> AdNetwork::Adapters() { return kAdapters; }

void AdNetwork::Initialize(std::function<void(const std::vector<AdapterStatus>&)> completion) {
    State& s = *state_;
    s.inits.push_back({Time::realtimeSinceStartup + kInitializeSeconds, std::move(completion)});
    EnsurePump(s);
}

bool AdNetwork::initialized() { return state_->initialized; }

void AdNetwork::SetAdapterConsent(std::string_view adapter, std::string_view key, bool value) {
    if (std::find_if(std::begin(kAdapters), std::end(kAdapters), [&](const char* a) { return adapter == a; }) ==
        std::end(kAdapters)) {
        Log::Warning("Ad network: no adapter named \"" + std::string(adapter.substr(0, 64)) + "\"; consent not passed");
        return;
    }
    state_->consent[std::string(adapter)][std::string(key)] = value;
}

// Nullopt means consent was never passed for this adapter and key, which differs from a stored
// false.
std::optional<bool> AdNetwork::AdapterConsent(std::string_view adapter, std::string_view key) {
    const State& s = *state_;
    auto a = s.consent.find(adapter);
    if (a == s.consent.end()) return std::nullopt;
    auto k = a->second.find(key);
    if (k == a->second.end()) return std::nullopt;
    return k->second;
}

// Settles the outcome now and queues it; the completion is not called from inside Load, even for a
// bad request. The checks run in a fixed order: reachability, the unit, failures set for that
// unit, the script, the format's forced failure, then the fill rate. A format out of range returns
// 0 and its completion is never called.
AdId AdNetwork::Load(std::string unit, AdFormat format, std::function<void(const AdLoadResult&)> completion) {
    if (static_cast<std::size_t>(format) >= kAdFormatCount) return 0;
    State& s = *state_;
    const AdFormatSettings& settings = s.config[format];
    const AdId id = s.nextId++;

    AdLoadResult result;
    result.ad = id;
    result.format = format;
    result.unit = unit;
    double seconds = settings.latencySeconds;
    std::string message;
    // An empty unit list accepts any well-formed unit.
    const bool known = s.config.units.empty() ||
                       std::find(s.config.units.begin(), s.config.units.end(), unit) != s.config.units.end();
    if (!Net::IsReachable()) {
        result.error = AdErrorCode::NetworkError;
    } else if (!WellFormedUnit(unit) || !known) {
        result.error = AdErrorCode::InvalidRequest;
        message = "Invalid request: unknown ad unit \"" + unit.substr(0, 64) + "\".";
    } else if (auto failure = s.config.unitFailures.find(unit); failure != s.config.unitFailures.end()) {
        result.error = failure->second;
    } else if (s.scripted) {
        if (s.script.empty()) {
            result.error = AdErrorCode::InternalError;
            message = "Internal error: the script has no outcome for this load.";
            seconds = 0.0;
        } else {
            // A step is used up only by a load that gets this far; one refused for the network or
            // its unit leaves the script as it was.
            result.error = s.script.front().error;
            seconds = s.script.front().seconds;
            s.script.pop_front();
        }
    } else if (settings.failWith != AdErrorCode::None) {
        result.error = settings.failWith;
    } else if (settings.fillRate < 1.0 && (settings.fillRate <= 0.0 || FillDraw(s) >= settings.fillRate)) {
        // With a rate of 0.9 a draw of 0.95 ends here and a draw of 0.3 does not. Rates of 1 and
        // above or 0 and below are settled without a draw, so they do not advance the stream.
        result.error = AdErrorCode::NoFill;
    }
    result.code = InfoOf(result.error).number;
    result.message = result.loaded() ? std::string() : message.empty() ? InfoOf(result.error).message : message;

    AdRecord record;
    record.format = format;
    record.unit = std::move(unit);
    record.completion = std::move(completion);
    s.ads.emplace(id, std::move(record));
    s.loads.push_back({Time::realtimeSinceStartup + seconds, std::move(result)});
    EnsurePump(s);
    return id;
}

// True under the same conditions in which Show hands the ad to the presenter.
bool AdNetwork::CanShow(AdId ad) {
    const State& s = *state_;
    auto it = s.ads.find(ad);
    return it != s.ads.end() && it->second.stage == AdRecord::Stage::Loaded && InfoOf(it->second.format).fullScreen;
}

bool AdNetwork::IsLoaded(AdId ad) {
    const State& s = *state_;
    auto it = s.ads.find(ad);
    return it != s.ads.end() && it->second.stage == AdRecord::Stage::Loaded;
}

void AdNetwork::Show(AdId ad, std::function<void(const AdShowEvent&)> events) {
    State& s = *state_;
    auto it = s.ads.find(ad);
    // Refusals are queued with the caller's own listener, leaving the record and the listener of
    // any earlier show untouched.
    auto refuse = [&](AdErrorCode code, std::string message = {}) {
        s.events.push_back({Failure(ad, code, std::move(message)), std::move(events)});
        EnsurePump(s);
    };
    if (it == s.ads.end()) return refuse(AdErrorCode::NotReady, "The ad does not exist or was destroyed.");
    AdRecord& record = it->second;
    if (!InfoOf(record.format).fullScreen)
        return refuse(AdErrorCode::InvalidRequest, "A banner is put on screen, not shown as a full-screen ad.");
    if (record.stage == AdRecord::Stage::Shown) return refuse(AdErrorCode::AdReused);
    if (record.stage != AdRecord::Stage::Loaded) return refuse(AdErrorCode::NotReady);

    // Stage and listener are set before Present, because a presenter may fail at once; setting the
    // stage afterwards would overwrite the return to Loaded.
    record.stage = AdRecord::Stage::Shown;
    record.events = std::move(events);
    AdPresentation p;
    p.ad = ad;
    p.format = record.format;
    p.unit = record.unit;
    p.rewarded = InfoOf(record.format).rewarded;
    if (p.rewarded) {
        p.reward = s.config.reward;
        p.countdownSeconds = s.config.rewardedCountdownSeconds;
    }
    // The presenter may report at once; those reports wait for the pump like any other.
    std::shared_ptr<AdPresenter> keep = s.presenter;
    // `keep` holds a presenter set by the game alive through this call, even if it is replaced
    // from inside Present.
    PresenterOf(s).Present(p, AdPresentationReply(ad));
    // Needed even when nothing was reported yet: the pump is what calls the presenter's Update.
    EnsurePump(s);
}

// Only a flag on a loaded banner; the presenter is not told. Calls for other ads are ignored.
void AdNetwork::SetBannerVisible(AdId ad, bool visible) {
    State& s = *state_;
    auto it = s.ads.find(ad);
    if (it == s.ads.end() || InfoOf(it->second.format).fullScreen || it->second.stage != AdRecord::Stage::Loaded) return;
    it->second.visible = visible;
}

bool AdNetwork::IsBannerVisible(AdId ad) {
    const State& s = *state_;
    auto it = s.ads.find(ad);
    return it != s.ads.end() && it->second.visible;
}

void AdNetwork::Destroy(AdId ad) {
    State& s = *state_;
    s.ads.erase(ad);
    // With its pending load gone, the ad's completion is never called. Events still queued for its
    // listener are dropped when Pump finds no record.
    std::erase_if(s.loads, [ad](const PendingLoad& p) { return p.result.ad == ad; });
}

std::size_t AdNetwork::liveAds() { return state_->ads.size(); }

// Loads already queued keep the outcome and delay they were given; the new settings count from the
// next Load.
void AdNetwork::Configure(const AdNetworkConfig& config) {
    state_->config = config;
    state_->fill.reset();   // a configured network draws its fills afresh from the run's seed
}

const AdNetworkConfig& AdNetwork::config() { return state_->config; }

// Null goes back to the headless presenter. Pump updates only the current presenter, so swap when
// no show is running.
void AdNetwork::SetPresenter(std::shared_ptr<AdPresenter> presenter) { state_->presenter = std::move(presenter); }

HeadlessAdPresenter& AdNetwork::headlessPresenter() { return *state_->headless; }

// Clears the script whichever way it switches, so queue steps after turning it on.
void AdNetwork::SetScripted(bool scripted) {
    state_->scripted = scripted;
    state_->script.clear();
}

void AdNetwork::QueueLoad(AdLoadStep step) { state_->script.push_back(step); }

} // namespace engine
