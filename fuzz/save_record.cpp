// Saved progress as the import and the load read it: what an import accepts a load reads in full,
// and whatever a load keeps is saved as a text that reads back as the same text.
#include "FuzzCheck.h"

#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"

#include <string>
#include <vector>

namespace {

using game::SaveData;
using game::Zarn_SaveLoad;
using Read = Zarn_SaveLoad::ReadResult;

// The text a save writes for the record in memory, digest included.
std::string SavedText() {
    SaveData& data = SaveData::Instance();
    data.hashOfSaveData = Zarn_SaveLoad::HashGenerator(Zarn_SaveLoad::SaveObjectJSON());
    return engine::JsonDump(data.ToJson());
}

Read Load(std::string_view text) {
    SaveData::Instance() = SaveData{};
    return Zarn_SaveLoad::OverwriteFromText(text, "fuzz input");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    std::vector<std::string> clamped;
    const std::string refusal = Zarn_SaveLoad::CheckRecord(text, &clamped);
    const Read read = Load(text);

    if (refusal.empty()) FUZZ_CHECK(read == (clamped.empty() ? Read::Loaded : Read::Mended));
    if (read == Read::Loaded)
        FUZZ_CHECK(refusal.empty() || refusal == "is not saved progress: it has none of the progress members");
    if (read == Read::Rejected) {
        FUZZ_CHECK(!refusal.empty());
        return 0;
    }

    const std::string saved = SavedText();
    std::vector<std::string> savedClamped;
    FUZZ_CHECK(Zarn_SaveLoad::CheckRecord(saved, &savedClamped).empty());
    FUZZ_CHECK(savedClamped.empty());
    FUZZ_CHECK(Load(saved) == Read::Loaded);
    FUZZ_CHECK(SavedText() == saved);
    return 0;
}
