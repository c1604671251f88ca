/*
 * Turns the player's progress into JSON and back by way of one table, kFields, which ToJson and
 * Overwrite both walk, so a member added there is written as well as read. Values are brought into
 * range at two points: clamped members while they are read, saved indices only when a screen asks
 * for them through the Safe functions. The default constructor and PadLevelStatus both size the
 * lock list from GameManager.
 */
#include "game/core/SaveData.h"

#include "engine/core/EngineState.h"
#include "game/core/GameManager.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

// The saved members, in the saved order: the text is written and read by walking this table.
// Bounds clamp what a hand edit or an import can put out of range; a list's bound caps how many
// entries are read at all.
using SaveField = engine::JsonField<SaveData, PlayerProps, Status>;
constexpr double kNoLimit = std::numeric_limits<double>::max();
constexpr SaveField Clamped(const char* name, SaveField::Member member, double lo, double hi) {
    return {name, member, lo, hi, true, engine::JsonOutOfRange::Clamp};
}
const SaveField kFields[] = {
    Clamped("LevelsUnlocked", &SaveData::LevelsUnlocked, 1, kNoLimit),
    Clamped("EventsUnlocked", &SaveData::EventsUnlocked, 0, kNoLimit),
    {"SelectedAvatar", &SaveData::SelectedAvatar},
    Clamped("MasterVolume", &SaveData::MasterVolume, 0, 1),
    {"ControlMode", &SaveData::ControlMode},
    {"EnvironmentMode", &SaveData::EnvironmentMode},
    {"GraphicLevel", &SaveData::GraphicLevel},
    {"ProfileName", &SaveData::ProfileName},
    {"ProfileCreated", &SaveData::ProfileCreated},
    {"isSound", &SaveData::isSound},
    {"isMusic", &SaveData::isMusic},
    {"isVibration", &SaveData::isVibration},
    {"isRightControls", &SaveData::isRightControls},
    Clamped("Coins", &SaveData::Coins, 0, kNoLimit),
    {"Players", &SaveData::Players, 0, SaveData::kMaxPlayers},
    {"hashOfSaveData", &SaveData::hashOfSaveData},
    {"LevelStatus", &SaveData::LevelStatus, 0, SaveData::kMaxLevelStatus},
};

// Both bounds are inclusive. Unlike a clamp, a value outside them becomes the fallback, not the
// nearest bound.
int InRange(int value, int lo, int hi, int fallback) { return value >= lo && value <= hi ? value : fallback; }

} // namespace

namespace {
// The record in memory is the running engine's; each engine loads it afresh from the store.
engine::EngineState<SaveData> g_record;
} // namespace

SaveData& SaveData::Instance() { return *g_record; }

SaveData::SaveData() {
    // A negative count cast to size_t would ask for a huge list, so it counts as 0. The 4 modes
    // give four locked entries.
    int count = GameManager::Instance().totalModes;
    LevelStatus.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
}

SaveData::SaveData(int ControlMode_, int EnvironmentMode_, float MasterVolume_, int GraphicLevel_,
                   int LevelsUnlocked_, int EventsUnlocked_, int Coins_, bool isSound_, bool isMusic_,
                   bool isVibration_, bool isRightControls_, std::vector<PlayerProps> Players_,
                   std::vector<Status> LevelStatus_)
    : LevelsUnlocked(LevelsUnlocked_), EventsUnlocked(EventsUnlocked_), MasterVolume(MasterVolume_),
      ControlMode(ControlMode_), EnvironmentMode(EnvironmentMode_), GraphicLevel(GraphicLevel_),
      isSound(isSound_), isMusic(isMusic_), isVibration(isVibration_), isRightControls(isRightControls_),
      Coins(Coins_), Players(std::move(Players_)), LevelStatus(std::move(LevelStatus_)) {}

engine::Json SaveData::ToJson() const { return engine::WriteFields(*this, kFields); }

// Text that is not an object returns before a field is touched, and `clamped` is then left as the
// caller passed it.
std::vector<std::string> SaveData::Overwrite(const engine::Json& object, std::vector<std::string>* clamped) {
    if (!object.is_object()) return {std::string("expected a JSON object, found ") + object.type_name()};
    engine::JsonReader reader(engine::JsonPolicy::MemberByMember, "saved progress");
    engine::ReadFields(reader, object, *this, kFields);
    if (clamped) *clamped = reader.Clamped();
    return reader.Faults();
}

// Adding 1000 to 2147483000 gives 2147484000, which is cut to 2147483647. The bound on amount,
// 4294967295 either way, is the whole width of int, so cutting it there never changes the result.
int SaveData::SaturatingAdd(int value, long long amount) {
    constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // amount is clamped first so the sum itself cannot overflow long long.
    const long long sum = static_cast<long long>(value) + std::clamp(amount, lo - hi, hi - lo);
    return static_cast<int>(std::clamp(sum, lo, hi));
}

void SaveData::AddCoins(long long amount) { Coins = SaturatingAdd(Coins, amount); }

bool SaveData::HasKnownMember(const engine::Json& object) {
    if (!object.is_object()) return false;
    for (const SaveField& field : kFields)
        if (object.contains(field.name)) return true;
    return false;
}

// Only lengthens the list: surplus entries stay, and the locks already there keep their index and
// value.
int SaveData::PadLevelStatus() {
    int want = GameManager::Instance().totalModes;
    int have = static_cast<int>(LevelStatus.size());
    if (have >= want) return 0;
    LevelStatus.resize(static_cast<std::size_t>(want));
    return want - have;
}

int SaveData::SafeEnvironmentMode() const { return InRange(EnvironmentMode, 0, 3, 0); }
int SaveData::SafeControlMode() const { return InRange(ControlMode, 0, 2, 2); }
int SaveData::SafeGraphicLevel() const { return InRange(GraphicLevel, 0, 2, 0); }
// With no avatars the upper bound is -1, so no value fits and the result is 0; check the count
// before using it as an index.
int SaveData::SafeSelectedAvatar(int avatarCount) const { return InRange(SelectedAvatar, 0, avatarCount - 1, 0); }

} // namespace game
