/*
 * Turns the graphics of the active root canvases into triangles and draws them with one shader
 * program. Render finds the canvases, Walk flattens their hierarchies into entries with a sort
 * order and a clip rectangle, and after sorting, DrawImage or DrawText builds vertices in screen
 * pixels and passes them to Submit. The program, vertex array and uniforms that Render binds are
 * shared state, so the draw methods work only inside its loop. Init has to succeed first, and the
 * same GL context must be current from Init through destruction.
 */
#include "engine/desktop/CanvasRenderer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/desktop/ImageFile.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Positions come in pixels from the lower-left corner and are mapped to -1..1: on a screen 800
// wide, x 400 becomes 0. GL's y also points up, so nothing is flipped.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Mode 0: flat colour; 1: colour times an RGBA texture; 2: colour times the red channel as
// coverage (glyph atlases). Images then take their material's effects: a grey mix (0 = colour,
// 1 = grey) and a slanted shine band (location across the image, half width, brightness).
constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform int uMode;
uniform sampler2D uTexture;
uniform float uGrey;
uniform vec3 uShine;
out vec4 outColor;
void main() {
    if (uMode == 2) {
        outColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
        return;
    }
    vec4 c = uMode == 1 ? vColor * texture(uTexture, vUv) : vColor;
    c.rgb = mix(c.rgb, vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114))), uGrey);
    if (uShine.y > 0.0) {
        float d = abs(vUv.x + (vUv.y - 0.5) * 0.35 - uShine.x);
        c.rgb += vec3(uShine.z * clamp(1.0 - d / uShine.y, 0.0, 1.0));
    }
    outColor = c;
}
)";

// The upright box around the corners, so a rotated rectangle gives a box larger than itself. Masks
// use it because a scissor rectangle cannot be turned.
Rect Bounds2D(const std::array<Vector3, 4>& c) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet give size 0 instead of a negative one: spans 0..10 and 20..30
    // give x0 = 20 and x1 = 10, which is raised to 20. Render skips such clips.
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// The point at (u, v) of the quad with corners lower-left, upper-left, upper-right, lower-right.
Vector2 At(const Vector2 c[4], float u, float v) {
    Vector2 bottom = c[0] + (c[3] - c[0]) * u, top = c[1] + (c[2] - c[1]) * u;
    return bottom + (top - bottom) * v;
}

}  // namespace

CanvasRenderer::~CanvasRenderer() {
    // Names whose sprite could not be loaded are cached as 0 and own no texture.
    for (auto& [name, tex] : sprites_)
        if (tex) glDeleteTextures(1, &tex);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

// Only a failed shader program makes this return false. A font that does not load still leaves
// images drawable.
bool CanvasRenderer::Init(const std::string& fontPath) {
    program_ = gl::Program(kVertex, kFragment, "canvas");
    if (!program_) return false;
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    uMode_ = glGetUniformLocation(program_, "uMode");
    uTexture_ = glGetUniformLocation(program_, "uTexture");
    uGrey_ = glGetUniformLocation(program_, "uGrey");
    uShine_ = glGetUniformLocation(program_, "uShine");
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The 2, 2, 4 split mirrors the fields of Vertex and the shader's locations 0 to 2, so the
    // three must change together. The vertex array records the buffer bound at this point, which
    // is why vbo_ is bound first.
    gl::FloatAttributes({2, 2, 4});
    glBindVertexArray(0);
    if (regular_.Load(fontPath)) {
        std::string boldPath = fontPath;
        // "Sans.ttf" becomes "Sans-Bold.ttf". When that file cannot be opened bold_ stays unloaded
        // and DrawText uses the regular face.
        auto dot = boldPath.rfind(".ttf");
        if (dot != std::string::npos) boldPath.insert(dot, "-Bold");
        std::ifstream probe(boldPath);
        if (probe) bold_.Load(boldPath);
    }
    return true;
}

// The points are meant to be fanned from the first one. A radial fill beyond 180 degrees is not
// convex, and having the centre first keeps the triangles inside it. An amount of 0 or less gives
// no points, which DrawImage takes as nothing to draw.
std::vector<Vector2> CanvasRenderer::FillPolygon(const Image& image, const Vector2 c[4]) {
    std::vector<Vector2> quad{c[0], c[1], c[2], c[3]};
    if (image.GetType() != Image::Type::Filled) return quad;
    const float amount = image.FillAmount();
    if (amount >= 1) return quad;
    if (amount <= 0) return {};
    const int origin = image.FillOrigin();
    switch (image.GetFillMethod()) {
        case Image::FillMethod::Horizontal: {
            // Origin 1 fills from the far side: amount 0.3 covers u from 0.7 to 1, while other
            // origins cover 0 to 0.3.
            float u0 = origin == 1 ? 1 - amount : 0, u1 = origin == 1 ? 1 : amount;
            return {At(c, u0, 0), At(c, u0, 1), At(c, u1, 1), At(c, u1, 0)};
        }
        case Image::FillMethod::Vertical: {
            float v0 = origin == 1 ? 1 - amount : 0, v1 = origin == 1 ? 1 : amount;
            return {At(c, 0, v0), At(c, 0, v1), At(c, 1, v1), At(c, 1, v0)};
        }
        default: break;
    }
    // Radial: a fan around a centre (the middle, an edge middle or a corner), starting at the
    // origin side and sweeping 360, 180 or 90 degrees; the rim follows the rectangle's border.
    float sweep = 360, start = 0;  // start: degrees in (u, v) space, 0 = +u, counter-clockwise
    Vector2 centre(0.5f, 0.5f);
    const auto method = image.GetFillMethod();
    // Counter-clockwise start per origin: for 360 bottom, right, top, left; for 180 and 90 the
    // first angle inside the half or quarter.
    const int o = ((origin % 4) + 4) % 4;
    if (method == Image::FillMethod::Radial360) {
        const float starts[4] = {270, 0, 90, 180};
        start = starts[o];
    } else {
        const float starts[4] = {0, 270, 180, 90};
        start = starts[o];
        if (method == Image::FillMethod::Radial180) {
            sweep = 180;
            // A half fill pivots on the middle of an edge. Origin 0 sits at the bottom middle with
            // start 0, so its half turn runs from the right over the top to the left.
            const Vector2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            centre = centres[o];
        } else {
            sweep = 90;
            // A quarter fill pivots on a corner. Origin 1 is the upper left with start 270, so it
            // sweeps from straight down to straight right.
            const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            centre = corners[o];
        }
    }
    const float dir = image.FillClockwise() ? -1.0f : 1.0f;
    // For example a clockwise half fill from the bottom starts at 0 + 180, and with amount 0.5 it
    // ends at 90, covering the left half.
    if (image.FillClockwise()) start += sweep;  // clockwise sweeps back from the far side
    // About one step per 4 degrees of the full sweep: 90, 45 or 22 steps. The count does not
    // depend on the amount, so a smaller fill gets finer steps.
    const int steps = std::max(4, static_cast<int>(sweep / 4));
    std::vector<Vector2> fan{At(c, centre.x, centre.y)};
    // Runs to steps inclusive, so both ends of the arc get a rim point.
    for (int i = 0; i <= steps; ++i) {
        float a = (start + dir * sweep * amount * static_cast<float>(i) / steps) * Mathf::Deg2Rad;
        Vector2 d(std::cos(a), std::sin(a));
        // Walk from the centre to the unit square's border along d.
        float t = 1e9f;
        // The nearest border along d wins: from the middle at 45 degrees both axes give about
        // 0.707, which lands on the corner (1, 1). The threshold matters for centres on an edge:
        // at 90 degrees rounding can leave d.x slightly below 0, and with centre.x = 0 that would
        // give t = 0 and pull the point back to the centre.
        if (d.x > 1e-6f) t = std::min(t, (1 - centre.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -centre.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1 - centre.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -centre.y / d.y);
        fan.push_back(At(c, centre.x + d.x * t, centre.y + d.y * t));
    }
    return fan;
}

// Failures are cached as well, so a missing or rejected name is tried once and not again every
// frame. DrawImage treats 0 as no texture and draws the plain colour.
GLuint CanvasRenderer::SpriteTexture(const std::string& name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    GLuint tex = 0;
    if (Resources::IsSafeRelativePath("Sprites/" + name)) {
        ImageFile img = ImageFile::Read(Application::ResourcesPath() + "/Sprites/" + name + ".png");
        if (img.width > 0) {
            glGenTextures(1, &tex);
            glBindTexture(GL_TEXTURE_2D, tex);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
            // GL's default minifying filter expects mipmaps. None are uploaded, so without this
            // the texture would be incomplete and could not be sampled properly.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
    }
    sprites_.emplace(name, tex);
    return tex;
}

// Issues one draw call with the vertex array and program that Render bound. The buffer is refilled
// on each call, so no vertices carry over from one graphic to the next. Empty lists are not
// counted as draws.
void CanvasRenderer::Submit(const std::vector<Vertex>& v, GLuint texture, int mode) {
    if (v.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), GL_STREAM_DRAW);
    glUniform1i(uMode_, mode);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
    ++lastDrawCount_;
}

void CanvasRenderer::DrawImage(Image& image, const Color& color) {
    // Corners run lower left, upper left, upper right, lower right; FillPolygon and the edge
    // vectors below depend on that order. Depth is dropped.
    auto corners3 = image.GetRectTransform().GetWorldCorners();
    Vector2 c[4];
    for (int i = 0; i < 4; ++i) c[i] = Vector2(corners3[i].x, corners3[i].y);
    GLuint tex = image.GetSprite().IsSet() ? SpriteTexture(image.GetSprite().name) : 0;
    // A drawn texture has its first row at the bottom, a sprite file at the top.
    bool bottomUp = false;
    // A render texture replaces the sprite only when the lookup returns a non-zero name; otherwise
    // the sprite or the flat colour stays.
    if (auto* raw = dynamic_cast<RawImage*>(&image); raw && raw->Texture() && renderTextures_) {
        if (GLuint drawn = renderTextures_(raw->Texture().get())) tex = drawn, bottomUp = true;
    }
    std::vector<Vector2> poly = FillPolygon(image, c);
    if (poly.size() < 3) return;
    // Texture coordinates from the point's place in the quad (the quad is a parallelogram).
    const Vector2 e1 = c[3] - c[0], e2 = c[1] - c[0];
    // Solves p = c[0] + u * e1 + w * e2. With e1 = (100, 0) and e2 = (0, 50), det is 5000, and a
    // point offset by (25, 10) gets u = 0.25 and w = 0.2. The v written is then 0.8 for a sprite
    // and 0.2 for a drawn texture. A collapsed quad has det 0 and gets zeros instead of a
    // division.
    const float det = e1.x * e2.y - e1.y * e2.x;
    auto vertex = [&](const Vector2& p) {
        Vector2 d = p - c[0];
        float u = det != 0 ? (d.x * e2.y - d.y * e2.x) / det : 0, w = det != 0 ? (e1.x * d.y - e1.y * d.x) / det : 0;
        return Vertex{p.x, p.y, u, bottomUp ? w : 1 - w, color.r, color.g, color.b, color.a};
    };
    std::vector<Vertex> v;
    // A fan around the first point: a plain quad gives the triangles 0, 1, 2 and 0, 2, 3.
    for (size_t i = 1; i + 1 < poly.size(); ++i)
        for (const Vector2* p : {&poly[0], &poly[i], &poly[i + 1]}) v.push_back(vertex(*p));
    const Material* material = image.GetMaterial().get();
    // Uniforms keep their values between draws, so the effects are set just before Submit and
    // cleared after it; otherwise the next image without a material would inherit them.
    if (material) {
        glUniform1f(uGrey_, Mathf::Clamp01(material->GetFloat("_MixFactor")));
        glUniform3f(uShine_, material->GetFloat("_ShineLocation"), material->GetFloat("_ShineWidth"),
                    material->GetFloat("_EmissionGain"));
    }
    Submit(v, tex, tex ? 1 : 0);
    if (material) {
        glUniform1f(uGrey_, 0);
        glUniform3f(uShine_, 0, 0, 0);
    }
}

void CanvasRenderer::DrawText(Text& text, const Color& color) {
    Font& font = (text.GetFontStyle() == Text::FontStyle::Bold || text.GetFontStyle() == Text::FontStyle::BoldAndItalic) && bold_.Loaded()
                     ? bold_
                     : regular_;
    Canvas* canvas = text.GetCanvas();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // The canvas scale goes into the requested size, as the glyph quads are not scaled later: font
    // size 14 at scale 1.5 asks for 21.
    const Font::Atlas* atlas = font.AtlasFor(static_cast<int>(std::lround(text.FontSize() * scale)));
    if (!atlas) return;
    // Text is laid out in the upright box of its rectangle, so it is drawn level even when the
    // rectangle is rotated.
    const Rect r = Bounds2D(text.GetRectTransform().GetWorldCorners());
    const std::string shown = text.DisplayedText();
    const bool wrap = text.HorizontalOverflow() == Text::WrapMode::Wrap && r.width > 0;

    // Lines: the text's own breaks, then word wrapping at the rectangle's width.
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= lets an empty text, or the end after a final line break, still produce a line: "a\n"
    // gives "a" and an empty line, which counts towards the height.
    while (start <= shown.size()) {
        size_t end = shown.find('\n', start);
        std::string para = shown.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!wrap) {
            lines.push_back(para);
        } else {
            std::string line;
            size_t i = 0;
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string candidate = line.empty() ? word : line + " " + word;
                // Greedy wrapping: a word joins the line as long as the result fits. The check for
                // an empty line lets a word wider than the rectangle stand alone, uncut, instead
                // of pushing out an empty line first.
                if (!line.empty() && font.Measure(*atlas, candidate) > r.width) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            lines.push_back(line);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }

    const float lineHeight = (atlas->ascent + atlas->descent + atlas->lineGap) * text.LineSpacing();
    const float total = lineHeight * static_cast<float>(lines.size());
    const int a = static_cast<int>(text.Alignment());
    // The alignment value is read as a 3 by 3 grid: 5 is row 1, column 2, meaning middle right. In
    // the middle row a box from y 100, 60 high, with 40 of text puts top at 150, so the text spans
    // 110 to 150.
    const int column = a % 3, row = a / 3;
    float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + total) * 0.5f : r.y + total;
    // The glyph quads once at (dx, dy) from the text's place, in colour c.
    std::vector<Vertex> v;
    auto emit = [&](float dx, float dy, const Color& c) {
        for (size_t li = 0; li < lines.size(); ++li) {
            const float width = font.Measure(*atlas, lines[li]);
            float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - width) * 0.5f : r.x + r.width - width;
            const float baseline = top - atlas->ascent - lineHeight * static_cast<float>(li);
            // The line start and the baseline are rounded to whole pixels to keep glyph edges
            // sharp; the advances between glyphs are not.
            x = std::round(x);
            for (unsigned cp : Font::Decode(lines[li])) {
                const Font::Glyph& g = atlas->Get(cp);
                // Glyph offsets count downwards while the screen's y points up, so they are
                // subtracted and g.y1 becomes the lower edge, paired with t1.
                float x0 = x + g.x0, x1 = x + g.x1, y0 = std::round(baseline) - g.y1, y1 = std::round(baseline) - g.y0;
                x0 += dx, x1 += dx, y0 += dy, y1 += dy;
                Vertex q[4] = {{x0, y0, g.s0, g.t1, c.r, c.g, c.b, c.a},
                               {x0, y1, g.s0, g.t0, c.r, c.g, c.b, c.a},
                               {x1, y1, g.s1, g.t0, c.r, c.g, c.b, c.a},
                               {x1, y0, g.s1, g.t1, c.r, c.g, c.b, c.a}};
                for (int k : {0, 1, 2, 0, 2, 3}) v.push_back(q[k]);
                x += g.advance;
            }
        }
    };
    // An outline: the text drawn in the rim colour at eight offsets around it, under the text.
    if (auto* outline = text.GetComponent<Outline>(); outline && outline->Enabled()) {
        Color rim = outline->effectColor;
        // The rim takes the text's alpha too, so both fade together.
        rim.a *= color.a;
        // At least one pixel, so a distance of 0.3 at scale 1, which rounds to 0, still shows a
        // rim.
        const float ox = std::max(1.0f, std::round(std::abs(outline->effectDistance.x) * scale));
        const float oy = std::max(1.0f, std::round(std::abs(outline->effectDistance.y) * scale));
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                if (i || j) emit(ox * static_cast<float>(i), oy * static_cast<float>(j), rim);
    }
    // Comes last because triangles within one draw call blend in the order given; the text has to
    // cover the rim copies.
    emit(0, 0, color);
    Submit(v, atlas->texture, 2);
}

// Visits a parent before its children and numbers graphics as it goes, so within one sorting order
// children are drawn over their parents. An inactive object ends its whole branch.
void CanvasRenderer::Walk(Transform& t, std::optional<Rect> clip, std::vector<Entry>& out, int& sequence) {
    GameObject& go = t.gameObject();
    if (!go.ActiveInHierarchy()) return;
    Mask* mask = go.GetComponent<Mask>();
    std::optional<Rect> childClip = clip;
    if (mask && mask->Enabled()) {
        if (auto* rt = go.GetComponent<RectTransform>()) {
            Rect m = Bounds2D(rt->GetWorldCorners());
            // Nested masks can only shrink the visible area. The result applies to the mask's own
            // graphics as well as to everything below it.
            childClip = clip ? Intersect(*clip, m) : m;
        }
    }
    for (Graphic* g : go.GetComponents<Graphic>()) {
        if (!g->Enabled()) continue;
        // A hidden mask graphic is not drawn, but the clip it sets still holds for the children.
        if (mask && mask->Enabled() && !mask->ShowMaskGraphic()) continue;
        Canvas* canvas = g->GetCanvas();
        out.push_back({canvas ? canvas->EffectiveSortingOrder() : 0, sequence++, g, childClip});
    }
    for (int i = 0; i < t.ChildCount(); ++i) Walk(*t.GetChild(i), childClip, out, sequence);
}

void CanvasRenderer::Render(int width, int height) {
    // Reset before the early return, so a frame that draws nothing reports 0.
    lastDrawCount_ = 0;
    width_ = width, height_ = height;
    if (!program_ || !World::Exists()) return;
    std::vector<Canvas*> roots;
    for (GameObject* go : World::Current().AllObjects()) {
        if (!go || go->IsAsset() || !go->ActiveInHierarchy()) continue;
        Canvas* c = go->GetComponent<Canvas>();
        // Nested canvases are left out here because Walk reaches them through their root; adding
        // them would draw them twice.
        if (c && c->Enabled() && c->IsRootCanvas() && c->GetRenderMode() != RenderMode::WorldSpace) roots.push_back(c);
    }
    std::vector<Entry> entries;
    int sequence = 0;
    for (Canvas* c : roots) {
        c->Refresh();
        Walk(c->transform(), std::nullopt, entries, sequence);
    }
    // The sequence runs on across all the canvases, so it settles ties between them too.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so the target's coverage is kept: half-transparent over opaque
    // leaves 0.5 + 1 * 0.5 = 1, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uTexture_, 0);
    glUniform1f(uGrey_, 0);
    glUniform3f(uShine_, 0, 0, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    for (const Entry& e : entries) {
        Color color = e.graphic->GetColor();
        color.a *= CanvasGroup::EffectiveAlpha(e.graphic->gameObject()) * e.graphic->RendererAlpha();
        if (color.a <= 0) continue;
        if (e.clip) {
            if (e.clip->width <= 0 || e.clip->height <= 0) continue;
            glEnable(GL_SCISSOR_TEST);
            // Scissor coordinates start at the lower left, like the clip, so y needs no flip.
            glScissor(static_cast<GLint>(std::floor(e.clip->x)), static_cast<GLint>(std::floor(e.clip->y)),
                      static_cast<GLsizei>(std::ceil(e.clip->width)), static_cast<GLsizei>(std::ceil(e.clip->height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (auto* image = dynamic_cast<Image*>(e.graphic)) DrawImage(*image, color);
        else if (auto* text = dynamic_cast<Text*>(e.graphic)) DrawText(*text, color);
    }
    // The scissor test also limits glClear, so leaving it on would restrict later clears to the
    // last mask.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
}

}  // namespace engine
