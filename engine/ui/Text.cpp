/*
 * Estimates the size of a text without a font, by counting code points and multiplying by fixed
 * proportions of the font size. Tags are stripped first, then the text is split at newlines. The
 * width comes from the longest paragraph, unwrapped; the height comes from the lines needed at the
 * width the rectangle has at the time of the call.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

constexpr float kGlyphWidth = 0.5f;  // of the font size

int CodePoints(std::string_view s) {
    int n = 0;
    // Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte letter adds one.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

bool IsRichTag(std::string_view tag) {
    if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
    // Cuts off a value or attributes: color=red and /color both come down to color.
    size_t end = tag.find_first_of("= ");
    std::string_view name = tag.substr(0, end);
    return name == "b" || name == "i" || name == "size" || name == "color" || name == "material" || name == "quad";
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// With maxChars 5, "ab abcdefghijkl" takes 4 lines: ab, abcde, fghij, kl. A word that does not fit
// starts on a fresh line, and the rest of an overlong one leaves room for the next word.
int WrappedLines(std::string_view paragraph, int maxChars) {
    int lines = 1, current = 0;
    for (std::string_view word : Split(paragraph, ' ')) {
        int length = CodePoints(word);
        int needed = current == 0 ? length : current + 1 + length;
        if (needed <= maxChars) {
            current = needed;
            continue;
        }
        if (current > 0) ++lines;
        while (length > maxChars) {
            ++lines;
            length -= maxChars;
        }
        current = length;
    }
    return lines;
}

}  // namespace

Text::Text() { color_ = Color(0.196f, 0.196f, 0.196f, 1); }

void Text::SetFontSize(int size) {
    if (size < 1) {
        Log::Error("Text '" + gameObject().Name() + "': font size " + std::to_string(size) + " raised to 1");
        size = 1;
    }
    fontSize_ = size;
    LayoutChanged();
}

std::string Text::DisplayedText() const {
    if (!richText_) return text_;
    std::string out;
    out.reserve(text_.size());
    for (size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] == '<') {
            size_t close = text_.find('>', i + 1);
            // An unclosed bracket or an unknown tag is kept as plain text, one character at a
            // time, so a real tag after it is still found.
            if (close != std::string::npos && IsRichTag(std::string_view(text_).substr(i + 1, close - i - 1))) {
                i = close;
                continue;
            }
        }
        out.push_back(text_[i]);
    }
    return out;
}

int Text::LineCount(float width) const {
    std::string shown = DisplayedText();
    if (shown.empty()) return 0;
    float glyph = kGlyphWidth * static_cast<float>(fontSize_);
    bool wrap = wrap_ == WrapMode::Wrap && width > 0;
    // Width 70 at font size 14 gives 70 / 7 = 10 characters. The minimum of 1 keeps the loop in
    // WrappedLines from subtracting 0 for ever.
    int maxChars = wrap ? std::max(1, static_cast<int>(width / glyph)) : 0;
    int lines = 0;
    for (std::string_view paragraph : Split(shown, '\n')) lines += wrap ? WrappedLines(paragraph, maxChars) : 1;
    return lines;
}

float Text::PreferredWidth() const {
    int widest = 0;
    // Held in a variable because Split returns views into it.
    std::string shown = DisplayedText();
    for (std::string_view paragraph : Split(shown, '\n')) widest = std::max(widest, CodePoints(paragraph));
    return static_cast<float>(widest) * kGlyphWidth * static_cast<float>(fontSize_);
}

float Text::PreferredHeight() const {
    float width = GetRectTransform().GetRect().width;
    return static_cast<float>(LineCount(width)) * static_cast<float>(fontSize_) * lineSpacing_;
}

}  // namespace engine
