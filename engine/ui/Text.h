#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

// A text drawn in the element's rectangle. Rich-text tags are kept in the text as given; they are
// only left out when the text is measured.
//
// Headless measuring (what layouts see): every character is half the font size wide, a line is
// the font size times the line spacing high; with Wrap the text breaks between words (inside a
// word that is longer than the line) at the rectangle's width.
class Text : public Graphic, public ILayoutElement {
public:
    enum class WrapMode { Wrap, Overflow };
    enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

    Text();

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) {
        if (text == text_) return;
        text_ = std::move(text);
        LayoutChanged();
    }
    int FontSize() const { return fontSize_; }
    // At least 1; smaller values are logged and clamped.
    void SetFontSize(int size);
    const std::string& Font() const { return font_; }
    void SetFont(std::string font) { font_ = std::move(font); }
    FontStyle GetFontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style) { fontStyle_ = style; }
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    bool SupportRichText() const { return richText_; }
    void SetSupportRichText(bool value) { richText_ = value; }
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float value) {
        lineSpacing_ = value;
        LayoutChanged();
    }
    WrapMode HorizontalOverflow() const { return wrap_; }
    void SetHorizontalOverflow(WrapMode mode) {
        wrap_ = mode;
        LayoutChanged();
    }

    // The text as shown: the rich-text tags (b, i, size, color, material, quad) removed when rich
    // text is on.
    std::string DisplayedText() const;
    // The number of lines at `width` (no wrapping when width <= 0 or with Overflow).
    int LineCount(float width) const;

    float PreferredWidth() const override;
    float PreferredHeight() const override;

private:
    std::string text_;
    int fontSize_ = 14;
    std::string font_ = "Arial";
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool richText_ = true;
    float lineSpacing_ = 1;
    WrapMode wrap_ = WrapMode::Wrap;
};

}  // namespace engine
