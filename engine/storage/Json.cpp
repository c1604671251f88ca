#include "engine/storage/Json.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {

std::string JsonDump(const Json& value) {
    // A player name with broken bytes must not take the save down with it.
    return value.dump(4, ' ', false, Json::error_handler_t::replace);
}

std::string JsonErrorText(const std::exception& e) {
    // Drop the library's "[json.exception.parse_error.101] " tag; the rest already says where
    // and what.
    std::string message = e.what();
    if (auto close = message.find("] "); message.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
        message.erase(0, close + 2);
    return message;
}

namespace {

// Hands the parser the text one character at a time and keeps how far it has read, so a refusal
// made inside a parser event can say where it happened.
struct TrackedChar {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* at = nullptr;
    const char** reached = nullptr;

    reference operator*() const { return *at; }
    TrackedChar& operator++() {
        *reached = ++at;
        return *this;
    }
    TrackedChar operator++(int) {
        TrackedChar before = *this;
        ++*this;
        return before;
    }
    bool operator==(const TrackedChar& other) const { return at == other.at; }
};

// Builds the tree from the parser's events, holding the limits as each container opens and each
// key arrives. The library's own builder inserts every member with a search through the ones
// before it, and its vector of members copies them whole when it grows; here an object's members
// wait in one flat stack and go into the object once, when it closes.
class BoundedBuilder {
public:
    BoundedBuilder(std::string_view text, const JsonLimits& limits) : text_(text), limits_(limits) {}

    const char** reached() { return &reached_; }
    Json& root() { return root_; }
    const std::string& error() const { return error_; }

    bool null() { return Counted() && Add(Json(nullptr)); }
    bool boolean(bool b) { return Counted() && Add(Json(b)); }
    bool number_integer(Json::number_integer_t n) { return Counted() && Add(Json(n)); }
    bool number_unsigned(Json::number_unsigned_t n) { return Counted() && Add(Json(n)); }
    bool number_float(Json::number_float_t d, const Json::string_t&) { return Counted() && Add(Json(d)); }
    bool string(Json::string_t& s) { return Counted() && Add(Json(std::move(s))); }
    bool binary(Json::binary_t& b) { return Counted() && Add(Json::binary(std::move(b))); }
    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(Json::string_t& k) {
        Level& level = open_.back();
        const std::size_t count = pending_.size() - level.first;
        if (count >= limits_.maxMembers)
            return Refuse("more than " + std::to_string(limits_.maxMembers) + " members in one object");
        if (IsDuplicate(level, k)) return Refuse("duplicate key " + Quoted(k));
        pending_.emplace_back(std::move(k), Json());
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error_ = JsonErrorText(e);
        return false;
    }

private:
    // Small objects are searched; past this many members their keys go into a set.
    static constexpr std::size_t kSearchedMembers = 16;

    struct Level {
        bool object;
        std::size_t first; // its first member in pending_
        // Made once the object has more than kSearchedMembers; most never get one.
        std::unique_ptr<std::unordered_set<std::string>> keys;
    };

    bool IsDuplicate(Level& level, const std::string& k) {
        const auto first = pending_.begin() + static_cast<std::ptrdiff_t>(level.first);
        if (!level.keys) {
            if (static_cast<std::size_t>(pending_.end() - first) < kSearchedMembers)
                return std::any_of(first, pending_.end(),
                                   [&](const auto& member) { return member.first == k; });
            level.keys = std::make_unique<std::unordered_set<std::string>>();
            for (auto it = first; it != pending_.end(); ++it) level.keys->insert(it->first);
        }
        return !level.keys->insert(k).second;
    }

    // Every value costs a node of the tree, and most of a small one is its allocation.
    bool Counted() {
        if (++counted_ <= limits_.maxValues) return true;
        return Refuse("more than " + std::to_string(limits_.maxValues) + " values in the document");
    }

    bool Open(bool object) {
        if (!Counted()) return false;
        if (open_.size() >= static_cast<std::size_t>(std::max(limits_.maxDepth, 0)))
            return Refuse("nested deeper than " + std::to_string(limits_.maxDepth) + " levels");
        open_.push_back({object, pending_.size(), {}});
        return true;
    }

    bool Close() {
        const auto first = pending_.begin() + static_cast<std::ptrdiff_t>(open_.back().first);
        const std::size_t count = static_cast<std::size_t>(pending_.end() - first);
        Json done(open_.back().object ? Json::value_t::object : Json::value_t::array);
        if (open_.back().object) {
            // Keys are known to differ, so they are appended without the map's own search.
            auto& members = static_cast<Json::object_t::Container&>(done.get_ref<Json::object_t&>());
            members.reserve(count);
            for (auto it = first; it != pending_.end(); ++it)
                members.emplace_back(std::move(it->first), std::move(it->second));
        } else {
            auto& items = done.get_ref<Json::array_t&>();
            items.reserve(count);
            for (auto it = first; it != pending_.end(); ++it) items.push_back(std::move(it->second));
        }
        pending_.erase(first, pending_.end());
        open_.pop_back();
        return Add(std::move(done));
    }

    bool Add(Json value) {
        if (open_.empty())
            root_ = std::move(value);
        else if (open_.back().object)
            pending_.back().second = std::move(value); // its key came first
        else
            pending_.emplace_back(std::string(), std::move(value));
        return true;
    }

    static std::string Quoted(const std::string& k) {
        // A hostile key can be long or hold anything; the message shows its start, escaped.
        constexpr std::size_t kShown = 40;
        const Json shown = k.size() > kShown ? k.substr(0, kShown) + "..." : k;
        return shown.dump(-1, ' ', false, Json::error_handler_t::replace);
    }

    // Where the parser stood: the last character it read is the one that crossed the line.
    bool Refuse(const std::string& what) {
        const std::size_t read = reached_ ? static_cast<std::size_t>(reached_ - text_.data()) : 0;
        const std::size_t last = read > 0 ? read - 1 : 0;
        const std::string_view before = text_.substr(0, last);
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        const std::size_t lineStart =
            before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
        error_ =
            what + " at line " + std::to_string(line) + ", column " + std::to_string(last - lineStart + 1);
        return false;
    }

    std::string_view text_;
    JsonLimits limits_;
    const char* reached_ = nullptr;
    std::size_t counted_ = 0;
    std::vector<std::pair<std::string, Json>> pending_; // members of the open containers, innermost last
    std::vector<Level> open_;
    Json root_;
    std::string error_;
};

} // namespace

std::optional<Json> JsonParse(std::string_view text, std::string* error, const JsonLimits& limits) {
    if (error) error->clear();
    try {
        BoundedBuilder builder(text, limits);
        *builder.reached() = text.data();
        const TrackedChar first{text.data(), builder.reached()};
        const TrackedChar last{text.data() + text.size(), builder.reached()};
        if (Json::sax_parse(first, last, &builder, nlohmann::detail::input_format_t::json, /*strict=*/true,
                            /*ignore_comments=*/false))
            return std::move(builder.root());
        if (error) *error = builder.error().empty() ? "could not parse JSON" : builder.error();
    } catch (const std::exception& e) {
        if (error) *error = std::string("could not parse JSON: ") + e.what();
    }
    return std::nullopt;
}

} // namespace engine
