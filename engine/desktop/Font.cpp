/*
 * Turns a TrueType file into glyph textures and turns UTF-8 text into the code points that pick
 * glyphs from them. Load keeps the file's bytes in memory, and AtlasFor bakes a texture from them
 * the first time a size is asked for, then serves it from a cache. Measure decodes its text and
 * adds up advances from such an atlas. Baking and the destructor both call GL, so the context that
 * made the textures must be current for each.
 */
#include "engine/desktop/Font.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine {

namespace {
constexpr unsigned kFirst = 32, kLast = 255;
}

// The index is the code point less 32, so 'A' (65) reads glyph 33, and a code point outside
// 32..255 reads glyph 31, the '?'. AtlasFor has to fill the whole range first.
const Font::Glyph& Font::Atlas::Get(unsigned cp) const {
    if (cp < kFirst || cp > kLast) cp = '?';
    return glyphs[cp - kFirst];
}

Font::~Font() {
    for (auto& [size, atlas] : atlases_)
        if (atlas->texture) glDeleteTextures(1, &atlas->texture);
}

bool Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // A file that did not open also ends up as empty bytes, and that test comes first because stb
    // would read a header from the data.
    if (bytes.empty() || stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)) == 0) {
        Log::Error("Desktop: cannot read the font '" + path + "'; texts are not drawn");
        return false;
    }
    // Stored only after the check, so a failed Load leaves the earlier state as it was.
    data_ = std::move(bytes);
    return true;
}

const Font::Atlas* Font::AtlasFor(int pixelSize) {
    if (data_.empty()) return nullptr;
    // Clamped before the lookup, so sizes 256 and 300 share one atlas.
    if (pixelSize < 4) pixelSize = 4;
    if (pixelSize > 256) pixelSize = 256;
    auto found = atlases_.find(pixelSize);
    if (found != atlases_.end()) return found->second.get();

    auto atlas = std::make_unique<Atlas>();
    atlas->pixelSize = static_cast<float>(pixelSize);
    // The side doubles until its area reaches 260 glyph squares: size 32 needs 266240 pixels, 512
    // x 512 has 262144, so the side becomes 1024.
    int side = 256;
    while (side * side < pixelSize * pixelSize * 260 && side < 4096) side *= 2;
    std::vector<unsigned char> bitmap(static_cast<size_t>(side) * side);
    std::vector<stbtt_packedchar> packed(kLast - kFirst + 1);
    stbtt_pack_context pc{};
    // One pixel of padding keeps linear filtering from blending in a neighbouring glyph.
    stbtt_PackBegin(&pc, bitmap.data(), side, side, 0, 1, nullptr);
    stbtt_PackSetOversampling(&pc, 1, 1);
    stbtt_PackFontRange(&pc, data_.data(), 0, static_cast<float>(pixelSize), kFirst, static_cast<int>(packed.size()), packed.data());
    stbtt_PackEnd(&pc);

    stbtt_fontinfo info;
    stbtt_InitFont(&info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    atlas->ascent = ascent * scale;
    // stb gives the descent as a negative number; here it becomes a positive distance below the
    // baseline.
    atlas->descent = -descent * scale;
    atlas->lineGap = gap * scale;
    for (size_t i = 0; i < packed.size(); ++i) {
        // The pen restarts at zero for each glyph because stbtt_GetPackedQuad advances it, and the
        // quads must be relative to their own pen.
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(packed.data(), side, side, static_cast<int>(i), &x, &y, &q, 0);
        atlas->glyphs.push_back({q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[i].xadvance});
    }
    glGenTextures(1, &atlas->texture);
    glBindTexture(GL_TEXTURE_2D, atlas->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The map owns the atlas by pointer and entries are not erased, so the result stays valid
    // until the Font is destroyed.
    return atlases_.emplace(pixelSize, std::move(atlas)).first->second.get();
}

float Font::Measure(const Atlas& atlas, std::string_view text) const {
    float w = 0;
    for (unsigned cp : Decode(text)) w += atlas.Get(cp).advance;
    return w;
}

std::vector<unsigned> Font::Decode(std::string_view s) {
    std::vector<unsigned> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many bytes follow. For C3 A9, one follows: C3 keeps
        // its low five bits (3), A9 adds 0x29, and 3 * 64 + 41 is 233.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : '?');
        // After a bad sequence only the lead byte is skipped, so a valid character right behind it
        // is still decoded.
        i += ok ? extra + 1 : 1;
    }
    return out;
}

}  // namespace engine
