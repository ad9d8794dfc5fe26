/*
 * Places marks on the canvas over world targets. AddDinamicMark creates a container, its view and
 * its preset look; LateUpdate then decides for each mark whether it shows and, if so, projects its
 * target to a canvas position. Removing a mark destroys its view at once but only empties its
 * slot, and LateUpdate drops empty slots after its loop. The static mark uses the same container
 * but is handled only while its view object is active.
 */
#include "ui/UIMarkManager.h"

#include <algorithm>
#include <cmath>

#include "common/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::Vector3;

// ---- presets

int MarkListBase::GetIndexByType(const std::string& type) const {
    // With duplicate kinds the first preset wins.
    for (int i = 0; i < Count(); ++i)
        if (m_Details[i].markType == type) return i;
    return -1;
}

// The result refers into m_Details, so it is good only until that list changes; AddDinamicMark
// uses it up immediately.
const MarkDetails& MarkListBase::GetMarkByType(const std::string& type) const {
    static const MarkDetails plain;
    int index = GetIndexByType(type);
    if (index >= 0) return m_Details[index];
    engine::Log::Error("Screen mark kind '" + type + "' has no preset; the first one is used");
    return m_Details.empty() ? plain : m_Details.front();
}

// ---- views

engine::RectTransform* UIMarkViewBase::Rect() {
    if (!m_Rect) m_Rect.Reset(GetComponent<engine::RectTransform>());
    return m_Rect.Get();
}

void UIMarkViewBase::Hide(bool value) {
    hidden_ = value;
    // Hiding goes through alpha and leaves the object active. LateUpdate relies on this: the
    // static mark's active flag stays the caller's on/off switch, and a mark hidden for distance
    // can come back.
    if (engine::CanvasGroup* group = m_CanvasGroup.Get()) group->SetAlpha(value ? 0.0f : 1.0f);
}

void UIMarkViewBase::SetIconColor(const engine::Color& color) {
    if (engine::Image* image = m_Image.Get()) image->SetColor(color);
}

void UIMarkView::UpdateDistanceLabel(float distance) {
    // The fraction is cut off, so 12.9 reads "12 M", and the text is rebuilt only when the whole
    // number changes. The INT_MIN start lets the first distance through.
    const int n = static_cast<int>(distance);
    if (n == lastDistance) return;
    lastDistance = n;
    if (engine::Text* label = m_DistanceLabel.Get()) label->SetText(std::to_string(n) + " M");
}

void MarkContainer::SetupMark(const MarkDetails& details) {
    // A hide distance of 0 or less turns off hiding by distance.
    MinDistanceView = details.hideDistance;
    offset = Vector3(details.offset.x, details.offset.y, 0);
    if (UIMarkViewBase* view = mark.Get()) {
        view->transform().SetLocalScale(details.scale);
        view->SetIconColor(details.color);
    }
}

void MarkContainer::FreeResources() {
    target = nullptr;
    if (UIMarkViewBase* view = mark.Get()) engine::Destroy(&view->gameObject());
    mark = nullptr;
}

// ---- manager

bool UIMarkManager::IsCanViewMark() const {
    engine::GameObject* dialog = m_DialogWindow.Get();
    return !(dialog && dialog->ActiveInHierarchy());
}

void UIMarkManager::ActivateStaticMark(bool value) {
    UIMarkViewBase* view = m_StaticMark.mark.Get();
    if (view && view->gameObject().ActiveSelf() != value) view->gameObject().SetActive(value);
}

bool UIMarkManager::StaticMarkActive() const {
    UIMarkViewBase* view = m_StaticMark.mark.Get();
    return view && view->gameObject().ActiveSelf();
}

// The returned container is the handle RemoveDinamicMarks expects. Without a parent or a prefab
// function it is still listed, but has no view and draws nothing.
std::shared_ptr<MarkContainer> UIMarkManager::AddDinamicMark(engine::Transform* target, const std::string& typeMark) {
    auto container = std::make_shared<MarkContainer>();
    engine::Transform* parent = m_MarkParent.Get();
    if (parent && m_UIMarkSimplePrefab) container->mark = m_UIMarkSimplePrefab(*parent);
    container->target = target;
    // Has to follow the creation of the view, since it applies the preset's scale and colour to
    // it.
    container->SetupMark(m_MarksData.GetMarkByType(typeMark));
    m_DinamicMarks.push_back(container);
    return container;
}

void UIMarkManager::RemoveDinamicMarks(const std::shared_ptr<MarkContainer>& mark) {
    auto it = std::find(m_DinamicMarks.begin(), m_DinamicMarks.end(), mark);
    // The null test matters when a null mark is passed: the search could then match a slot already
    // emptied in this pass.
    if (it == m_DinamicMarks.end() || !*it) return;
    (*it)->FreeResources();
    *it = nullptr;  // the slot goes at the end of the next pass
    purge_ = true;
}

void UIMarkManager::HideMark(MarkContainer& container, bool value) {
    if (UIMarkViewBase* view = container.mark.Get()) view->Hide(value);
}

float UIMarkManager::GetDistance(const MarkContainer& container) const {
    engine::Transform* target = container.target.Get();
    if (!target) return 0;
    Vector3 from;
    // From the player when the game has one; otherwise from the camera.
    if (const IPlayerInteractions* player = Services::Current().interactions.Get(); player && player->Present())
        from = player->PlayerPosition();
    else if (engine::Camera* camera = engine::Camera::Main()) from = camera->ViewportToWorldPoint(Vector3(0.5f, 0.5f, 0.5f));
    return Vector3::Distance(from, target->Position());
}

void UIMarkManager::UpdateMarkPosition(MarkContainer& container) {
    engine::Transform* target = container.target.Get();
    UIMarkViewBase* view = container.mark.Get();
    engine::Camera* camera = engine::Camera::Main();
    if (!target || !view || !camera) return;
    Vector3 viewport = camera->WorldToViewportPoint(target->Position() + container.offset);
    if (viewport.z < 0) {
        // Behind the camera: far off the screen on the side of the target, never mirrored into view.
        viewport = camera->WorldToViewportPoint(target->Position());
        // Projection mirrors a point behind the camera through the centre, so the direction is
        // taken from the point back across the centre. A viewport point of (0.8, 0.5) gives (-0.3,
        // 0), which ends at (-19.5, 0.5), far beyond the left edge.
        Vector3 away = CenterViewPort - viewport;
        // Depth is dropped so that it doesn't shorten the sideways part when normalizing.
        away.z = 0;
        if (away.SqrMagnitude() < 1e-8f) away = Vector3(0, -1, 0);  // straight behind: below the screen
        viewport = CenterViewPort + away.Normalized() * 20.0f;
    }
    viewport.z = 0;
    const Vector3 screen = camera->ViewportToScreenPoint(viewport);
    engine::RectTransform* rect = view->Rect();
    if (!rect) return;
    engine::Canvas* canvas = view->gameObject().GetComponentInParent<engine::Canvas>();
    // Converts screen pixels to canvas units: x = 960 at scale factor 1.5 becomes 640. A missing
    // canvas or a zero factor counts as 1.
    const float scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    // Both anchors sit in the parent's lower left corner, so the anchored position is measured
    // from there, as the screen point is.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetAnchoredPosition(engine::Vector2(screen.x / scale, screen.y / scale));
}

void UIMarkManager::LateUpdate() {
    const bool canView = IsCanViewMark();
    if (m_StaticMark.mark && m_StaticMark.mark->gameObject().ActiveSelf()) {
        const float d = GetDistance(m_StaticMark);
        // The target's active state isn't tested here, unlike for the dynamic marks below.
        if (!canView || !m_StaticMark.target || (m_StaticMark.MinDistanceView > 0 && d < m_StaticMark.MinDistanceView)) {
            HideMark(m_StaticMark, true);
        } else {
            HideMark(m_StaticMark, false);
            UpdateMarkPosition(m_StaticMark);
            m_StaticMark.mark->UpdateDistanceLabel(d);
        }
    }
    // The count is fixed up front and each container is held by its own shared pointer, so marks
    // added during the pass wait for the next one, and a removal or a regrown list can't pull the
    // current container away.
    const size_t count = m_DinamicMarks.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<MarkContainer> mark = m_DinamicMarks[i];
        if (!mark) continue;
        engine::Transform* target = mark->target.Get();
        const bool show = canView && target && target->gameObject().ActiveInHierarchy() &&
                          !(mark->MinDistanceView > 0 && GetDistance(*mark) < mark->MinDistanceView);
        HideMark(*mark, !show);
        if (show) UpdateMarkPosition(*mark);
    }
    // Erasing only after the loop keeps the indices above steady.
    if (purge_) std::erase(m_DinamicMarks, nullptr);
    purge_ = false;
}
