#pragma once
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

// The look of one kind of screen mark.
struct MarkDetails {
    std::string markType;
    engine::Color color{1, 0, 0, 1};
    engine::Vector3 scale{1, 1, 1};
    engine::Vector2 offset;  // world offset added to the target before projecting
    float hideDistance = 3;
};

// The presets of the mark kinds.
class MarkListBase {
public:
    std::vector<MarkDetails> m_Details;
    int Count() const { return static_cast<int>(m_Details.size()); }
    int GetIndexByType(const std::string& type) const;
    // An unknown kind is logged and gets the first preset (or a plain one when there is none).
    const MarkDetails& GetMarkByType(const std::string& type) const;
};

// The view of one mark over the game view.
class UIMarkViewBase : public engine::Behaviour {
public:
    engine::Ref<engine::Image> m_Image;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    engine::RectTransform* Rect();
    void Hide(bool value);
    bool Hidden() const { return hidden_; }
    virtual void SetIconColor(const engine::Color& color);
    virtual void UpdateDistanceLabel(float) {}

private:
    engine::Ref<engine::RectTransform> m_Rect;
    bool hidden_ = false;
};

// A mark that also shows the distance to its target in whole metres ("12 M").
class UIMarkView : public UIMarkViewBase {
public:
    engine::Ref<engine::Text> m_DistanceLabel;
    int lastDistance = INT_MIN;
    void UpdateDistanceLabel(float distance) override;
};

// One mark and what it points at.
struct MarkContainer {
    engine::Ref<UIMarkViewBase> mark;
    engine::Ref<engine::Transform> target;
    float MinDistanceView = 3;
    engine::Vector3 offset;
    void SetupMark(const MarkDetails& details);
    void FreeResources();
};

// The marks drawn over the game view at the screen position of world targets: one static mark
// (the marked quest's target, set by the quest hub) and the dynamic marks of the quest searches.
// A mark shows the distance from the player, hides when its target is nearer than its hide
// distance, and every mark hides while a dialog window is open.
class UIMarkManager : public engine::Behaviour,
                      public engine::SceneInstance<UIMarkManager, engine::Registration::FirstWins,
                                                   engine::WhenMissing::ReturnNull> {
public:
    MarkContainer m_StaticMark;
    std::vector<std::shared_ptr<MarkContainer>> m_DinamicMarks;
    engine::Ref<engine::GameObject> m_DialogWindow;
    engine::Vector3 CenterViewPort{0.5f, 0.5f, 0};
    MarkListBase m_MarksData;
    engine::Ref<engine::Transform> m_MarkParent;
    // Makes the view of a new dynamic mark under m_MarkParent.
    std::function<UIMarkViewBase*(engine::Transform& parent)> m_UIMarkSimplePrefab;

    static bool InstanceExist() { return Instance() != nullptr; }
    bool IsCanViewMark() const;
    engine::Transform* TargetStaticMark() const { return m_StaticMark.target.Get(); }
    void SetTargetStaticMark(engine::Transform* target) { m_StaticMark.target = target; }
    void ActivateStaticMark(bool value);
    bool StaticMarkActive() const;
    std::shared_ptr<MarkContainer> AddDinamicMark(engine::Transform* target, const std::string& typeMark);
    void RemoveDinamicMarks(const std::shared_ptr<MarkContainer>& mark);
    void HideMark(MarkContainer& container, bool value);
    void UpdateMarkPosition(MarkContainer& container);
    float GetDistance(const MarkContainer& container) const;

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
    void LateUpdate() override;

private:
    bool purge_ = false;
};
