#include "engine/core/Log.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/Json.h"
#include "game/core/Zarn_SaveLoad.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using engine::JsonLimits;
constexpr std::size_t kSizeCap = game::Zarn_SaveLoad::kMaxRecordBytes;

// `head`, then `piece` as often as fits below the size cap, comma-separated, then `tail`.
std::string UpToTheSizeCap(const std::string& head, const std::string& piece, const std::string& tail) {
    std::string doc = head + piece;
    doc.reserve(kSizeCap);
    while (doc.size() + 1 + piece.size() + tail.size() <= kSizeCap) doc += "," + piece;
    return doc + tail;
}

// The largest text a progress record may be, made of objects as wide as the parser takes: what
// used to cost a search through every earlier member for each one.
const std::string& KeyHeavyDocument() {
    static const std::string text = [] {
        std::string block = "{";
        for (std::size_t i = 0; i < JsonLimits::kMaxMembers; ++i)
            block += (i ? ",\"aLongerMemberName" : "\"aLongerMemberName") + std::to_string(i) +
                     "\":" + std::to_string(i);
        return UpToTheSizeCap("{\"Coins\": 1, \"blocks\": [", block + "}", "]}");
    }();
    return text;
}

// The same size in objects nested as deep as the parser takes, each chain followed by the next.
const std::string& DeepDocument() {
    static const std::string text = [] {
        const std::size_t levels = JsonLimits::kMaxDepth - 2; // inside the record and its list
        std::string chain;
        for (std::size_t i = 0; i < levels; ++i) chain += "{\"nestedMember" + std::to_string(i) + "\": ";
        return UpToTheSizeCap("{\"Coins\": 1, \"chains\": [", chain + "1" + std::string(levels, '}'), "]}");
    }();
    return text;
}

// The cheapest text per node of the tree: bare nesting, refused once it has more values than
// the parser takes.
const std::string& BracketDocument() {
    static const std::string text = [] {
        const std::size_t levels = JsonLimits::kMaxDepth - 1;
        return UpToTheSizeCap("[", std::string(levels, '[') + std::string(levels, ']'), "]");
    }();
    return text;
}

void ParseBench(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto parsed = engine::JsonParse(text);
        if (!parsed) state.SkipWithError("the document did not parse");
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_JsonParseKeyHeavyAtTheSizeCap(benchmark::State& state) { ParseBench(state, KeyHeavyDocument()); }
BENCHMARK(BM_JsonParseKeyHeavyAtTheSizeCap)->Unit(benchmark::kMillisecond);

void BM_JsonParseDeepAtTheSizeCap(benchmark::State& state) { ParseBench(state, DeepDocument()); }
BENCHMARK(BM_JsonParseDeepAtTheSizeCap)->Unit(benchmark::kMillisecond);

void BM_JsonRefuseBareNestingAtTheSizeCap(benchmark::State& state) {
    const std::string& text = BracketDocument();
    for (auto _ : state) {
        auto parsed = engine::JsonParse(text);
        if (parsed) state.SkipWithError("the document was taken");
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_JsonRefuseBareNestingAtTheSizeCap)->Unit(benchmark::kMillisecond);

// What `busrun save import` does with such a file before it replaces anything.
void BM_CheckRecordKeyHeavyAtTheSizeCap(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::HeadlessRunner runner;
    const std::string& text = KeyHeavyDocument();
    for (auto _ : state) {
        engine::Json record;
        if (!game::Zarn_SaveLoad::CheckRecord(text, nullptr, &record).empty()) state.SkipWithError("refused");
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_CheckRecordKeyHeavyAtTheSizeCap)->Unit(benchmark::kMillisecond);

} // namespace
