/*
 * Holds three separate UI animators. TweenManager builds its tweens when enabled and steps them in
 * Update; sprite_sheet turns scene time into a frame and pushes it out when it changes;
 * TabViewController eases its entries toward the selected or normal look.
 */
#include "ui/UIKit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Kestiv {

// The settings are read here only, so changing them later has no effect until the next enable.
// Clearing the list first keeps a second enable from leaving two tweens driving one property.
void TweenManager::OnEnable() {
    tweens_.clear();
    auto* rect = GetComponent<engine::RectTransform>();
    if (isPosition && rect) {
        engine::Vector2 now = rect->AnchoredPosition();
        // An axis that is switched off starts and ends at its current value. With only isY on,
        // position (40, 10), startY -100 and endY 0, the move runs from (40, -100) to (40, 0).
        engine::Vector2 from(isX ? startX : now.x, isY ? startY : now.y);
        engine::Vector2 to(isX ? endX : now.x, isY ? endY : now.y);
        // Applied now because a tween doesn't call its setter during its delay; the element would
        // otherwise wait at its old position and then jump.
        rect->SetAnchoredPosition(from);
        engine::Ref<engine::RectTransform> r(rect);
        // The tween drives a 0 to 1 fraction, so one float moves both axes; OutBack takes it above
        // 1 for a moment and carries the element past its end.
        tweens_.emplace_back(0.0f, 1.0f, duration, positionDelay, isLoopable, ease, [r, from, to](float k) {
            if (engine::RectTransform* rt = r.Get()) rt->SetAnchoredPosition(from + (to - from) * k);
        });
    }
    if (isScale) {
        transform().SetLocalScale(engine::Vector3::One() * startScale);
        engine::Transform* t = &transform();
        // Scale keeps OutQuad whatever the ease field says.
        tweens_.emplace_back(startScale, endScale, duration, delayDuration, isScaleLoop, UIEase::OutQuad,
                             [t](float s) { t->SetLocalScale(engine::Vector3::One() * s); });
    }
    if (isFade) {
        if (auto* group = GetComponent<engine::CanvasGroup>()) {
            group->SetAlpha(startFadeVal);
            engine::Ref<engine::CanvasGroup> g(group);
            tweens_.emplace_back(startFadeVal, endFadeVal, duration, fadeDelay, isLoop, ease, [g](float a) {
                if (engine::CanvasGroup* cg = g.Get()) cg->SetAlpha(a);
            });
        }
    }
}

void TweenManager::Update() {
    float dt = engine::Time::UnscaledDeltaTime();
    for (UITween& t : tweens_) t.Step(dt);
}

size_t TweenManager::RunningTweens() const {
    // Tweens still waiting out their delay count as running; ended ones stay in the list,
    // uncounted, until the next enable.
    return std::count_if(tweens_.begin(), tweens_.end(), [](const UITween& t) { return t.Active(); });
}

}  // namespace Kestiv

std::optional<SheetFrame> SpriteSheetFrame(int columns, int rows, int fps, float seconds) {
    if (columns <= 0 || rows <= 0) return std::nullopt;
    SheetFrame f;
    f.scale = engine::Vector2(1.0f / columns, 1.0f / rows);
    // A small epsilon: 0.5 s x 10 fps must be frame 5, not 4.999.
    long long frame = static_cast<long long>(std::floor(static_cast<double>(seconds) * fps + 1e-6));
    long long count = static_cast<long long>(columns) * rows;
    // The second modulo keeps the index in range for negative frames: with 8 frames, -1 gives -1,
    // then 7.
    f.index = static_cast<int>(((frame % count) + count) % count);
    int column = f.index % columns, row = f.index / columns;
    // Frames are numbered from the top row while the offset is measured from the bottom. On a 4 x
    // 2 sheet, index 1 gives (0.25, 0.5) and index 5 gives (0.25, 0).
    f.offset = engine::Vector2(column * f.scale.x, 1 - f.scale.y - row * f.scale.y);
    return f;
}

void sprite_sheet::Start() {
    if (_uvTieX <= 0 || _uvTieY <= 0) {
        engine::Log::Warning("sprite_sheet on '" + gameObject().Name() + "': " + std::to_string(_uvTieX) + " columns and " +
                             std::to_string(_uvTieY) + " rows, disabled");
        SetEnabled(false);
        return;
    }
    if (!FrameSink) {
        engine::Log::Warning("sprite_sheet on '" + gameObject().Name() + "' without a renderer, disabled");
        SetEnabled(false);
    }
}

void sprite_sheet::Update() {
    auto frame = SpriteSheetFrame(_uvTieX, _uvTieY, _fps, engine::Time::TimeSinceLevelLoad());
    // _lastIndex starts at -1, which no frame has, so the first frame is pushed too.
    if (!frame || !FrameSink || frame->index == _lastIndex) return;
    FrameSink(frame->offset, frame->scale);
    _lastIndex = frame->index;
}

void TabViewController::DeselectAll() {
    // Without automatic control this makes entry 0 the selected one, so the next Update starts
    // easing it back to the selected look.
    m_CurrentTab = 0;
    for (ObserveImage& e : m_Images) {
        if (auto* img = e.buttonImage.Get()) img->SetColor(m_ColorNormal);
        if (auto* t = e.transformImage.Get()) t->transform().SetLocalScale(m_ScaleNormal);
    }
}

void TabViewController::AddTabObserver(engine::Image* image, engine::GameObject* transformImage, engine::GameObject* observed) {
    ObserveImage e;
    e.buttonImage.Reset(image);
    e.transformImage.Reset(transformImage);
    e.observeObject.Reset(observed);
    m_Images.push_back(e);
}

void TabViewController::Update() {
    if (auto* blocker = m_AnimationBlocker.Get(); blocker && blocker->ActiveInHierarchy()) return;
    // The share of the remaining way covered this frame: 0.02 s at scale 5 gives 0.1. The clamp
    // makes a long frame land on the goal instead of passing it.
    float k = std::clamp(engine::Time::UnscaledDeltaTime() * m_AnimationDurationScale, 0.0f, 1.0f);
    for (size_t i = 0; i < m_Images.size(); ++i) {
        ObserveImage& e = m_Images[i];
        // In automatic mode several entries can be selected at once, or none.
        bool selected = m_AutoControlTabs ? (e.observeObject && e.observeObject->ActiveInHierarchy())
                                          : static_cast<int>(i) == m_CurrentTab;
        if (auto* img = e.buttonImage.Get()) img->SetColor(engine::Color::Lerp(img->GetColor(), selected ? m_ColorSelect : m_ColorNormal, k));
        if (auto* t = e.transformImage.Get()) {
            engine::Vector3 s = t->transform().LocalScale();
            t->transform().SetLocalScale(s + ((selected ? m_ScaleSelect : m_ScaleNormal) - s) * k);
        }
    }
}
