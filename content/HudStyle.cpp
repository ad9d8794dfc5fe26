/*
 * Small helpers from which the HUD is built in code. Place gives an object its rectangle; Label
 * and ButtonWith create a child, place it and add its graphics, and Label passes its text through
 * Readable so that labels made here share one look. The returned components belong to objects
 * already parented, so a caller only adjusts them or adds listeners.
 */
#include "content/HudStyle.h"

#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"

namespace content::hud {

void ScaleCanvas(engine::Canvas& canvas) {
    canvas.SetScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
    canvas.SetReferenceResolution({1920, 1080});
    canvas.SetMatchMode(engine::ScreenMatchMode::MatchWidthOrHeight);
    // Half way between matching width and height: at 800 x 600 the scale is the square root of
    // 800/1920 * 600/1080, about 0.481, which makes the canvas 800 / 0.481, about 1663 units wide.
    canvas.SetMatchWidthOrHeight(0.5f);
}

engine::Text& Readable(engine::Text& text, int fontSize, engine::TextAnchor alignment) {
    text.SetFontSize(fontSize);
    text.SetColor({0.97f, 0.97f, 0.95f, 1});
    text.SetAlignment(alignment);
    // An outline already there is reused, so styling the same text twice does not stack a second
    // rim.
    auto* outline = text.GetComponent<engine::Outline>();
    if (!outline) outline = text.gameObject().AddComponent<engine::Outline>();
    outline->effectColor = {0.02f, 0.02f, 0.04f, 0.9f};
    outline->effectDistance = {2, 2};
    return text;
}

engine::Image& Icon(engine::GameObject& parent, const char* sprite, float inset) {
    engine::GameObject* o = engine::CreateUIObject("Icon", &parent.transform());
    auto* rect = o->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetPivot({0.5f, 0.5f});
    // With the anchors on the parent's corners the size is relative to the parent's: an inset of
    // 10 gives -20, so in a 100-unit button the icon is 80 wide and follows any resize.
    rect->SetSizeDelta({-2 * inset, -2 * inset});
    rect->SetAnchoredPosition({0, 0});
    auto* image = o->AddComponent<engine::Image>();
    if (sprite) image->SetSprite(sprite);
    image->SetRaycastTarget(false);
    return *image;
}

void Place(engine::GameObject& o, engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    // Pivot and anchor coincide, so the position is the offset between the same point of both
    // rectangles: anchor {1, 1} with {-20, -130} puts the top right corner 20 left of and 130
    // below the parent's.
    rect->SetPivot(anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
}

engine::Text* Label(engine::GameObject& parent, const char* name, engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                    const char* text, int fontSize, engine::TextAnchor alignment) {
    engine::GameObject* o = engine::CreateUIObject(name, &parent.transform());
    Place(*o, anchor, position, size);
    auto* label = o->AddComponent<engine::Text>();
    label->SetText(text);
    Readable(*label, fontSize, alignment);
    return label;
}

engine::Button* ButtonWith(engine::GameObject& parent, const char* name, engine::Vector2 anchor, engine::Vector2 position,
                           engine::Vector2 size, const char* text, engine::Color color) {
    engine::GameObject* o = engine::CreateUIObject(name, &parent.transform());
    Place(*o, anchor, position, size);
    o->AddComponent<engine::Image>()->SetColor(color);
    auto* button = o->AddComponent<engine::Button>();
    Label(*o, "Label", {0.5f, 0.5f}, {0, 0}, size, text, 34);
    return button;
}

}  // namespace content::hud
