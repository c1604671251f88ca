/*
 * Computes textures from code, by name. Generate finds the name's row in kRecipes, copies its
 * mapping settings and has Fill run the row's shade function over a square image. The shades build
 * on Hash, Noise and Fractal, whose results depend only on their arguments, so a name yields the
 * same pixels each time. Shade colours are multipliers, stored at half value to leave room for
 * brightening.
 */
#include "engine/render/GeneratedTextures.h"

#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kSize = 256;

// Scrambles cell and seed into a repeatable value from 0 to 1 inclusive. The arithmetic is
// unsigned so that overflow wraps, and only 24 bits are kept because a float holds those exactly.
float Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u ^
                      static_cast<std::uint32_t>(seed) * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Value noise that wraps every `period` cells, so tiled textures have no seams.
float Noise(float x, float y, int period, int seed) {
    // Floor rather than a cast, so the fraction stays within 0..1 for negative input too.
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float tx = x - fx, ty = y - fy;
    // The % operator keeps the sign, hence the second step: with period 4, -1 becomes 3. Cell 4
    // becomes 0, which joins the right edge to the left.
    auto at = [&](int i, int j) { return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
    // Eases the blend to zero slope at cell borders, which hides the grid: 0.25 becomes about
    // 0.16.
    const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Several octaves over the texture's unit square, 0..1.
float Fractal(float u, float v, int baseCells, int octaves, int seed) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    int cells = baseCells;
    for (int o = 0; o < octaves; ++o) {
        // Cell counts stay whole, so every octave wraps at the edge. The seed step gives each
        // octave its own pattern.
        sum += amp * Noise(u * static_cast<float>(cells), v * static_cast<float>(cells), cells, seed + o * 17);
        norm += amp;
        amp *= 0.5f;
        cells *= 2;
    }
    // Three octaves weigh 0.5 + 0.25 + 0.125, so the sum is divided by 0.875. At least one octave
    // is required, or norm stays zero.
    return sum / norm;
}

using Shade = Vec4 (*)(float u, float v);   // multiplier rgb (1 = unchanged), alpha

void Fill(TextureImage& img, Shade shade) {
    img.width = img.height = kSize;
    img.rgba.resize(static_cast<std::size_t>(kSize * kSize * 4));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Samples at texel centres, so u and v never reach exactly 0 or 1.
            const Vec4 c = shade((static_cast<float>(x) + 0.5f) / kSize, (static_cast<float>(y) + 0.5f) / kSize);
            std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
            // Half scale: a multiplier of 1 is stored as 128, and 2 or more clips at 255. Alpha
            // below is stored at full scale.
            for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(std::lround(std::clamp(c[k] * 0.5f, 0.0f, 1.0f) * 255.0f));
            p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(c.w, 0.0f, 1.0f) * 255.0f));
        }
}

Vec4 Grey(float m) { return Vec4(m, m, m, 1.0f); }

Vec4 Asphalt(float u, float v, int seed) {
    const float coarse = Fractal(u, v, 4, 3, seed);
    // Scaling u and v back up gives the texel's own indices, so each texel gets separate grain.
    const float grain = Hash(static_cast<int>(u * kSize), static_cast<int>(v * kSize), seed + 5);
    return Grey(0.88f + 0.22f * coarse + 0.12f * (grain - 0.5f));
}

// Stripes and bands measured up the face (v), as the bus paint patterns want them.
float Band(float v, float lo, float hi) { return v >= lo && v <= hi ? 1.0f : 0.0f; }

// One generated texture: its name, how it lies on a face and how each texel is shaded. The
// table is the list of names materials may use.
struct Recipe {
    std::string_view name;
    TextureMapping mapping;
    float tile;
    bool cutout;
    // A plain function pointer, so the lambdas in the table cannot capture; each carries its own
    // seeds.
    Shade shade;
};

constexpr Recipe kRecipes[] = {
    // Every tile divides a 200 m road segment, so joins do not show.
    {"asphalt", TextureMapping::Tiled, 5.0f, false, [](float u, float v) { return Asphalt(u, v, 11); }},
    {"asphalt_snowy", TextureMapping::Tiled, 5.0f, false,
     [](float u, float v) {
         const float drift = Fractal(u, v, 4, 4, 23);
         Vec4 c = Asphalt(u, v, 11);
         // Snow starts at drift 0.58 and covers fully near 0.75; drift 0.68 gives 0.6. The asphalt
         // below uses the same seed as the plain recipe, so the surfaces match.
         const float snow = std::clamp((drift - 0.58f) * 6.0f, 0.0f, 1.0f);
         return glm::mix(c, Vec4(2.2f, 2.25f, 2.4f, 1.0f), snow);
     }},
    {"asphalt_dusty", TextureMapping::Tiled, 5.0f, false,
     [](float u, float v) {
         const float dust = Fractal(u, v, 4, 4, 31);
         Vec4 c = Asphalt(u, v, 11);
         // Capped at 0.6, so asphalt still shows through the thickest dust.
         const float k = std::clamp((dust - 0.55f) * 4.0f, 0.0f, 1.0f) * 0.6f;
         return glm::mix(c, Vec4(1.9f, 1.6f, 1.2f, 1.0f), k);
     }},
    {"grass", TextureMapping::Tiled, 10.0f, false,
     [](float u, float v) {
         const float clumps = Fractal(u, v, 8, 3, 41);
         const float dry = Fractal(u, v, 2, 2, 43);
         const float blade = Hash(static_cast<int>(u * kSize), static_cast<int>(v * kSize), 47);
         const float m = 0.80f + 0.35f * clumps + 0.10f * (blade - 0.5f);
         // Reaches its cap at dry 0.75, where red is raised by 27 percent and blue cut by 18.
         const float yellow = std::clamp((dry - 0.55f) * 3.0f, 0.0f, 0.6f);
         return Vec4(m * (1.0f + 0.45f * yellow), m * (1.0f + 0.1f * yellow), m * (1.0f - 0.3f * yellow), 1.0f);
     }},
    {"snow", TextureMapping::Tiled, 10.0f, false,
     [](float u, float v) {
         const float drift = Fractal(u, v, 4, 4, 53);
         const float m = 0.92f + 0.10f * drift;
         return Vec4(m * 0.98f, m, m * 1.03f, 1.0f);
     }},
    {"sand", TextureMapping::Tiled, 10.0f, false,
     [](float u, float v) {
         const float warp = Fractal(u, v, 2, 3, 61);
         // Twelve whole waves fit the tile and the warp wraps as well, so ripples meet across the
         // edges.
         const float ripple = 0.5f + 0.5f * std::sin((v * 12.0f + warp * 3.0f) * 2.0f * Mathf::PI);
         const float grain = Hash(static_cast<int>(u * kSize), static_cast<int>(v * kSize), 67);
         return Grey(0.90f + 0.10f * ripple + 0.08f * (grain - 0.5f) + 0.08f * (warp - 0.5f));
     }},
    {"pavement", TextureMapping::Tiled, 2.5f, false,
     [](float u, float v) {
         const int slabs = 2;
         const float su = u * slabs, sv = v * slabs;
         const float fu = su - std::floor(su), fv = sv - std::floor(sv);
         const bool joint = fu < 0.04f || fu > 0.96f || fv < 0.04f || fv > 0.96f;
         // The whole-number slab position is hashed, so each of the four slabs has one even tone.
         const float slab = Hash(static_cast<int>(su), static_cast<int>(sv), 71);
         const float grain = Fractal(u, v, 16, 2, 73);
         return Grey(joint ? 0.70f : 0.92f + 0.12f * slab + 0.08f * (grain - 0.5f));
     }},
    // 4 m of paint every 10 m, 20 to a segment.
    {"lane_dashed", TextureMapping::Dashes, 10.0f, true,
     [](float u, float) { return Vec4(1.0f, 1.0f, 1.0f, u < 0.4f ? 1.0f : 0.0f); }},
    {"windows", TextureMapping::Panes, 3.2f, false,
     [](float u, float v) {
         const bool frame = u < 0.10f || u > 0.90f || v < 0.12f || v > 0.88f;
         if (frame) return Grey(1.0f);
         // Glass catches a little of the sky: lighter towards the top, one diagonal glint.
         const float glint = std::fabs(u - v * 0.8f - 0.1f) < 0.06f ? 0.25f : 0.0f;
         const float m = 0.38f + 0.30f * v + glint;
         return Vec4(m * 0.85f, m * 0.95f, m * 1.15f, 1.0f);
     }},
    {"paint_plain", TextureMapping::Face, 1.0f, false, [](float, float) { return Grey(1.0f); }},
    {"paint_stripes", TextureMapping::Face, 1.0f, false,
     [](float, float v) {
         const float s = std::max(Band(v, 0.22f, 0.28f), Band(v, 0.33f, 0.36f));
         return Grey(1.0f - 0.55f * s);
     }},
    {"paint_twotone", TextureMapping::Face, 1.0f, false, [](float, float v) { return Grey(v > 0.42f ? 1.0f : 0.6f); }},
    {"paint_wave", TextureMapping::Face, 1.0f, false,
     [](float u, float v) {
         // Two full waves across the face, with the edge running between 0.24 and 0.40.
         const float edge = 0.32f + 0.08f * std::sin(u * 4.0f * Mathf::PI);
         return Grey(v < edge ? 0.55f : (v < edge + 0.04f ? 1.5f : 1.0f));
     }},
    {"paint_checker", TextureMapping::Face, 1.0f, false,
     [](float u, float v) {
         if (v < 0.26f || v > 0.36f) return Grey(1.0f);
         // Squares alternate with the parity of column plus row: u 0.1, v 0.28 is column 2, row 0,
         // so light; v 0.32 is row 1, so dark.
         const int cu = static_cast<int>(u * 24.0f), cv = static_cast<int>((v - 0.26f) / 0.05f);
         return Grey(((cu + cv) & 1) ? 0.2f : 1.6f);
     }},
    {"paint_flames", TextureMapping::Face, 1.0f, false,
     [](float u, float v) {
         // Tongues licking up from the skirt, taller towards one end.
         const float tongue = 0.5f + 0.5f * std::sin(u * 10.0f * Mathf::PI);
         // At u = 0 the flames reach about 0.45 up the face; at u = 1 they shrink to 0.12,
         // whatever the tongue.
         const float reach = 0.12f + (0.25f + 0.15f * tongue) * (1.0f - u);
         if (v > reach) return Grey(1.0f);
         const float heat = v / std::max(reach, 1e-3f);
         // Green climbs with heat, so the colour moves from red at the base towards yellow at the
         // tip.
         return Vec4(1.9f, 1.0f + 0.6f * heat, 0.25f + 0.3f * heat, 1.0f);
     }},
};

} // namespace

const std::vector<std::string>& GeneratedTextures::Names() {
    // Built once, on the first call, in table order; the returned reference stays valid
    // afterwards.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const Recipe& r : kRecipes) list.emplace_back(r.name);
        return list;
    }();
    return names;
}

bool GeneratedTextures::Generate(std::string_view name, TextureImage& out) {
    const auto* r = std::find_if(std::begin(kRecipes), std::end(kRecipes), [&](const Recipe& e) { return e.name == name; });
    // An unknown name leaves the caller's image untouched, as out is assigned only after the new
    // one is complete.
    if (r == std::end(kRecipes)) return false;
    TextureImage img;
    img.mapping = r->mapping;
    img.tile = r->tile;
    img.cutout = r->cutout;
    Fill(img, r->shade);
    out = std::move(img);
    return true;
}

} // namespace engine
