#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A wall-clock reading in the player's time zone.
struct LocalDateTime {
    int year = 1970;
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The daily reward calendar: one reward per day, day numbers from 1. A day becomes claimable on
// the local calendar date after the previous claim (at local midnight, not 24 h later); after
// the last day the cycle starts again at day 1; a missed day is not lost, the next claim is
// simply the next day. The last claim is kept in the settings store so it survives restarts.
class RewardCalendar : public Behaviour {
public:
    struct Reward {
        std::string unit;      // text shown for a reward that pays no coins
        int amount = 0;
        std::string picture;   // name of the reward's picture

        bool operator==(const Reward&) const = default;
    };

    static constexpr const char* kLastClaimedDayKey = "RewardCalendar.lastClaimedDay";
    static constexpr const char* kLastClaimDateKey = "RewardCalendar.lastClaimDate";   // "YYYY-MM-DD"
    static constexpr int kSecondsPerDay = 24 * 60 * 60;

    // Set by the scene.
    std::vector<Reward> rewards;
    bool openAlways = false;   // asks the panel to open even when nothing can be claimed
    // The local date-time source; tests put their own in before the object wakes.
    std::function<LocalDateTime()> clock = SystemLocalNow;

    // (error, message): sent once, on the frame after the calendar wakes.
    Event<bool, std::string> onInitialize;
    Event<int> onClaimPrize;   // the day claimed

    static LocalDateTime SystemLocalNow();
    // "HH:MM:SS"; negative counts as 0, hours are not wrapped.
    static std::string FormatTimeLeft(int seconds);

    int claimableDay() const { return claimableDay_; }   // 0: nothing to claim now
    int lastClaimedDay() const { return lastClaimedDay_; }
    int timeLeftSeconds() const { return timeLeftSeconds_; }   // 0 while a day is claimable
    std::string timeLeftText() const { return FormatTimeLeft(timeLeftSeconds_); }
    bool initialized() const { return initSent_; }

    // Reads the stored claim again and works out the claimable day from the clock.
    void UpdateClaimableDay();
    // Reads the clock: the time left, and a day that became claimable at midnight.
    void TickTime();
    // Claims the claimable day: stores it and sends onClaimPrize. False (and a log line) when
    // nothing can be claimed.
    bool Claim();

    void Awake() override;
    void Update() override;

private:
    void LoadStored();
    void Recompute(const LocalDateTime& now);

    int lastClaimedDay_ = 0;
    std::optional<long> lastClaimDays_;   // days since the epoch of the stored claim date
    bool claimDateUnknown_ = false;       // a claim is stored but its date could not be read
    int claimableDay_ = 0;
    int timeLeftSeconds_ = 0;
    int awakeFrame_ = -1;
    bool initSent_ = false;
};

} // namespace engine
