#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Bytes that stand in a JSON string as they are.
struct JsonPlainBytes {
    bool value[256] = {};
    constexpr JsonPlainBytes() {
        for (int c = 0x20; c < 0x80; ++c) value[c] = c != '"' && c != '\\';
    }
    constexpr bool operator[](unsigned char c) const { return value[c]; }
};
inline constexpr JsonPlainBytes kJsonPlain{};

// A parsed JSON text laid out flat, in text order: a container's node is followed by its
// contents (an object's as key, value, key, value...), and knows where its contents end. Texts
// without escapes are views of the source, so parsing a save allocates two buffers, not one
// string and one node per value. The digits of every number are kept, so a single-precision
// value is read from its own digits and not through a double.
//
// Strict RFC 8259 text: no comments, no trailing commas, strings of valid UTF-8 (escapes
// included: a surrogate must be paired), one value with nothing after it but white space. A
// leading UTF-8 byte-order mark is skipped. A number too large for a double, or containers
// nested deeper than `maxDepth`, is an error. Errors raise JsonParseError.
class JsonTape {
public:
    enum class Kind : uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

    struct Node {
        Kind kind = Kind::Null;
        bool boolean = false;
        bool decoded = false;  // text lives in the tape's own buffer (it had escapes)
        uint32_t end = 0;      // the index after this value and its contents
        uint32_t count = 0;    // containers: members or elements
        uint32_t textAt = 0, textSize = 0;  // strings: the value; numbers: their digits
        union {
            int64_t integer;
            uint64_t unsignedValue;
        };
        Node() : integer(0) {}
    };

    // A read-only view of one value of the tape.
    class Ref {
    public:
        Ref() = default;
        Ref(const JsonTape* tape, uint32_t index) : tape_(tape), index_(index) {}
        explicit operator bool() const { return tape_ != nullptr; }

        Kind kind() const { return node().kind; }
        bool boolean() const { return node().boolean; }
        int64_t integer() const { return node().integer; }
        uint64_t unsignedValue() const { return node().unsignedValue; }
        // A Float's value, read from its digits (every text the parser takes reads).
        double number() const { return ReadDouble(text()); }
        std::string_view text() const { return tape_->Text(node()); }
        // Members of an object, elements of an array.
        uint32_t size() const { return node().count; }

        // The last member of that name (later members win, as when the text is read into a map).
        Ref Find(std::string_view key) const {
            Ref found;
            ForEachMember([&](std::string_view name, Ref value) {
                if (name == key) found = value;
            });
            return found;
        }
        template <class F>
        void ForEachMember(F&& f) const {
            uint32_t at = index_ + 1;
            for (uint32_t m = 0; m < node().count; ++m) {
                const Node& key = tape_->nodes_[at];
                f(tape_->Text(key), Ref(tape_, at + 1));
                at = tape_->nodes_[at + 1].end;
            }
        }
        template <class F>
        void ForEachElement(F&& f) const {
            uint32_t at = index_ + 1;
            for (uint32_t e = 0; e < node().count; ++e) {
                f(e, Ref(tape_, at));
                at = tape_->nodes_[at].end;
            }
        }

    private:
        const Node& node() const { return tape_->nodes_[index_]; }
        const JsonTape* tape_ = nullptr;
        uint32_t index_ = 0;
    };

    // Parses `text`, which must outlive the tape (texts without escapes are views of it).
    void Parse(std::string_view text, int maxDepth);
    Ref Root() const { return Ref(this, 0); }
    // Gives back buffers grown past what a typical save needs (after reading a large text).
    void Trim(size_t keepNodes);

    // The length of the valid UTF-8 sequence starting at s[i] (no overlong forms, no
    // surrogates, nothing above U+10FFFF), or 0.
    static size_t Utf8Length(std::string_view s, size_t i);
    // The end of the run from s[i] of ASCII bytes that stand in a JSON string as they are (no
    // control characters, quotes or backslashes).
    static size_t PlainRun(std::string_view s, size_t i) {
        while (i < s.size() && kJsonPlain[static_cast<unsigned char>(s[i])]) ++i;
        return i;
    }
    // The double nearest to a JSON number's digits.
    static double ReadDouble(std::string_view digits);

private:
    friend class JsonParser;

    std::string_view Text(const Node& n) const {
        return std::string_view((n.decoded ? decoded_.data() : source_.data()) + n.textAt, n.textSize);
    }

    std::vector<Node> nodes_;
    std::string decoded_;
    std::string_view source_;
};

}  // namespace engine
