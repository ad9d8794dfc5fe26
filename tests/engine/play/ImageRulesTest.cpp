// The screenshot rules on made-up pictures: each rule keeps a sound picture and breaks on the
// fault it is for, naming the values.
#include <gtest/gtest.h>

#include "engine/play/ImageRules.h"

namespace {

using namespace engine::play;

Pixels Filled(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    Pixels p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (size_t i = 0; i < p.rgba.size(); i += 4) p.rgba[i] = r, p.rgba[i + 1] = g, p.rgba[i + 2] = b, p.rgba[i + 3] = 255;
    return p;
}
// Fills a rectangle whose end column x1 and end row y1 are left out, counting y from the bottom.
// Nothing is clipped here, so it must lie inside the picture; alpha keeps its value.
void Paint(Pixels& p, int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint8_t* q = const_cast<uint8_t*>(p.FromBottom(x, y));
            q[0] = r, q[1] = g, q[2] = b;
        }
}
// A picture with many colours: a gradient.
Pixels Scene(int w = 320, int h = 180) {
    Pixels p = Filled(w, h, 0, 0, 0);
    // Multiplying before dividing keeps the integer result from collapsing to 0: at width 320, x =
    // 160 gives 100 and x = 319 gives 199, so no pixel is white.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Paint(p, x, y, x + 1, y + 1, static_cast<uint8_t>(x * 200 / w), static_cast<uint8_t>(y * 200 / h), 220);
    return p;
}
ImageRule Rule(const char* name) {
    ImageRule r;
    r.rule = name;
    return r;
}

TEST(ImageRulesTest, OneColourAndFlatWhite) {
    RuleContext ctx;
    EXPECT_EQ(ApplyImageRule(Rule("notOneColour"), Scene(), ctx), "");
    EXPECT_EQ(ApplyImageRule(Rule("notOneColour"), Filled(320, 180, 0, 0, 0), ctx), "1 colours on the grid, want at least 16");

    Pixels p = Scene();
    EXPECT_EQ(ApplyImageRule(Rule("noFlatWhite"), p, ctx), "");
    // 48 of 180 rows are 26.7% of the area; the 27.3% expected below is the rule's own measure, so
    // changing how it measures changes that text.
    Paint(p, 0, 0, 320, 48, 255, 255, 255);  // the lower quarter white, as a missing panel
    EXPECT_EQ(ApplyImageRule(Rule("noFlatWhite"), p, ctx),
              "flat white region of 27.3% of the screen (x 0..320, y 0..48 from the bottom-left), allowed 5.0%");
}

TEST(ImageRulesTest, PlayerNearTheCentreInHisColour) {
    engine::Vector3 at(160, 90, 5);
    RuleContext ctx;
    // The probe answers any name and captures the point by reference, so each later assignment
    // moves the player without a new context.
    ctx.probe = [&](std::string_view) { return Value(at); };
    ImageRule rule = Rule("playerNearCentre");
    // 0.72 is about 184 of 255, while the body is painted 150: the rule has to accept the same
    // tint in a darker shade.
    rule.colour = {0.72, 0.72, 0.70};
    Pixels p = Scene();
    Paint(p, 140, 60, 180, 130, 150, 150, 146);  // the lit grey body round the point
    EXPECT_EQ(ApplyImageRule(rule, p, ctx), "");
    at = engine::Vector3(300, 90, 5);
    // (300 - 160) / 320 is 0.4375, shown as 0.44; vertically the point is still centred.
    EXPECT_EQ(ApplyImageRule(rule, p, ctx), "the player is drawn at (300, 90), 0.44 / 0.00 of the screen from the centre, allowed 0.25");
    at = engine::Vector3(160, 90, -1);
    EXPECT_EQ(ApplyImageRule(rule, p, ctx), "the player is behind the camera (depth -1.00)");
    at = engine::Vector3(160, 90, 5);
    Paint(p, 100, 30, 220, 150, 200, 40, 40);  // something red where he should be
    EXPECT_NE(ApplyImageRule(rule, p, ctx).find("the player's colour covers 0 of"), std::string::npos);
}

TEST(ImageRulesTest, HudIconsDrawnInTheirRectangles) {
    RuleContext ctx;
    ctx.element = [](std::string_view name) -> std::optional<engine::Rect> {
        if (name == "Shown") return engine::Rect(250, 120, 40, 40);
        return std::nullopt;
    };
    ImageRule rule = Rule("hudIcons");
    rule.elements = {"Shown"};
    Pixels p = Filled(320, 180, 90, 90, 90);
    // 90 / 255 is 0.35, and the icon's rectangle and its surroundings share it, so nothing shows
    // that an icon was drawn.
    EXPECT_NE(ApplyImageRule(rule, p, ctx).find("Shown at (250, 120): inside (0.35, 0.35, 0.35) looks like around it"), std::string::npos);
    Paint(p, 250, 120, 290, 160, 30, 30, 60);
    EXPECT_EQ(ApplyImageRule(rule, p, ctx), "");
    // Shown still passes, so the one message is about Hidden, for which the lookup returns
    // nullopt.
    rule.elements = {"Shown", "Hidden"};
    EXPECT_EQ(ApplyImageRule(rule, p, ctx), "Hidden is missing or hidden");
}

}  // namespace
