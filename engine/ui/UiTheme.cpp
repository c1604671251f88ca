#include "engine/ui/UiTheme.h"

#include "engine/ui/UiGlyphs.h"

#include <array>
#include <vector>

namespace engine {

namespace {

// Words of a sprite name looked at; names are short, and any past this are ignored.
constexpr int kMaxWords = 16;

struct Words {
    std::array<std::string_view, kMaxWords> at;
    int count = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsWordChar(char c) { return IsDigit(c) || IsLower(c) || IsUpper(c); }
char Lower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether a new word starts at s[i], inside a run of letters and digits.
bool StartsWord(std::string_view s, std::size_t i) {
    const char prev = s[i - 1], cur = s[i];
    if (IsDigit(prev) != IsDigit(cur)) return true;
    if (IsLower(prev) && IsUpper(cur)) return true;                              // playButton
    return IsUpper(prev) && IsUpper(cur) && i + 1 < s.size() && IsLower(s[i + 1]);   // HUDPanel
}

Words Split(std::string_view s) {
    Words words;
    std::size_t i = 0;
    while (words.count < kMaxWords) {
        while (i < s.size() && !IsWordChar(s[i])) ++i;
        if (i >= s.size()) break;
        std::size_t end = i + 1;
        while (end < s.size() && IsWordChar(s[end]) && !StartsWord(s, end)) ++end;
        words.at[static_cast<std::size_t>(words.count++)] = s.substr(i, end - i);
        i = end;
    }
    return words;
}

// A word of a sprite name against a word of a glyph's (lower case): equal but for case, or its plural.
bool SameWord(std::string_view name, std::string_view word) {
    if (name.size() == word.size() + 1 && Lower(name.back()) == 's') name.remove_suffix(1);
    if (name.size() != word.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (Lower(name[i]) != word[i]) return false;
    return true;
}

// Whether the words of `phrase` come one after another somewhere in `name`.
bool HoldsPhrase(const Words& name, const Words& phrase) {
    for (int start = 0; start + phrase.count <= name.count; ++start) {
        int k = 0;
        while (k < phrase.count &&
               SameWord(name.at[static_cast<std::size_t>(start + k)], phrase.at[static_cast<std::size_t>(k)]))
            ++k;
        if (k == phrase.count) return true;
    }
    return false;
}

// Each glyph's phrases, split once, in the table's order.
struct Rule {
    const Glyph* glyph;
    Words phrase;
};

const std::vector<Rule>& Rules() {
    static const std::vector<Rule> rules = [] {
        std::vector<Rule> list;
        for (const Glyph& glyph : UiGlyphs::All()) {
            std::string_view phrases = glyph.words;
            while (!phrases.empty()) {
                const std::size_t comma = phrases.find(',');
                if (Words w = Split(phrases.substr(0, comma)); w.count > 0) list.push_back({&glyph, w});
                if (comma == std::string_view::npos) break;
                phrases.remove_prefix(comma + 1);
            }
        }
        return list;
    }();
    return rules;
}

} // namespace

const Glyph& UiTheme::StyleFor(std::string_view sprite) {
    const Words name = Split(sprite);
    if (name.count == 0) return UiGlyphs::Plain();
    for (const Rule& rule : Rules())
        if (HoldsPhrase(name, rule.phrase)) return *rule.glyph;
    return UiGlyphs::Plain();
}

} // namespace engine
