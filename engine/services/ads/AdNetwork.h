#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The local ad network: ad units by name, asynchronous loads that fill or fail, full-screen ads
// handed to a presenter that decides how each one ends. Everything it reports arrives on the
// main thread on a later pump (at the latest the next frame's), never inside the call that
// caused it.

enum class AdFormat { Banner, AdaptiveBanner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
inline constexpr std::size_t kAdFormatCount = 6;

// What each format is. One row per format, in enum order; the configuration document names
// formats by `name`.
struct AdFormatInfo {
    AdFormat format;
    const char* name;
    bool fullScreen;          // shown through a presenter; banners are shown and hidden instead
    bool rewarded;            // its presentation carries a reward
    double latencySeconds;    // default time a load takes
    double fillRate;          // default share of loads that bring an ad
};
std::span<const AdFormatInfo> AdFormats();
const AdFormatInfo& InfoOf(AdFormat format);
std::optional<AdFormat> AdFormatNamed(std::string_view name);

enum class AdErrorCode { None, InternalError, InvalidRequest, NetworkError, NoFill, AdReused, NotReady };

// The error codes: the number the network reports, the document's name and the message.
struct AdErrorInfo {
    AdErrorCode code;
    int number;
    const char* name;
    bool load;               // a load can fail with it (and a document can inject it)
    const char* message;
};
std::span<const AdErrorInfo> AdErrors();
const AdErrorInfo& InfoOf(AdErrorCode code);
std::optional<AdErrorCode> AdErrorNamed(std::string_view name);

// A handle to one loaded or loading ad; 0 is none.
using AdId = std::uint64_t;

struct AdLoadResult {
    AdId ad = 0;
    AdFormat format = AdFormat::Banner;
    std::string unit;
    AdErrorCode error = AdErrorCode::None;
    int code = -1;            // the error's number; -1 when loaded
    std::string message;      // empty when loaded
    bool loaded() const { return error == AdErrorCode::None; }
};

enum class AdShowEventKind { Opened, RewardEarned, Closed, FailedToShow };

struct AdReward {
    int amount = 0;
    std::string type;
};

struct AdShowEvent {
    AdShowEventKind kind = AdShowEventKind::Opened;
    AdId ad = 0;
    AdReward reward;                              // RewardEarned only
    AdErrorCode error = AdErrorCode::None;        // FailedToShow only
    int code = -1;                                // the error's number; -1 for the other events
    std::string message;
};

// One show of a full-screen ad, as the presenter is given it.
struct AdPresentation {
    AdId ad = 0;
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    bool rewarded = false;
    AdReward reward;                   // rewarded formats only
    float countdownSeconds = 0.0f;     // how long a rewarded ad runs before its reward is earned
};

// How a presentation reports back. Each call is one event, delivered to the show's listener on
// the next pump in the order made; calls after the ad is destroyed are dropped.
class AdPresentationReply {
public:
    void Opened() const;
    void RewardEarned() const;   // with the presentation's reward
    void Closed() const;
    void FailedToShow(std::string message) const;
    AdId ad() const { return ad_; }
    // False once the ad is destroyed: nothing more it reports will arrive.
    bool live() const;

private:
    friend class AdNetwork;
    explicit AdPresentationReply(AdId ad) : ad_(ad) {}
    AdId ad_ = 0;
};

// Draws a full-screen ad and decides how it ends. The network calls Update on every pump while
// a presentation may be running, with the engine's real time.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    virtual void Present(const AdPresentation& presentation, AdPresentationReply reply) = 0;
    virtual void Update(double /*realSeconds*/) {}
    virtual bool busy() const { return false; }
};

// One step of a show script: an event and when it comes, in seconds after the show.
struct AdShowStep {
    AdShowStep() = default;
    AdShowStep(AdShowEventKind k, double s, std::string m = {}) : kind(k), seconds(s), message(std::move(m)) {}
    AdShowEventKind kind = AdShowEventKind::Closed;
    double seconds = 0.0;
    std::string message;   // FailedToShow only
};
using AdShowScript = std::vector<AdShowStep>;

// The presenter of runs without a window and of tests: each show plays the next queued script,
// else its format's script from the configuration.
class HeadlessAdPresenter final : public AdPresenter {
public:
    void Present(const AdPresentation& presentation, AdPresentationReply reply) override;
    void Update(double realSeconds) override;
    bool busy() const override { return !playing_.empty(); }

    void Queue(AdShowScript script) { queued_.push_back(std::move(script)); }
    std::size_t queued() const { return queued_.size(); }
    // What the presenter was given, in order: the last kMaxKept shows.
    static constexpr std::size_t kMaxKept = 100;
    const std::vector<AdPresentation>& presented() const { return presented_; }

private:
    struct Playing {
        AdPresentationReply reply;
        double start;
        AdShowScript steps;
        std::size_t next = 0;
    };
    std::vector<AdShowScript> queued_;
    std::vector<Playing> playing_;
    std::vector<AdPresentation> presented_;
};

struct AdFormatSettings {
    double latencySeconds = 1.0;
    double fillRate = 1.0;                    // 0..1, drawn from the engine's Random per load
    AdErrorCode failWith = AdErrorCode::None; // every load of the format fails with this
    AdShowScript headlessShow;                // how the headless presenter ends a show
};

// How the network behaves in this run. Defaults: the format table's latencies and fill rates,
// shows that open and close (with the reward first for rewarded kinds).
struct AdNetworkConfig {
    static constexpr std::size_t kMaxDocumentBytes = 64 * 1024;
    static constexpr int kMaxDepth = 8;
    static constexpr std::size_t kMaxUnits = 256;
    static constexpr std::size_t kMaxUnitLength = 256;
    static constexpr std::size_t kMaxScriptSteps = 16;
    static constexpr double kMaxSeconds = 600.0;

    std::array<AdFormatSettings, kAdFormatCount> formats = DefaultFormats();
    std::map<std::string, AdErrorCode, std::less<>> unitFailures;   // loads of this unit fail
    std::vector<std::string> units;   // the known units; empty: any well-formed name
    float rewardedCountdownSeconds = 5.0f;
    AdReward reward{1, "Reward"};

    AdFormatSettings& operator[](AdFormat f) { return formats[static_cast<std::size_t>(f)]; }
    const AdFormatSettings& operator[](AdFormat f) const { return formats[static_cast<std::size_t>(f)]; }
    static std::array<AdFormatSettings, kAdFormatCount> DefaultFormats();

    // Reads a document; `source` names it in the messages. Every fault is logged as
    // "source: where: what" and refuses the whole document (nullopt), so the caller keeps what
    // it had. The size and nesting bounds are checked before the text is parsed.
    static std::optional<AdNetworkConfig> Parse(std::string_view text, const std::string& source);
    // A file's document. Why a file cannot be read (missing, not a file, unreadable, oversized)
    // goes into `problem` when given, else into the log; faults of its text are logged as Parse's.
    static std::optional<AdNetworkConfig> ReadFile(const std::string& path, std::string* problem = nullptr);
};

// Each load's outcome and time, for tests: in scripted mode loads take these in order instead
// of drawing from the configuration.
struct AdLoadStep {
    AdErrorCode error = AdErrorCode::None;
    double seconds = 0.0;
};

// One mediation adapter as the network's initialisation reports it.
struct AdapterStatus {
    std::string name;
    bool ready = false;
    std::string description;
};

class AdNetwork {
public:
    AdNetwork() = delete;

    // The mediation adapters the network carries, in the order initialisation reports them.
    static std::span<const char* const> Adapters();
    // Starts the network; `completion` gets every adapter's status on the main thread after the
    // start-up latency, never inside this call. Each call completes on its own; an engine that is
    // gone by then is not called.
    static void Initialize(std::function<void(const std::vector<AdapterStatus>&)> completion);
    static bool initialized();
    // Consent an adapter was given (a key such as "gdpr.consent"); unknown adapters are refused
    // and logged. The values last for the run.
    static void SetAdapterConsent(std::string_view adapter, std::string_view key, bool value);
    static std::optional<bool> AdapterConsent(std::string_view adapter, std::string_view key);

    // Starts a load and returns its ad at once (0 only for an unknown format). `completion`
    // runs on the main thread after the latency, whatever the outcome; never if the engine that
    // asked is gone, or the ad was destroyed first.
    static AdId Load(std::string unit, AdFormat format, std::function<void(const AdLoadResult&)> completion);
    // Loaded, full-screen, not yet shown and not destroyed.
    static bool CanShow(AdId ad);
    static bool IsLoaded(AdId ad);
    // Hands a full-screen ad to the presenter; `events` gets what the presenter reports. An ad
    // that cannot be shown (loading, failed, already shown, destroyed, a banner) gets one
    // FailedToShow instead. An ad is shown once; one whose presenter failed to show it before
    // opening it stays loaded and may be shown again.
    static void Show(AdId ad, std::function<void(const AdShowEvent&)> events);
    // A loaded banner is placed on screen or taken off; banners may be shown again and again.
    static void SetBannerVisible(AdId ad, bool visible);
    static bool IsBannerVisible(AdId ad);
    // Forgets the ad: its load completion and show events no longer come. Unknown ads are ignored.
    static void Destroy(AdId ad);
    static std::size_t liveAds();

    // Takes the settings; the fill draws start afresh from the run's seed.
    static void Configure(const AdNetworkConfig& config);
    static const AdNetworkConfig& config();

    // The presenter of full-screen ads; null puts back the headless one (the default).
    static void SetPresenter(std::shared_ptr<AdPresenter> presenter);
    static HeadlessAdPresenter& headlessPresenter();

    // Scripted mode: every load takes the next step instead of drawing its outcome; a load with
    // no step left fails with an internal error. Offline and unit checks still apply first.
    static void SetScripted(bool scripted);
    static void QueueLoad(AdLoadStep step);
};

} // namespace engine
