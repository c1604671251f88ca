/*
 * Guards the generated textures against unnoticed change. Each named texture is made, checked for
 * basic shape, and reduced to one hash that is compared with a recorded value. The names come from
 * the generator itself, so a new texture needs a recorded line before the tests pass.
 */
#include "engine/render/GeneratedTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

namespace {

using engine::GeneratedTextures;
using engine::TextureImage;

// FNV-1a over everything a texture is: its size, how it lies on a face, and its texels.
std::uint64_t Fingerprint(const TextureImage& img) {
    // Both constants and the order of the eat calls are part of the recorded values: changing any
    // of them changes the hashes although no picture changed.
    std::uint64_t h = 1469598103934665603ull;
    auto eat = [&h](const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    // Mapping and cutout are copied to types of known size first, since eat hashes raw bytes and
    // would otherwise depend on how the image type stores them.
    const int mapping = static_cast<int>(img.mapping);
    const std::uint8_t cutout = img.cutout ? 1 : 0;
    eat(&img.width, sizeof img.width);
    eat(&img.height, sizeof img.height);
    eat(&mapping, sizeof mapping);
    eat(&img.tile, sizeof img.tile);
    eat(&cutout, sizeof cutout);
    eat(img.rgba.data(), img.rgba.size());
    return h;
}

TEST(GeneratedTexturesTest, EveryNamedTextureIsMadeAndUnknownNamesAreRefused) {
    for (const std::string& name : GeneratedTextures::Names()) {
        TextureImage img;
        ASSERT_TRUE(GeneratedTextures::Generate(name, img)) << name;
        EXPECT_EQ(img.rgba.size(), static_cast<std::size_t>(img.width * img.height * 4)) << name;
        EXPECT_GT(img.tile, 0.0f) << name;
    }
    TextureImage dashes;
    ASSERT_TRUE(GeneratedTextures::Generate("lane_dashed", dashes));
    EXPECT_TRUE(dashes.cutout);
    // A 200 long segment must hold a whole number of tiles: a tile of 8 gives 25 and passes, a
    // tile of 12 gives 16.67 and would break a dash at the joint.
    EXPECT_EQ(200.0f / dashes.tile, std::floor(200.0f / dashes.tile)) << "dashes must join across road segments";
    // Names match exactly: a capital letter or a trailing space is refused, and the image stays
    // empty.
    for (const char* unknown : {"no_such_texture", "", "Asphalt", "asphalt "}) {
        TextureImage none;
        EXPECT_FALSE(GeneratedTextures::Generate(unknown, none)) << unknown;
        EXPECT_TRUE(none.rgba.empty());
    }
}

// Materials and saved looks depend on these pictures: any change to a texel, its mapping or
// its tile shows here. A deliberate change of a picture updates its line.
TEST(GeneratedTexturesTest, EveryTextureIsTheSamePictureAsBefore) {
    const std::map<std::string, std::uint64_t> expected{
        {"asphalt", 0x9073426501f73b44ull},
        {"asphalt_snowy", 0x0353dd08cc8a84c5ull},
        {"asphalt_dusty", 0x0935627049c3cc81ull},
        {"grass", 0x01409b5c88bc4ec9ull},
        {"snow", 0x138d49899552729aull},
        {"sand", 0xcfd19df0724347f4ull},
        {"pavement", 0x52351cf66b1b98cfull},
        {"lane_dashed", 0xd6b34164f5fffa66ull},
        {"windows", 0x4b34b297265fa200ull},
        {"paint_plain", 0x17f0d65d9a27574eull},
        {"paint_stripes", 0x6eb6b9a35b1f574eull},
        {"paint_twotone", 0xd3eb3a03fcd2e74eull},
        {"paint_wave", 0x6c2b3bc11942deaeull},
        {"paint_checker", 0xe6631d248bc4c70eull},
        {"paint_flames", 0x734f9092e3b4e216ull},
    };
    std::map<std::string, std::uint64_t> made;
    for (const std::string& name : GeneratedTextures::Names()) {
        TextureImage img;
        ASSERT_TRUE(GeneratedTextures::Generate(name, img)) << name;
        made[name] = Fingerprint(img);
    }
    for (const auto& [name, hash] : made) {
        auto it = expected.find(name);
        // Stops before a missing entry is read, and prints the hash to record.
        ASSERT_NE(it, expected.end()) << name << " has no recorded picture: 0x" << std::hex << hash;
        EXPECT_EQ(hash, it->second) << name << " now 0x" << std::hex << hash;
    }
    // Every made name was found above, so equal counts mean that both sets are the same.
    EXPECT_EQ(made.size(), expected.size()) << "a named texture went missing";
}

TEST(GeneratedTexturesTest, NamesAreUnique) {
    std::vector<std::string> names = GeneratedTextures::Names();
    // Sorting puts equal names side by side, where adjacent_find sees them. The map in the test
    // above would merge duplicates silently.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

} // namespace
