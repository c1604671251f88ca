#include "game/core/SaveData.h"

#include "game/core/GameManager.h"
#include "game/core/SaveJsonReader.h"

#include <array>
#include <charconv>
#include <cmath>

namespace game {

namespace {

const char* const kMembers[] = {
    "LevelsUnlocked", "EventsUnlocked", "SelectedAvatar", "MasterVolume", "ControlMode",
    "EnvironmentMode", "GraphicLevel", "ProfileName", "ProfileCreated", "isSound", "isMusic",
    "isVibration", "isRightControls", "Coins", "Players", "hashOfSaveData", "LevelStatus",
};

// A float goes into the text in its shortest decimal form (0.7, not 0.699999988...), so the text
// reads as the value the player set; 1.0 stays 1.0.
double TextFloat(float value) {
    if (!std::isfinite(value)) return 0.0;
    std::array<char, 32> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    if (ec != std::errc()) return value;
    double out = value;
    std::from_chars(buf.data(), end, out);
    return out;
}

int InRange(int value, int lo, int hi, int fallback) { return value >= lo && value <= hi ? value : fallback; }

} // namespace

SaveData& SaveData::Instance() {
    static SaveData instance;
    return instance;
}

void SaveData::ResetForTests() { Instance() = SaveData{}; }

SaveData::SaveData() {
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

nlohmann::ordered_json SaveData::ToJson() const {
    nlohmann::ordered_json j;
    j["LevelsUnlocked"] = LevelsUnlocked;
    j["EventsUnlocked"] = EventsUnlocked;
    j["SelectedAvatar"] = SelectedAvatar;
    j["MasterVolume"] = TextFloat(MasterVolume);
    j["ControlMode"] = ControlMode;
    j["EnvironmentMode"] = EnvironmentMode;
    j["GraphicLevel"] = GraphicLevel;
    j["ProfileName"] = ProfileName;
    j["ProfileCreated"] = ProfileCreated;
    j["isSound"] = isSound;
    j["isMusic"] = isMusic;
    j["isVibration"] = isVibration;
    j["isRightControls"] = isRightControls;
    j["Coins"] = Coins;
    auto& players = j["Players"] = nlohmann::ordered_json::array();
    for (const auto& p : Players) players.push_back(p.ToJson());
    j["hashOfSaveData"] = hashOfSaveData;
    auto& status = j["LevelStatus"] = nlohmann::ordered_json::array();
    for (const auto& s : LevelStatus) status.push_back(s.ToJson());
    return j;
}

std::vector<std::string> SaveData::Overwrite(const nlohmann::ordered_json& object) {
    std::vector<std::string> problems;
    if (!object.is_object()) {
        problems.push_back(std::string("expected a JSON object, found ") + object.type_name());
        return problems;
    }
    SaveJsonReader r(problems);
    r.Int(object, "LevelsUnlocked", LevelsUnlocked);
    r.Int(object, "EventsUnlocked", EventsUnlocked);
    r.Int(object, "SelectedAvatar", SelectedAvatar);
    r.Float(object, "MasterVolume", MasterVolume);
    r.Int(object, "ControlMode", ControlMode);
    r.Int(object, "EnvironmentMode", EnvironmentMode);
    r.Int(object, "GraphicLevel", GraphicLevel);
    r.String(object, "ProfileName", ProfileName);
    r.Bool(object, "ProfileCreated", ProfileCreated);
    r.Bool(object, "isSound", isSound);
    r.Bool(object, "isMusic", isMusic);
    r.Bool(object, "isVibration", isVibration);
    r.Bool(object, "isRightControls", isRightControls);
    r.Int(object, "Coins", Coins);
    if (const auto* list = r.Array(object, "Players")) {
        std::vector<PlayerProps> players(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            const auto& e = (*list)[i];
            if (!r.ElementIsObject(e, "Players", i)) continue;
            auto er = r.Element("Players", i);
            players[i].ReadFrom(e, er);
        }
        Players = std::move(players);
    }
    r.String(object, "hashOfSaveData", hashOfSaveData);
    if (const auto* list = r.Array(object, "LevelStatus")) {
        std::vector<Status> status(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            const auto& e = (*list)[i];
            if (!r.ElementIsObject(e, "LevelStatus", i)) continue;
            auto er = r.Element("LevelStatus", i);
            status[i].ReadFrom(e, er);
        }
        LevelStatus = std::move(status);
    }
    return problems;
}

bool SaveData::HasKnownMember(const nlohmann::ordered_json& object) {
    if (!object.is_object()) return false;
    for (const char* name : kMembers)
        if (object.contains(name)) return true;
    return false;
}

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
int SaveData::SafeSelectedAvatar(int avatarCount) const { return InRange(SelectedAvatar, 0, avatarCount - 1, 0); }

} // namespace game
