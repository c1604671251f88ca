/*
 * Covers remote configuration in two layers: the parser, which turns a JSON text into typed values
 * or a refusal, and the service, which fetches a document from a text, a file or an address. Every
 * fetch ends in one event on a later frame, and the fixture collects these events in `results`.
 * Values are replaced after a success alone, so the tests load a known Level first and look for it
 * again after each failure. Most refused documents carry another Level or none, which makes a
 * wrongly applied one visible.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/services/net/Net.h"
#include "engine/services/remoteconfig/RemoteConfig.h"
#include "support/HostileJson.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace engine;
using testing_support::LoopbackServer;
using testing_support::PumpUntil;

namespace {

// The innermost object is already level one, so the loop adds depth - 1 more. Nested(2) gives
// {"a": {"a": 1}}.
std::string Nested(int depth) {
    std::string text = "{\"a\": 1}";
    for (int i = 1; i < depth; ++i) text = "{\"a\": " + text + "}";
    return text;
}

// Each name is different, so no member is lost as a duplicate. Members(2) gives {"k0": 1,"k1": 1}.
std::string Members(std::size_t count) {
    std::string text = "{";
    // The comma goes before every member but the first. The std::string in the middle makes the
    // plus signs join text, which two bare literals could not do.
    for (std::size_t i = 0; i < count; ++i) text += (i ? "," : "") + std::string("\"k") + std::to_string(i) + "\": 1";
    return text + "}";
}

TEST(RemoteConfigValues, ReadsNumbersAndTruthValuesByTypeAndRefusesTheRest) {
    auto parsed = RemoteConfigValues::Parse(R"({"i": 3, "whole": 5.0, "f": 2.5, "t": true, "zero": 0, "one": 1,
        "two": 2, "big": 4000000000, "neg": -7})");
    ASSERT_TRUE(parsed.values) << parsed.error;
    const RemoteConfigValues& v = *parsed.values;
    // Notes come from parsing. The mismatched reads below are answered with an empty optional.
    EXPECT_TRUE(parsed.notes.empty());
    EXPECT_EQ(v.Int("i"), 3);
    // A number written with a fraction part of zero still counts as whole, while 2.5 is refused
    // and not rounded.
    EXPECT_EQ(v.Int("whole"), 5);
    EXPECT_EQ(v.Int("neg"), -7);
    EXPECT_EQ(v.Int("f"), std::nullopt);
    // 4000000000 is beyond 2147483647, the largest 32-bit int, so it gives no value instead of a
    // wrapped one.
    EXPECT_EQ(v.Int("big"), std::nullopt);
    // True is not taken for 1. The other way round does work: 0 and 1 read as truth values, 2 and
    // 2.5 do not.
    EXPECT_EQ(v.Int("t"), std::nullopt);
    EXPECT_EQ(v.Float("f"), 2.5f);
    EXPECT_EQ(v.Float("i"), 3.0f);
    EXPECT_EQ(v.Float("t"), std::nullopt);
    EXPECT_EQ(v.Bool("t"), true);
    EXPECT_EQ(v.Bool("zero"), false);
    EXPECT_EQ(v.Bool("one"), true);
    EXPECT_EQ(v.Bool("two"), std::nullopt);
    EXPECT_EQ(v.Bool("f"), std::nullopt);
    EXPECT_EQ(v.Bool("T"), std::nullopt);   // keys are case-sensitive
    // The fallback is used when the key is absent.
    EXPECT_EQ(v.GetInt("missing", 9), 9);
}

TEST(RemoteConfigValues, MembersOfOtherTypesAreLeftOutWithANote) {
    auto parsed = RemoteConfigValues::Parse(R"({"s": "yes", "list": [1, 2], "obj": {"x": 1}, "n": null,
        "d": 1, "d": 2, "ok": true})");
    ASSERT_TRUE(parsed.values) << parsed.error;
    // Four of the members are left out and the two entries for "d" make one, which leaves "d" and
    // "ok".
    EXPECT_EQ(parsed.values->size(), 2u);
    EXPECT_EQ(parsed.values->Int("d"), 2);
    EXPECT_EQ(parsed.values->Bool("ok"), true);
    EXPECT_FALSE(parsed.values->Has("s"));
    EXPECT_FALSE(parsed.values->Has("list"));
    // Notes follow the order of the document. The doubled key has a note although its value is
    // kept.
    const std::vector<std::string> want = {
        "\"s\" is a text, not a number or true/false; left out",
        "\"list\" is a list, not a number or true/false; left out",
        "\"obj\" is an object, not a number or true/false; left out",
        "\"n\" is null, not a number or true/false; left out",
        "\"d\" is given twice; the last one counts",
    };
    EXPECT_EQ(parsed.notes, want);
}

TEST(RemoteConfigValues, DocumentsPastTheBoundsOrNotAnObjectAreRefusedWithTheReason) {
    struct Case {
        std::string text;
        std::string reason;   // what the refusal starts with
    };
    // Valid JSON padded with spaces: 7 characters, 262144 spaces and the closing brace make 262152
    // bytes, 8 over the limit, so size is the one thing wrong with it.
    const std::string large = "{\"a\": 1" + std::string(RemoteConfigValues::kMaxDocumentBytes, ' ') + "}";
    // The deep arrays are no object either, yet the reason given is their depth, so that check
    // comes first. A second document after the first one is refused as well.
    const Case cases[] = {
        {"", "not valid JSON: "},
        {"{\"BannerShow\": tru}", "not valid JSON: parse error at line 1, column 19: syntax error"},
        {"{\"a\": 1} {}", "not valid JSON: "},
        {"[1, 2]", "the document is not a JSON object"},
        {"true", "the document is not a JSON object"},
        {"\"text\"", "the document is not a JSON object"},
        {Nested(RemoteConfigValues::kMaxDepth + 1), "nested deeper than 16 levels"},
        {testing_support::DeepArrays(60000), "nested deeper than 16 levels"},
        {Members(RemoteConfigValues::kMaxMembers + 1), "more than 1000 members"},
        {large, "the document is " + std::to_string(large.size()) + " bytes, more than 262144"},
    };
    for (const Case& c : cases) {
        auto parsed = RemoteConfigValues::Parse(c.text);
        EXPECT_FALSE(parsed.values) << c.reason;
        // Only the start is compared, because what follows "not valid JSON: " is mostly the
        // parser's own wording.
        EXPECT_EQ(parsed.error.substr(0, c.reason.size()), c.reason) << parsed.error;
    }
    // Right at the bounds a document is still taken.
    EXPECT_TRUE(RemoteConfigValues::Parse(Nested(RemoteConfigValues::kMaxDepth)).values);
    // Together with the cases above this pins both limits: 16 levels pass and 17 fail, 1000
    // members pass and 1001 fail.
    EXPECT_EQ(RemoteConfigValues::Parse(Members(RemoteConfigValues::kMaxMembers)).values->size(), 1000u);
}

class RemoteConfigServiceTest : public ::testing::Test {
protected:
    // The listener is added once `runner` exists, because a new engine starts without listeners
    // and would drop one added earlier.
    void SetUp() override {
        RemoteConfigService::fetchCompleted().AddListener([this](const RemoteConfigFetchResult& r) { results.push_back(r); });
    }
    // One fetch, pumped until its event has come.
    RemoteConfigFetchResult Fetch(const RemoteConfigSource& source) {
        // Taken before the fetch, so the wait ends with this fetch's own event; the second check
        // demands that there was exactly one.
        const std::size_t before = results.size();
        // The limit of 0.3 seconds is the 300 ms named in the reason for the held address.
        RemoteConfigService::FetchConfigs(source, 0.3);
        EXPECT_TRUE(PumpUntil(runner, [&] { return results.size() > before; })) << source.name;
        EXPECT_EQ(results.size(), before + 1) << source.name;
        // Guards back(), which must not be called on an empty vector, in case no event ever came.
        return results.empty() ? RemoteConfigFetchResult{} : results.back();
    }
    std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
        std::filesystem::path file = runner.dataDir() / name;
        // Binary mode writes the bytes unchanged. The temporary stream closes at the end of this
        // statement, so the file is complete before its path is returned.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // No test document uses -1, so that result means Level is missing.
    static int Level() { return RemoteConfigService::appConfig().GetInt("Level", -1); }

    HeadlessRunner runner;
    testing_support::LogCapture log;
    std::vector<RemoteConfigFetchResult> results;
};

TEST_F(RemoteConfigServiceTest, ABundledTextIsDeliveredOnALaterFrame) {
    RemoteConfigService::FetchConfigs(RemoteConfigSource::FromText(R"({"Level": 4})", "built-in test"));
    // Even a text already in memory takes the delayed path: neither event nor value shows before a
    // frame.
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(RemoteConfigService::appConfig().Has("Level"));
    runner.RunFrames(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].success);
    EXPECT_EQ(results[0].source, "built-in test");
    // On success the reason holds the number of values read.
    EXPECT_EQ(results[0].reason, "1 values");
    EXPECT_EQ(Level(), 4);
}

TEST_F(RemoteConfigServiceTest, FilesAreReadBoundedAndAFailedFetchKeepsTheLastGoodValues) {
    // Sets the Level of 2 that each failing case below has to leave in place.
    EXPECT_TRUE(Fetch(RemoteConfigSource::FromFile(WriteFile("good.json", R"({"Level": 2})"))).success);
    EXPECT_EQ(Level(), 2);

    struct Case {
        RemoteConfigSource source;
        std::string reason;
    };
    const std::filesystem::path missing = runner.dataDir() / "missing.json";
    // The broken file names Level 3 before it breaks off, so a partly applied document would show.
    // The big one has 307200 bytes, over the limit of 262144, and its reason names just the limit.
    const Case cases[] = {
        {RemoteConfigSource::FromFile(missing), "there is no file " + missing.string()},
        {RemoteConfigSource::FromFile(runner.dataDir()), runner.dataDir().string() + " is not a file"},
        {RemoteConfigSource::FromFile(WriteFile("big.json", std::string(300 * 1024, ' '))),
         "the document is more than 262144 bytes"},
        {RemoteConfigSource::FromFile(WriteFile("bad.json", "{\"Level\": 3,")), "not valid JSON: "},
        {RemoteConfigSource::FromText("", "built-in empty"), "the document is empty"},
    };
    for (const Case& c : cases) {
        RemoteConfigFetchResult r = Fetch(c.source);
        EXPECT_FALSE(r.success) << c.source.name;
        EXPECT_EQ(r.reason.substr(0, c.reason.size()), c.reason) << r.reason;
        EXPECT_EQ(Level(), 2) << c.source.name;
    }
    // A failed fetch is logged with its source as well as reported through the event.
    EXPECT_TRUE(log.HasContaining("Remote configuration not fetched from " + missing.string()));
}

TEST_F(RemoteConfigServiceTest, AddressesAreFetchedOverHttpAndEveryFailureKeepsTheValues) {
    LoopbackServer server;
    server.Serve("/good", 200, R"({"Level": 7, "Gameplay": false})");
    // Holds a valid document with Level 0, so applying the body of an error answer would be
    // noticed.
    server.Serve("/error", 500, R"({"Level": 0})");
    server.Serve("/malformed", 200, R"({"Level": )");
    // The document is 12 bytes and the padding alone is as long as the limit, so it is too long by
    // 12. Without the limit it would parse and set Level to 0.
    server.Serve("/big", 200, "{\"Level\": 0}" + std::string(RemoteConfigValues::kMaxDocumentBytes, ' '));
    server.Redirect("/elsewhere", "file:///etc/passwd");

    RemoteConfigFetchResult good = Fetch(RemoteConfigSource::FromUrl(server.Url("/good")));
    EXPECT_TRUE(good.success) << good.reason;
    EXPECT_EQ(good.source, server.Url("/good"));
    EXPECT_EQ(Level(), 7);
    EXPECT_EQ(RemoteConfigService::appConfig().Bool("Gameplay"), false);

    // Paths paired with the start of the expected reason; the first, second, fourth and fifth
    // arise while fetching, the third in the parser.
    const std::pair<const char*, const char*> failures[] = {
        {"/held", "no answer within 300 ms"},
        {"/error", "the server answered HTTP 500"},
        {"/malformed", "not valid JSON: "},
        {"/big", "the answer is longer than 262144 bytes"},
        {"/elsewhere", "redirected to an address that is not http or https"},
    };
    for (const auto& [path, reason] : failures) {
        RemoteConfigFetchResult r = Fetch(RemoteConfigSource::FromUrl(server.Url(path)));
        EXPECT_FALSE(r.success) << path;
        EXPECT_EQ(r.reason.substr(0, std::string(reason).size()), reason) << path << ": " << r.reason;
        // Checked after each failure, so a message names the path that changed the value.
        EXPECT_EQ(Level(), 7) << path;
    }
}

TEST_F(RemoteConfigServiceTest, OfflineAnAddressFailsWithoutTryingButLoopbackStillAnswers) {
    LoopbackServer server;
    server.Serve("/good", 200, R"({"Level": 1})");
    Net::SetOffline(true);
    // The address lies in a range reserved for documentation, where no server answers. The reason
    // speaks of the network and not of a timeout, so no attempt was made.
    RemoteConfigFetchResult r = Fetch(RemoteConfigSource::FromUrl("http://192.0.2.1/config.json"));
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.reason, "the network is unreachable");
    // Loopback traffic does not leave the machine, so being offline does not stop it.
    EXPECT_TRUE(Fetch(RemoteConfigSource::FromUrl(server.Url("/good"))).success);
    EXPECT_EQ(Level(), 1);
}

TEST(RemoteConfigSourceTest, ALocationIsAnAddressByItsSchemeAndItsProblemIsNamed) {
    // The scheme decides the kind, in capitals or not. An ftp location is refused as an address,
    // not looked up as a file, and a text without a scheme is a path.
    EXPECT_EQ(RemoteConfigSource::FromLocation("https://example.com/c.json").kind, RemoteConfigSource::Kind::Url);
    EXPECT_EQ(RemoteConfigSource::FromLocation("HTTP://example.com/c.json").Problem(), "");
    EXPECT_EQ(RemoteConfigSource::FromLocation("ftp://example.com/c.json").Problem(),
              "only http and https addresses are opened");
    EXPECT_EQ(RemoteConfigSource::FromLocation("configs/c.json").kind, RemoteConfigSource::Kind::File);
    // For a file, Problem looks on the disk, so its answer depends on what exists at that moment.
    EXPECT_EQ(RemoteConfigSource::FromLocation("/no/such/c.json").Problem(), "there is no file /no/such/c.json");
}

TEST(RemoteConfigSessions, ANewEngineStartsWithoutValuesOrListeners) {
    {
        HeadlessRunner first;
        // Does nothing when called; it is there to be counted, and must be gone in the next
        // engine.
        RemoteConfigService::fetchCompleted().AddListener([](const RemoteConfigFetchResult&) {});
        RemoteConfigService::FetchConfigs(RemoteConfigSource::FromText(R"({"Level": 4})", "built-in"));
        first.RunFrames(1);
        // Proves that there was a value to forget; without it the empty configuration below would
        // show nothing.
        EXPECT_TRUE(RemoteConfigService::appConfig().Has("Level"));
    }
    HeadlessRunner second;
    EXPECT_EQ(RemoteConfigService::appConfig().size(), 0u);
    EXPECT_EQ(RemoteConfigService::fetchCompleted().listenerCount(), 0u);
}

} // namespace
