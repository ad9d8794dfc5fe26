#pragma once
// Reading JSON that comes from outside the build (key maps, remote values, scripts). The JSON
// library parses iteratively but writes (`dump`) recursively, so a document nested a hundred
// thousand levels deep reads fine and then overflows the stack the first time it is printed.
// Outside text is therefore refused past the depth our own reader allows, and what is quoted back
// in a message is clipped.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::bounded_json {

inline constexpr int kMaxDepth = 128;  // the same bound as the object reader's

namespace detail {
// Counts nesting only; stops the parse at the first level past the bound.
struct DepthLimit : nlohmann::json_sax<nlohmann::json> {
    explicit DepthLimit(int limit) : limit_(limit) {}
    bool tooDeep = false;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool key(string_t&) override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool Enter() {
        if (++depth_ <= limit_) return true;
        tooDeep = true;
        return false;
    }
    bool Leave() {
        --depth_;
        return true;
    }
    int limit_;
    int depth_ = 0;
};
}  // namespace detail

// The parsed value, or a discarded one (`is_discarded()`) when the text is malformed or nested
// deeper than `maxDepth`; `why`, when given, then says which.
inline nlohmann::json Parse(std::string_view text, std::string* why = nullptr, int maxDepth = kMaxDepth) {
    detail::DepthLimit limit(maxDepth);
    nlohmann::json::sax_parse(text, &limit, nlohmann::json::input_format_t::json, false);
    if (limit.tooDeep) {
        if (why) *why = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded() && why) {
        try {
            [[maybe_unused]] auto probe = nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception& e) {
            *why = e.what();
        }
    }
    return value;
}

// A value quoted back in a message: its text, cut to `maxChars`.
inline std::string Excerpt(const nlohmann::json& value, std::size_t maxChars = 80) {
    std::string text = value.dump();
    if (text.size() > maxChars) text = text.substr(0, maxChars) + "...";
    return text;
}

}  // namespace engine::bounded_json
