/*
 * Turns the last stored claim and the local date into the reward day that is open now, or none,
 * plus the countdown to midnight. Dates are compared as whole day counts, so the hour of a claim
 * plays no part. Awake loads the stored claim through UpdateClaimableDay, Update recomputes from
 * the clock, and Claim writes to Prefs before it tells listeners. Recompute makes the decision
 * from the fields that LoadStored and Claim leave behind.
 */
#include "engine/services/rewards/RewardCalendar.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {

std::optional<long> DaysOf(int year, int month, int day) {
    using namespace std::chrono;
    year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                       std::chrono::day(static_cast<unsigned>(day))};
    // ok() rejects dates such as 30 February. The ints are range-checked as well, because chrono's
    // month and day need not keep a number that is far out of range.
    if (month < 1 || month > 12 || day < 1 || day > 31 || !ymd.ok()) return std::nullopt;
    return static_cast<long>(sys_days(ymd).time_since_epoch().count());
}

std::optional<long> DaysOf(const LocalDateTime& t) { return DaysOf(t.year, t.month, t.day); }

// Strict "YYYY-MM-DD": anything else is refused rather than guessed at.
std::optional<long> ParseDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // Only digits get this far, so stoi cannot throw. A well-formed but impossible date such as
    // 2023-02-29 is still refused by DaysOf.
    int y = std::stoi(text.substr(0, 4));
    int m = std::stoi(text.substr(5, 2));
    int d = std::stoi(text.substr(8, 2));
    return DaysOf(y, m, d);
}

std::string FormatDate(const LocalDateTime& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year % 10000, t.month % 100, t.day % 100);
    return buf;
}

} // namespace

LocalDateTime RewardCalendar::SystemLocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour, local.tm_min, local.tm_sec};
}

std::string RewardCalendar::FormatTimeLeft(int seconds) {
    if (seconds < 0) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

void RewardCalendar::Awake() {
    awakeFrame_ = Time::frameCount;
    UpdateClaimableDay();
}

void RewardCalendar::Update() {
    // Sent a frame late so that listeners enabled in the same wake step hear it.
    if (!initSent_ && Time::frameCount > awakeFrame_) {
        // Set before the event goes out, so listeners already see initialized() as true.
        initSent_ = true;
        if (rewards.empty())
            onInitialize.Invoke(true, "RewardCalendar has no rewards");
        else
            onInitialize.Invoke(false, "");
    }
    TickTime();
}

void RewardCalendar::LoadStored() {
    const int count = static_cast<int>(rewards.size());
    lastClaimedDay_ = Prefs::GetInt(kLastClaimedDayKey, 0);
    if (lastClaimedDay_ < 0 || lastClaimedDay_ > count) {
        // A shorter reward list than the one claimed against: start the cycle again.
        Log::Warning("RewardCalendar: stored last claimed day " + std::to_string(lastClaimedDay_) +
                     " is outside 1.." + std::to_string(count) + "; starting again at day 1");
        // Only the copy in memory is reset; with 0 here Recompute opens day 1 at once, whatever
        // date is stored.
        lastClaimedDay_ = 0;
    }
    lastClaimDays_.reset();
    claimDateUnknown_ = false;
    if (lastClaimedDay_ == 0) return;

    const std::string text = Prefs::GetString(kLastClaimDateKey, "");
    lastClaimDays_ = ParseDate(text);
    if (!lastClaimDays_) {
        // The player is not locked out by a record we cannot read: the next day is open now.
        Log::Warning("RewardCalendar: stored claim date \"" + text.substr(0, 40) +
                     "\" is not a YYYY-MM-DD date; the next day can be claimed now");
        claimDateUnknown_ = true;
    }
}

void RewardCalendar::UpdateClaimableDay() {
    LoadStored();
    const LocalDateTime now = clock();
    const std::optional<long> today = DaysOf(now);
    if (today && lastClaimDays_ && *lastClaimDays_ > *today) {
        // The clock went back past the last claim. Counting from the later date would hold the
        // reward back for as long as the clock is wrong; counting from today holds it one day.
        Log::Warning("RewardCalendar: stored claim date " + Prefs::GetString(kLastClaimDateKey) +
                     " is after today " + FormatDate(now) + "; counting it as today");
        lastClaimDays_ = today;
        // Stored too, so a restart counts from the same day. With a claim dated 10 June and a
        // clock at 5 June, the next day opens on 6 June, not 11 June.
        Prefs::SetString(kLastClaimDateKey, FormatDate(now));
    }
    Recompute(now);
}

void RewardCalendar::TickTime() { Recompute(clock()); }

void RewardCalendar::Recompute(const LocalDateTime& now) {
    const int count = static_cast<int>(rewards.size());
    // With 7 rewards, 3 leads to 4 and 7 wraps to 1.
    const int next = lastClaimedDay_ >= count ? 1 : lastClaimedDay_ + 1;
    const std::optional<long> today = DaysOf(now);
    // The order of the cases matters: the last one dereferences lastClaimDays_, which is set once
    // a day has been claimed and its date is known.
    bool open = false;
    if (count == 0)
        open = false;
    else if (lastClaimedDay_ == 0 || claimDateUnknown_)
        open = true;
    else if (!today)
        open = false;   // a clock that gives no real date opens nothing
    else
        open = *today > *lastClaimDays_;
    claimableDay_ = open ? next : 0;

    if (open || count == 0) {
        timeLeftSeconds_ = 0;
    } else {
        const int secondOfDay = now.hour * 3600 + now.minute * 60 + now.second;
        // At 23:59:30 this leaves 86400 - 86370 = 30. The clamp keeps the result within 1 to
        // 86400, even on a leap second.
        timeLeftSeconds_ = kSecondsPerDay - std::min(std::max(secondOfDay, 0), kSecondsPerDay - 1);
    }
}

bool RewardCalendar::Claim() {
    TickTime();
    if (claimableDay_ == 0) {
        Log::Warning("RewardCalendar: nothing to claim now; next claim in " + timeLeftText());
        return false;
    }
    const LocalDateTime now = clock();
    // Recompute opens a first claim, or one after an unreadable date, without needing a valid
    // today, so the date is checked here before it is stored.
    if (!DaysOf(now)) {
        Log::Error("RewardCalendar: the clock gave no valid date; claim refused");
        return false;
    }
    const int day = claimableDay_;
    Prefs::SetInt(kLastClaimedDayKey, day);
    Prefs::SetString(kLastClaimDateKey, FormatDate(now));
    lastClaimedDay_ = day;
    lastClaimDays_ = DaysOf(now);
    claimDateUnknown_ = false;
    // Closes the calendar for this date before listeners run, so a second Claim() made from
    // onClaimPrize is refused.
    Recompute(now);
    onClaimPrize.Invoke(day);
    return true;
}

} // namespace engine
