/*
 * Parses JSON text in one recursive pass into a flat list of nodes, where a container is followed
 * by everything inside it. Parse resets the tape and runs a JsonParser, which appends nodes and,
 * for strings with escapes, decoded text to the tape's buffers. Other strings and numbers are kept
 * as offsets into the source. Malformed input ends the pass with a JsonParseError that gives the
 * position, and the tape then holds the nodes made so far until the next Parse.
 */
#include "engine/persist/JsonTape.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/persist/SerialError.h"

namespace engine {

class JsonParser {
public:
    JsonParser(JsonTape& tape, std::string_view text, int maxDepth) : tape_(tape), s_(text), maxDepth_(maxDepth) {}

    void Run() {
        // Nodes store offsets in 32 bits. A node takes at least one byte of text and decoding
        // never lengthens a string, so this limit covers the node count and the decoded buffer as
        // well.
        if (s_.size() >= std::numeric_limits<uint32_t>::max()) Fail("the text is too long");
        // A UTF-8 byte order mark is stepped over, not cut off, so offsets still count from the
        // start of the source.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        Value(0);
        SkipSpace();
        if (pos_ != s_.size()) Fail("more text after the value");
    }

private:
    [[noreturn]] void Fail(const char* what) const {
        // The line and column are worked out here, on failure, which spares the parser from
        // tracking them. Both start at 1, and the column counts bytes.
        size_t at = std::min(pos_, s_.size());
        size_t line = 1, lineStart = 0;
        for (size_t i = 0; i < at; ++i)
            if (s_[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        throw JsonParseError("malformed JSON at line " + std::to_string(line) + ", column " +
                             std::to_string(at - lineStart + 1) + ": " + what);
    }

    void SkipSpace() {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++pos_;
        }
    }

    // White space is consumed even when c is not there, so after false pos_ stands at the next
    // token.
    bool Next(char c) {
        SkipSpace();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    uint32_t Add(JsonTape::Kind kind) {
        // Callers get an index and not a reference, because adding further nodes may move the
        // vector.
        auto index = static_cast<uint32_t>(tape_.nodes_.size());
        tape_.nodes_.emplace_back().kind = kind;
        return index;
    }
    // Must run after the children are added. For [1,2] at index 0 the children are nodes 1 and 2
    // and end is 3, so a reader can step over a whole subtree.
    void Done(uint32_t index) { tape_.nodes_[index].end = static_cast<uint32_t>(tape_.nodes_.size()); }

    void Literal(std::string_view word) {
        // What follows the word is left to the caller: in "truex" the x fails as extra text or a
        // missing comma.
        if (s_.substr(pos_, word.size()) != word) Fail("not a JSON value");
        pos_ += word.size();
    }

    void Value(int depth) {
        SkipSpace();
        if (pos_ >= s_.size()) Fail("the text ends where a value is expected");
        char c = s_[pos_];
        uint32_t index;
        switch (c) {
            case '{':
            case '[': {
                // The outermost container is at depth 0, so a maxDepth of 1 allows [1] and refuses
                // [[1]]. This bounds the recursion, and with it the stack.
                if (depth >= maxDepth_) Fail("nested too deeply");
                ++pos_;
                bool object = c == '{';
                index = Add(object ? JsonTape::Kind::Object : JsonTape::Kind::Array);
                uint32_t count = 0;
                char close = object ? '}' : ']';
                // An empty container ends here. Past this point a comma must be followed by
                // another item, so [1,] fails.
                if (!Next(close)) {
                    do {
                        if (object) {
                            SkipSpace();
                            if (pos_ >= s_.size() || s_[pos_] != '"') Fail("a member name is expected");
                            // The name becomes a String node directly before the nodes of its
                            // value. Repeated names are all kept.
                            String();
                            if (!Next(':')) Fail("':' is expected after a member name");
                        }
                        Value(depth + 1);
                        ++count;
                    } while (Next(','));
                    if (!Next(close)) Fail(object ? "',' or '}' is expected" : "',' or ']' is expected");
                }
                // An object counts pairs: {"a":1} has count 1 though two nodes follow it. The node
                // is looked up by index again, as the nested values may have moved the vector.
                tape_.nodes_[index].count = count;
                break;
            }
            case '"': index = String(); break;
            case 't':
                Literal("true");
                index = Add(JsonTape::Kind::Bool);
                tape_.nodes_[index].boolean = true;
                break;
            case 'f':
                Literal("false");
                index = Add(JsonTape::Kind::Bool);
                break;
            case 'n':
                Literal("null");
                index = Add(JsonTape::Kind::Null);
                break;
            // Any other character lands here, and Number refuses what does not start a number.
            default: index = Number(); break;
        }
        Done(index);
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // Whole numbers become Integer if they fit int64_t, else Unsigned if they fit uint64_t; the
    // rest stay Float. A fraction or an exponent makes a Float even of a whole value such as 1e2.
    uint32_t Number() {
        size_t start = pos_;
        bool negative = s_[pos_] == '-';
        if (negative) ++pos_;
        if (pos_ >= s_.size() || !Digit(s_[pos_])) Fail("not a JSON value");
        uint64_t magnitude = 0;
        bool overflow = false;
        auto whole = [&](char d) {
            auto digit = static_cast<uint64_t>(d - '0');
            // Tests before multiplying, so nothing wraps. After 1844674407370955161 a digit 5
            // still fits, while a 6 sets the flag, which then stays set.
            if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) overflow = true;
            else magnitude = magnitude * 10 + digit;
        };
        // A leading zero ends the whole part, so in "012" the "12" is left over and refused by the
        // caller.
        if (s_[pos_] == '0') ++pos_;
        else
            while (pos_ < s_.size() && Digit(s_[pos_])) whole(s_[pos_++]);
        // Used with the exponent to estimate the size below: 1e400 gives 1 + 400, so it is read at
        // once and refused, while 12.5e3 gives 2 + 3 and is left for later.
        size_t wholeDigits = pos_ - start - (negative ? 1 : 0);
        bool fractional = false;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            fractional = true;
            ++pos_;
            if (pos_ >= s_.size() || !Digit(s_[pos_])) Fail("a digit is expected after '.'");
            while (pos_ < s_.size() && Digit(s_[pos_])) ++pos_;
        }
        int64_t exponent = 0;
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            fractional = true;
            ++pos_;
            bool down = false;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) down = s_[pos_++] == '-';
            if (pos_ >= s_.size() || !Digit(s_[pos_])) Fail("a digit is expected in the exponent");
            while (pos_ < s_.size() && Digit(s_[pos_])) {
                // Further digits are dropped once the value reaches 100000, so a long exponent
                // cannot overflow.
                if (exponent < 100000) exponent = exponent * 10 + (s_[pos_] - '0');
                ++pos_;
            }
            if (down) exponent = -exponent;
        }
        uint32_t index = Add(JsonTape::Kind::Float);
        // The reference stays valid because no node is added before the return.
        JsonTape::Node& n = tape_.nodes_[index];
        n.textAt = static_cast<uint32_t>(start);
        n.textSize = static_cast<uint32_t>(pos_ - start);
        constexpr uint64_t kMaxSigned = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        if (!fractional && !overflow) {
            if (!negative && magnitude <= kMaxSigned) {
                n.kind = JsonTape::Kind::Integer;
                n.integer = static_cast<int64_t>(magnitude);
                return index;
            }
            if (!negative) {
                // From 9223372036854775808 up to the largest uint64_t.
                n.kind = JsonTape::Kind::Unsigned;
                n.unsignedValue = magnitude;
                return index;
            }
            if (magnitude <= kMaxSigned + 1) {
                n.kind = JsonTape::Kind::Integer;
                // The smallest int64_t has a magnitude one above the largest, so it cannot be made
                // by negating and is given directly.
                n.integer = magnitude == kMaxSigned + 1 ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
                return index;
            }
        }
        // Fractions, and integers too wide for 64 bits, are doubles, read when asked for. Below
        // 10^300 a number is surely finite; above that it is read now to refuse the infinite.
        if (static_cast<int64_t>(wholeDigits) + exponent >= 300 && !std::isfinite(JsonTape::ReadDouble(tape_.Text(n))))
            Fail("the number is too large");
        return index;
    }

    unsigned Hex4() {
        if (pos_ + 4 > s_.size()) Fail("four hex digits are expected after \\u");
        unsigned value = 0;
        for (int k = 0; k < 4; ++k) {
            char c = s_[pos_++];
            unsigned digit;
            if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
            else Fail("four hex digits are expected after \\u");
            value = value * 16 + digit;
        }
        return value;
    }

    static void AppendUtf8(std::string& out, unsigned cp) {
        // The lead byte carries the top bits and each later byte six more: U+00E9 becomes C3 A9.
        // The caller has already ruled out surrogates.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // A string at pos_ (its opening quote): a view of the source until the first escape, then
    // decoded into the tape's buffer.
    uint32_t String() {
        ++pos_;
        size_t start = pos_;
        // Null as long as no escape has been met; then nothing is copied.
        std::string* out = nullptr;
        size_t decodedAt = 0;
        for (;;) {
            if (pos_ >= s_.size()) Fail("the text ends inside a string");
            auto c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') break;
            if (c < 0x20) Fail("a control character inside a string");
            if (c < 0x80 && c != '\\') {
                size_t run = JsonTape::PlainRun(s_, pos_);
                if (out) out->append(s_.data() + pos_, run - pos_);
                pos_ = run;
                continue;
            }
            if (c >= 0x80) {
                size_t len = JsonTape::Utf8Length(s_, pos_);
                // A sequence is checked and passed over whole, so a string cannot end in the
                // middle of a character.
                if (len == 0) Fail("invalid UTF-8 inside a string");
                if (out) out->append(s_.data() + pos_, len);
                pos_ += len;
                continue;
            }
            if (!out) {
                // At the first escape the plain text before it is copied over. In ab\ncd, "ab"
                // goes in here, then the newline, then "cd" from the run branch above. The start
                // is kept as an offset, since the buffer may move as it grows.
                out = &tape_.decoded_;
                decodedAt = out->size();
                out->append(s_.data() + start, pos_ - start);
            }
            ++pos_;
            if (pos_ >= s_.size()) Fail("the text ends inside a string");
            char e = s_[pos_++];
            switch (e) {
                case '"': *out += '"'; break;
                case '\\': *out += '\\'; break;
                case '/': *out += '/'; break;
                case 'b': *out += '\b'; break;
                case 'f': *out += '\f'; break;
                case 'n': *out += '\n'; break;
                case 'r': *out += '\r'; break;
                case 't': *out += '\t'; break;
                case 'u': {
                    unsigned cp = Hex4();
                    // A low half is valid only directly after a high one, which the next branch
                    // consumes.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) Fail("a lone low surrogate");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (s_.substr(pos_, 2) != "\\u") Fail("a high surrogate without its low half");
                        pos_ += 2;
                        unsigned low = Hex4();
                        if (low < 0xDC00 || low > 0xDFFF) Fail("a high surrogate without its low half");
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200,
                        // which is U+1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    AppendUtf8(*out, cp);
                    break;
                }
                // Steps back so that the reported column is that of the unknown letter.
                default: --pos_; Fail("an unknown escape");
            }
        }
        uint32_t index = Add(JsonTape::Kind::String);
        JsonTape::Node& n = tape_.nodes_[index];
        if (out) {
            // The flag tells which text textAt counts into: the decoded buffer when set, else the
            // source.
            n.decoded = true;
            n.textAt = static_cast<uint32_t>(decodedAt);
            n.textSize = static_cast<uint32_t>(out->size() - decodedAt);
        } else {
            n.textAt = static_cast<uint32_t>(start);
            n.textSize = static_cast<uint32_t>(pos_ - start);
        }
        ++pos_;  // the closing quote
        // Set here because a member name does not pass through Done.
        n.end = index + 1;
        return index;
    }

    JsonTape& tape_;
    std::string_view s_;
    size_t pos_ = 0;
    int maxDepth_;
};

// Gives the length of the valid sequence of two to four bytes at i, or 0. The index must lie
// inside the text.
size_t JsonTape::Utf8Length(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char c = byte(0);
    size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 could only start overlong forms and bytes from F5 lie beyond U+10FFFF, so they
    // keep length 0, as does a stray continuation byte.
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        // lo and hi narrow the second byte alone. Below A0 after E0, or below 90 after F0, the
        // character would have a shorter form; above 8F after F4 it would pass U+10FFFF.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    }
    if (len == 0 || i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        unsigned char b = byte(k);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
    }
    return len;
}

double JsonTape::ReadDouble(std::string_view digits) {
    double value = 0;
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Too small reads as zero or a subnormal, too large as infinite, as strtod has it.
        std::string text(digits);
        // from_chars leaves value unchanged when out of range, so strtod decides: 1e-400 gives 0
        // and 1e400 infinity. It needs the copy for its terminating zero.
        value = std::strtod(text.c_str(), nullptr);
    }
    return value;
}

void JsonTape::Trim(size_t keepNodes) {
    // Swapping with an empty vector gives the memory back, which clear would not. The nodes go
    // with it, so the tape must be parsed again before it is read.
    if (nodes_.capacity() > keepNodes) std::vector<Node>().swap(nodes_);
    if (decoded_.capacity() > keepNodes * sizeof(Node)) std::string().swap(decoded_);
}

void JsonTape::Parse(std::string_view text, int maxDepth) {
    // Clearing keeps the capacity, so a tape used again can avoid new allocations.
    nodes_.clear();
    decoded_.clear();
    // Set before the run, because Number may ask the tape for a node's text while parsing.
    source_ = text;
    // About one node per five bytes of a compact save.
    nodes_.reserve(text.size() / 5 + 4);
    JsonParser(*this, text, maxDepth).Run();
}

}  // namespace engine
