/*
 * Judges a screenshot by one named rule and answers in text: empty when the picture keeps the
 * rule, else a line with the values that broke it. ApplyImageRule chooses the rule by name; two
 * rules look at pixels alone, while the other two also ask the RuleContext for a probe value or an
 * element's rectangle. Each rule reads its numbers with a default at the place of use, and
 * CheckImageRule tests those numbers separately. Pixel positions count from the bottom-left and go
 * through Pixels::FromBottom, which does no bounds check, so coordinates have to lie inside the
 * image before the call.
 */
#include "engine/play/ImageRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>

namespace engine::play {
namespace {

// These names must match the strings ApplyImageRule compares. A name added only here would pass
// IsImageRule and then be answered with "unknown rule".
constexpr std::array<const char*, 4> kRules = {"notOneColour", "noFlatWhite", "playerNearCentre", "hudIcons"};

// A key that no rule looks up has no effect, so a misspelt parameter leaves the default in force.
double Param(const ImageRule& r, const char* name, double fallback) {
    auto it = r.numbers.find(name);
    return it == r.numbers.end() ? fallback : it->second;
}

// Every argument travels as a double, so formats must use the %f family even for counts (%.0f).
// Text beyond 255 characters is cut.
std::string Fmt(const char* format, double a = 0, double b = 0, double c = 0, double d = 0, double e = 0, double f = 0) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c, d, e, f);
    return text;
}

struct Mean {
    double r = 0, g = 0, b = 0;
    int n = 0;
    void Add(const uint8_t* p) { r += p[0], g += p[1], b += p[2], ++n; }
    // Turns the byte sums into averages in 0..1. With no samples it gives zeros instead of
    // dividing by zero, which then compares like black.
    Mean Done() const { return n ? Mean{r / n / 255, g / n / 255, b / n / 255, n} : Mean{}; }
};

std::string NotOneColour(const ImageRule& rule, const Pixels& img) {
    // A step of 0, or a fraction such as 0.5 that truncates to 0, would keep the loops from
    // advancing, hence the lower bound of 1.
    const int step = std::max(1, static_cast<int>(Param(rule, "step", 8)));
    const size_t want = static_cast<size_t>(Param(rule, "minColours", 16));
    std::set<uint32_t> colours;
    for (int y = 0; y < img.height; y += step)
        for (int x = 0; x < img.width; x += step) {
            const uint8_t* p = img.FromBottom(x, y);
            // Packs the three channels into one key, so (255, 128, 0) becomes 0xFF8000. Alpha is
            // left out and cannot make two pixels differ.
            colours.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
        }
    // The grid limits what can be found: a 16 x 16 picture with step 8 has 4 samples and cannot
    // reach the default of 16 colours.
    if (colours.size() >= want) return {};
    return Fmt("%.0f colours on the grid, want at least %.0f", static_cast<double>(colours.size()), static_cast<double>(want));
}

std::string NoFlatWhite(const ImageRule& rule, const Pixels& img) {
    const int level = static_cast<int>(Param(rule, "level", 235));
    const int cell = std::max(2, static_cast<int>(Param(rule, "cell", 16)));
    const double maxFraction = Param(rule, "maxFraction", 0.05);
    // Whole cells only. 1920 x 1080 with cell 16 gives 120 x 67 cells, and the top 8 pixel rows
    // are not judged. A picture smaller than one cell passes.
    const int cw = img.width / cell, ch = img.height / cell;
    if (cw < 1 || ch < 1) return {};
    // A cell is flat white when every sampled pixel is near-white and they barely differ.
    std::vector<char> white(static_cast<size_t>(cw) * static_cast<size_t>(ch), 0);
    for (int cy = 0; cy < ch; ++cy)
        for (int cx = 0; cx < cw; ++cx) {
            int lo = 255, hi = 0;
            for (int y = cy * cell; y < (cy + 1) * cell; y += 2)
                for (int x = cx * cell; x < (cx + 1) * cell; x += 2) {
                    const uint8_t* p = img.FromBottom(x, y);
                    lo = std::min({lo, int(p[0]), int(p[1]), int(p[2])});
                    hi = std::max({hi, int(p[0]), int(p[1]), int(p[2])});
                }
            // lo and hi span all three channels of all samples, so a tint counts as a difference
            // just as texture does. With level 235, values of 240..248 are flat white, 240..250
            // are not.
            white[static_cast<size_t>(cy * cw + cx)] = lo >= level && hi - lo <= 8;
        }
    // The largest 4-connected group of white cells.
    std::vector<char> seen(white.size(), 0);
    size_t best = 0;
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    for (size_t start = 0; start < white.size(); ++start) {
        if (!white[start] || seen[start]) continue;
        std::vector<size_t> todo{start};
        // Cells are marked when they are queued, not when they are taken out, so none enters the
        // list twice and gets counted twice.
        seen[start] = 1;
        size_t count = 0;
        int x0 = cw, y0 = ch, x1 = 0, y1 = 0;
        while (!todo.empty()) {
            size_t i = todo.back();
            todo.pop_back();
            ++count;
            const int x = static_cast<int>(i % static_cast<size_t>(cw)), y = static_cast<int>(i / static_cast<size_t>(cw));
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                // The bounds test has to come before the index: x equal to cw would otherwise land
                // on the first cell of the next row and join regions across the picture's edges.
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= cw || ny[k] >= ch) continue;
                size_t j = static_cast<size_t>(ny[k] * cw + nx[k]);
                if (white[j] && !seen[j]) seen[j] = 1, todo.push_back(j);
            }
        }
        if (count > best) best = count, bx0 = x0, by0 = y0, bx1 = x1, by1 = y1;
    }
    // The share is of whole cells, not pixels. Of 8040 cells, a maxFraction of 0.05 allows a
    // region of 402.
    const double fraction = static_cast<double>(best) / static_cast<double>(white.size());
    if (fraction <= maxFraction) return {};
    // The upper cell indices are inclusive, so 1 is added to reach the far edge: cells 3..5 of 16
    // pixels are reported as 48..96.
    return Fmt("flat white region of %.1f%% of the screen (x %.0f..%.0f, y %.0f..%.0f from the bottom-left), allowed %.1f%%",
               fraction * 100, bx0 * cell, (bx1 + 1) * cell, by0 * cell, (by1 + 1) * cell, maxFraction * 100);
}

// Compares each channel's share of the sum, so shading does not change the hue, and limits
// brightness separately. For the colour (0.72, 0.72, 0.70), a pixel (92, 92, 89) has about half
// the brightness and shares of 0.337, 0.337, 0.326 against 0.336, 0.336, 0.327, so it matches.
bool ColourMatches(const uint8_t* p, const std::vector<double>& want, double tolerance) {
    const double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
    const double sum = r + g + b, wsum = want[0] + want[1] + want[2];
    // Black has no hue, and its shares would divide by zero.
    if (sum <= 0 || wsum <= 0) return false;
    const double ratio = sum / wsum;
    if (ratio < 0.25 || ratio > 1.4) return false;
    return std::abs(r / sum - want[0] / wsum) <= tolerance && std::abs(g / sum - want[1] / wsum) <= tolerance &&
           std::abs(b / sum - want[2] / wsum) <= tolerance;
}

std::string PlayerNearCentre(const ImageRule& rule, const Pixels& img, const RuleContext& ctx) {
    const std::string probe = rule.probe.empty() ? "player.screen" : rule.probe;
    Value v = ctx.probe ? ctx.probe(probe) : Value{};
    auto p = AsPoint(v);
    if (!p) return probe + " is " + Describe(v);
    if (p->z <= 0) return Fmt("the player is behind the camera (depth %.2f)", p->z);
    const double maxOffset = Param(rule, "maxOffset", 0.25);
    // Offsets are fractions of the width and height: x 1500 on a 1920 wide picture is 540 from the
    // centre, or 0.28, and breaks the default 0.25.
    const double dx = std::abs(p->x - img.width / 2.0) / img.width, dy = std::abs(p->y - img.height / 2.0) / img.height;
    if (dx > maxOffset || dy > maxOffset)
        return Fmt("the player is drawn at (%.0f, %.0f), %.2f / %.2f of the screen from the centre, allowed %.2f", p->x, p->y, dx, dy,
                   maxOffset);
    const std::vector<double> colour = rule.colour.empty() ? std::vector<double>{0.72, 0.72, 0.70} : rule.colour;
    const double tolerance = Param(rule, "tolerance", 0.06);
    // Around the point, not only on it: the crosshair may sit at the screen centre.
    int samples = 0, matches = 0;
    for (int dyp = -24; dyp <= 24; dyp += 4)
        for (int dxp = -24; dxp <= 24; dxp += 4) {
            const int x = static_cast<int>(p->x) + dxp, y = static_cast<int>(p->y) + dyp;
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            ++samples;
            matches += ColourMatches(img.FromBottom(x, y), colour, tolerance);
        }
    // One sample in five is enough. The full 13 x 13 grid has 169 samples and needs 34 matches;
    // near an edge only the samples on the screen count.
    if (samples > 0 && matches * 5 >= samples) return {};
    // Clamped because a maxOffset of 0.5 or more lets the point lie off the picture.
    const uint8_t* c = img.FromBottom(std::clamp(static_cast<int>(p->x), 0, img.width - 1), std::clamp(static_cast<int>(p->y), 0, img.height - 1));
    return Fmt("the player's colour covers %.0f of %.0f samples round (%.0f, %.0f)", matches, samples, p->x, p->y) +
           Fmt("; the pixel there is (%.0f, %.0f, %.0f)", c[0], c[1], c[2]);
}

// Elements are judged in order and the first one that fails ends the rule, so later ones go
// unreported.
std::string HudIcons(const ImageRule& rule, const Pixels& img, const RuleContext& ctx) {
    const double inset = Param(rule, "inset", 0.2), minContrast = Param(rule, "minContrast", 0.06);
    for (const std::string& name : rule.elements) {
        std::optional<Rect> r = ctx.element ? ctx.element(name) : std::nullopt;
        if (!r) return name + " is missing or hidden";
        if (r->x < 0 || r->y < 0 || r->x + r->width > img.width || r->y + r->height > img.height || r->width < 4 || r->height < 4)
            return name + Fmt(" at (%.0f, %.0f, %.0f x %.0f) is not on the screen", r->x, r->y, r->width, r->height);
        Mean inside, around;
        // The inset trims each side by a share of the size: x 100 and width 50 with inset 0.2
        // samples 110..140.
        const int x0 = static_cast<int>(r->x + r->width * inset), x1 = static_cast<int>(r->x + r->width * (1 - inset));
        const int y0 = static_cast<int>(r->y + r->height * inset), y1 = static_cast<int>(r->y + r->height * (1 - inset));
        for (int y = y0; y <= y1; y += 2)
            for (int x = x0; x <= x1; x += 2) inside.Add(img.FromBottom(x, y));
        const int m = 6;
        const int ox0 = static_cast<int>(r->x) - m, ox1 = static_cast<int>(r->x + r->width) + m;
        const int oy0 = static_cast<int>(r->y) - m, oy1 = static_cast<int>(r->y + r->height) + m;
        for (int y = oy0; y <= oy1; y += 2)
            for (int x = ox0; x <= ox1; x += 2) {
                // The ring starts more than 2 pixels outside the rectangle and ends about 6 out;
                // the strip between belongs to neither mean.
                const bool ring = x < r->x - 2 || x > r->x + r->width + 2 || y < r->y - 2 || y > r->y + r->height + 2;
                if (ring && x >= 0 && y >= 0 && x < img.width && y < img.height) around.Add(img.FromBottom(x, y));
            }
        const Mean a = inside.Done(), b = around.Done();
        // Only the averages are compared, so a patterned icon whose mean equals its surroundings
        // has no contrast. A difference of 0.1 in one channel alone gives 0.033, below the default
        // 0.06.
        const double contrast = (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b)) / 3;
        if (contrast < minContrast)
            return name + Fmt(" at (%.0f, %.0f): inside (%.2f, %.2f, %.2f)", r->x, r->y, a.r, a.g, a.b) +
                   Fmt(" looks like around it (%.2f, %.2f, %.2f), contrast %.3f < ", b.r, b.g, b.b, contrast) + Fmt("%.3f", minContrast);
    }
    return {};
}

}  // namespace

bool IsImageRule(std::string_view name) {
    // Comparing with a string_view compares the text, not the pointers.
    return std::find(kRules.begin(), kRules.end(), name) != kRules.end();
}

std::string ImageRuleNames() {
    std::string names;
    for (const char* r : kRules) names += (names.empty() ? "" : ", ") + std::string(r);
    return names;
}

std::string CheckImageRule(const ImageRule& rule) {
    for (const auto& [key, value] : rule.numbers)
        if (!std::isfinite(value) || value < 0) return "'" + key + "' must be a number of 0 or more";
    if (!rule.colour.empty() && std::any_of(rule.colour.begin(), rule.colour.end(), [](double c) { return c < 0 || c > 1; }))
        return "'colour' is [r, g, b] in 0..1";
    if (rule.rule == "hudIcons" && rule.elements.empty()) return "needs 'elements'";
    return {};
}

std::string ApplyImageRule(const ImageRule& rule, const Pixels& img, const RuleContext& ctx) {
    // Tested before any rule runs, since the rules divide by the width and height and clamp to
    // width - 1 and height - 1.
    if (img.width < 1 || img.height < 1) return "the screenshot is empty";
    if (rule.rule == "notOneColour") return NotOneColour(rule, img);
    if (rule.rule == "noFlatWhite") return NoFlatWhite(rule, img);
    if (rule.rule == "playerNearCentre") return PlayerNearCentre(rule, img, ctx);
    if (rule.rule == "hudIcons") return HudIcons(rule, img, ctx);
    return "unknown rule " + rule.rule;
}

}  // namespace engine::play
