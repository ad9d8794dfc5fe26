#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "ui/SimpleCountView.h"

namespace content {

// The look shared by the game scene's HUD canvases.
namespace hud {

// The HUD's canvas scale: laid out at 1920 x 1080 and weighing width and height alike, so the
// elements anchored to the edges keep their places and proportions from 800 x 600 up to a
// full-HD screen and on a phone's 19.5:9.
void ScaleCanvas(engine::Canvas& canvas);

// Light text with a dark rim: readable over the sky and over the street.
engine::Text& Readable(engine::Text& text, int fontSize, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);

// An icon image filling a child "Icon" of `parent`, `inset` canvas units in from each side.
// The icon takes no ray casts: its parent's button does.
engine::Image& Icon(engine::GameObject& parent, const char* sprite, float inset);

// A rectangle anchored and pivoted at the same point of its parent (0..1 per axis).
void Place(engine::GameObject& o, engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size);

inline constexpr engine::Color kBox{0.08f, 0.09f, 0.12f, 0.72f};    // a button's backing
inline constexpr engine::Color kAccent{0.25f, 0.65f, 1, 1};

// A readable label placed in `parent`.
engine::Text* Label(engine::GameObject& parent, const char* name, engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                    const char* text, int fontSize = 30, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
// A button with a backing of `color` and a centred label.
engine::Button* ButtonWith(engine::GameObject& parent, const char* name, engine::Vector2 anchor, engine::Vector2 position,
                           engine::Vector2 size, const char* text, engine::Color color = kBox);

// The row along the top right edge, right to left: pause, the kill button (development builds),
// the phone's button, then the badges. Distances are canvas units in from the right edge; every
// piece is anchored there, so the row keeps its spacing at any screen size and aspect.
inline constexpr float kTopButtonSize = 100;
inline constexpr float kPhoneButtonRight = 256;
// A badge stands clear of the phone's button even while it slides in.
inline constexpr float kBadgesRight = kPhoneButtonRight + kTopButtonSize + 16 + SimpleCountView::kSlide;

// The top left column (money and gems, the video offer beside them) reaches kTopLeftReach in from
// the left edge; the badges' row ends kBadgesBottom below the top.
inline constexpr float kTopLeftReach = 480;
inline constexpr float kBadgesBottom = 74;

// Room along the bottom edge. The narrowest screen the HUD fits, 800 x 600, is 1663 canvas units
// wide; the bottom-right cluster (the weapon in hand and the run button beside it) reaches 455 in
// from the right edge, so what sits centred at the bottom stays within kBottomCentreMaxWidth.
inline constexpr float kNarrowestCanvasWidth = 1663;
inline constexpr float kBottomRightReach = 455;
inline constexpr float kBottomCentreMaxWidth = kNarrowestCanvasWidth - 2 * (kBottomRightReach + 16);

}  // namespace hud
}  // namespace content
