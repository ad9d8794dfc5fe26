#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/desktop/Gl.h"

namespace engine {

// A TrueType face baked into one alpha texture per pixel size (Latin-1), through stb_truetype.
class Font {
public:
    struct Glyph {
        float x0, y0, x1, y1;  // quad relative to the pen, y down from the baseline
        float s0, t0, s1, t1;  // texture coordinates
        float advance;
    };
    struct Atlas {
        GLuint texture = 0;
        float pixelSize = 0, ascent = 0, descent = 0, lineGap = 0;
        std::vector<Glyph> glyphs;  // code points 32..255
        const Glyph& Get(unsigned codepoint) const;
    };

    ~Font();
    // False (and one logged error) when the file cannot be read or is not a font.
    bool Load(const std::string& path);
    bool Loaded() const { return !data_.empty(); }
    // The atlas for a whole pixel size (made on first use); null without a font.
    const Atlas* AtlasFor(int pixelSize);
    // Width in pixels of `text` (UTF-8) at the size.
    float Measure(const Atlas& atlas, std::string_view text) const;

    // Code points of UTF-8 text; bytes that do not decode read as '?'.
    static std::vector<unsigned> Decode(std::string_view text);

private:
    std::vector<unsigned char> data_;
    std::map<int, std::unique_ptr<Atlas>> atlases_;
};

}  // namespace engine
