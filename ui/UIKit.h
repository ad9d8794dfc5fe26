#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/UITween.h"

namespace Kestiv {

// Position, scale and fade of a UI element, restarted from the start values each time the
// element is enabled. Unscaled time.
class TweenManager : public engine::Behaviour {
public:
    bool isScale = false, isScaleLoop = false;
    float startScale = 2, endScale = 1, delayDuration = 0;
    bool isPosition = true, isLoopable = false;
    float positionDelay = 0;
    bool isX = false;
    float startX = 0, endX = 0;
    bool isY = true;
    float startY = 0, endY = 0;
    bool isFade = false, isLoop = false;
    float fadeDelay = 0, startFadeVal = 1, endFadeVal = 0;
    float duration = 1;
    UIEase ease = UIEase::Linear;

    size_t RunningTweens() const;
    void Shake() {}

    void OnEnable() override;
    void Update() override;

private:
    std::vector<UITween> tweens_;
};

}  // namespace Kestiv

// The frame of a sheet of columns x rows frames at fps, `seconds` after the scene loaded: the
// texture offset and scale. None for a sheet without columns or rows.
struct SheetFrame {
    int index = 0;
    engine::Vector2 offset, scale;
};
std::optional<SheetFrame> SpriteSheetFrame(int columns, int rows, int fps, float seconds);

// Frame-by-frame animation of a sprite sheet on scaled scene time. The renderer's material is
// reached through FrameSink (the texture offset and scale); without one, or with 0 columns or
// rows, the component disables itself with a warning.
class sprite_sheet : public engine::Behaviour {
public:
    int _uvTieX = 1, _uvTieY = 1, _fps = 10;
    std::function<void(const engine::Vector2& offset, const engine::Vector2& scale)> FrameSink;
    int LastIndex() const { return _lastIndex; }

    void Start() override;
    void Update() override;

private:
    int _lastIndex = -1;
};

// Tab highlighting: each entry's image colour and transform scale move toward the selected or
// the normal look (unscaled time).
class TabViewController : public engine::Behaviour {
public:
    struct ObserveImage {
        engine::Ref<engine::Image> buttonImage;
        engine::Ref<engine::GameObject> transformImage;
        engine::Ref<engine::GameObject> observeObject;
    };
    float m_AnimationDurationScale = 5;
    engine::Color m_ColorNormal = engine::Color::White(), m_ColorSelect = engine::Color::White();
    engine::Vector3 m_ScaleNormal = engine::Vector3::One(), m_ScaleSelect = engine::Vector3::One();
    std::vector<ObserveImage> m_Images;
    engine::Ref<engine::GameObject> m_AnimationBlocker;
    bool m_AutoControlTabs = true;
    int m_CurrentTab = 0;

    void DeselectAll();
    void Clear() { m_Images.clear(); }
    void AddTabObserver(engine::Image* image, engine::GameObject* transformImage, engine::GameObject* observed);

    void OnEnable() override { DeselectAll(); }
    void Update() override;
};
