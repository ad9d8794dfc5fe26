/*
 * Builds the quest widgets and keeps them in step with the marked quest. BuildQuestHud makes two
 * canvases, one in plain pixels for the screen marks and one that scales with the HUD for the text
 * lines, and a 3D arrow in the world. After that the small behaviours read GameEventManager and
 * QwestTimerManager each frame, so nothing has to notify them. Search marks arrive through the
 * quest services: SearchMarksJoin turns ids into the mark manager's containers, held in a
 * per-World module. UseVisibleQuestTriggers is independent of the HUD and gives the event manager
 * trigger templates that can be seen.
 */
#include "content/QuestHud.h"
#include "content/HudStyle.h"
#include "missions/IdentifyingTag.h"

#include <map>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "missions/DirectionArrow.h"
#include "missions/QwestTimerManager.h"
#include "missions/GameEventManager.h"
#include "missions/QuestServices.h"
#include "missions/QuestTriggers.h"
#include "ui/UIMarkManager.h"

namespace content {
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr Color kQuestColor{1.0f, 0.78f, 0.1f, 1};

// Both anchors are set to one point, so the size delta is the real size and the position is the
// offset of the widget's centre from that point.
engine::RectTransform* Place(GameObject& o, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

engine::Text* Label(GameObject& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size, int fontSize) {
    GameObject* o = engine::CreateUIObject(name, &parent.transform());
    Place(*o, anchor, position, size);
    auto* label = o->AddComponent<engine::Text>();
    label->SetFontSize(fontSize);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetRaycastTarget(false);  // shows only; touches go through to the controls
    return label;
}

// A diamond (a turned square) with an optional distance label under it.
template <class View>
View* MarkView(engine::Transform& parent, const char* name, float size, bool label) {
    GameObject* o = engine::CreateUIObject(name, &parent);
    // Anchored to the parent's bottom-left corner, so an anchored position reads as coordinates
    // from that corner.
    Place(*o, {0, 0}, {0, 0}, {size, size});
    auto* view = o->AddComponent<View>();
    view->m_CanvasGroup.Reset(o->AddComponent<engine::CanvasGroup>());
    GameObject* icon = engine::CreateUIObject("Icon", &o->transform());
    // A square turned by 45 degrees is about 1.41 times its side across, so a side of 0.7 keeps
    // the diamond within the mark's box: at size 44 the side is 30.8 and the diagonal about 43.6.
    Place(*icon, {0.5f, 0.5f}, {0, 0}, {size * 0.7f, size * 0.7f});
    icon->transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 45));
    auto* image = icon->AddComponent<engine::Image>();
    image->SetRaycastTarget(false);
    view->m_Image.Reset(image);
    // Resolved at compile time, so the base view type can be used here without having a distance
    // label. At size 44 the label's centre is 39.6 below the mark's.
    if constexpr (std::is_same_v<View, UIMarkView>)
        if (label) view->m_DistanceLabel.Reset(Label(*o, "Distance", {0.5f, 0.5f}, {0, -size * 0.9f}, {160, 36}, 26));
    return view;
}

// The searches' marks by the ids the quest services hand out, per World.
struct SearchMarks : engine::WorldModule {
    // Counts up and is not lowered when a mark is removed, so an old id cannot come to mean a
    // newer mark in the same World.
    int next = 0;
    std::map<int, std::shared_ptr<MarkContainer>> marks;
};
SearchMarks& Marks() { return engine::World::Current().Module<SearchMarks>(); }

class SearchMarksJoin final : public IQuestMarks {
public:
    int AddMark(const std::string& kind) override {
        // An id is handed out even when there is no mark manager. No entry is stored for it then,
        // and the two methods below ignore ids they do not find, so callers need no special case.
        int id = Marks().next++;
        // The mark starts without a target; SetMarkTarget supplies it later through the shared
        // container.
        if (UIMarkManager* manager = UIMarkManager::Instance()) Marks().marks[id] = manager->AddDinamicMark(nullptr, kind);
        return id;
    }
    void SetMarkTarget(int id, engine::Transform* target) override {
        auto it = Marks().marks.find(id);
        if (it != Marks().marks.end()) it->second->target = target;
    }
    void RemoveMark(int id) override {
        auto it = Marks().marks.find(id);
        if (it == Marks().marks.end()) return;
        // The manager must be given the container before the entry is erased, because the iterator
        // refers to it. The entry goes even if the manager no longer exists.
        if (UIMarkManager* manager = UIMarkManager::Instance()) manager->RemoveDinamicMarks(it->second);
        Marks().marks.erase(it);
    }
};

void JoinSearchMarks() { Services::Current().questMarks.Join(std::make_unique<SearchMarksJoin>()); }

// A column of light standing on a trigger, without a collider of its own.
void Column(GameObject& root, const Color& color, float height) {
    GameObject* column = GameObject::Create("Marker", &root.transform());
    column->transform().SetLocalPosition({0, height * 0.5f, 0});
    // For a cylinder two units tall, a scale of half the height gives the full height. At height 3
    // the centre is at 1.5 and the scale is 1.5, so the column spans 0 to 3 above the trigger.
    column->transform().SetLocalScale({0.6f, height * 0.5f, 0.6f});
    column->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(engine::PrimitiveType::Cylinder));
    auto material = engine::Material::Create("Standard", "QuestMarker");
    material->SetColor(color);
    column->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

template <class T>
GameObject* VisibleTrigger(const char* name, const Color& color) {
    // A name is registered once and later calls reuse that template, so the colour of the first
    // call stays. Each trigger type therefore needs its own name.
    if (!engine::Templates::IsRegistered(name))
        engine::Templates::Register(name, [color](GameObject& root) {
            root.AddComponent<T>();
            auto* sphere = root.AddComponent<engine::SphereCollider>();
            sphere->SetRadius(1);
            sphere->SetIsTrigger(true);
            Column(root, color, 3);
        });
    return engine::Templates::Get(name);
}

}  // namespace

// The status stays empty without a manager or a marked quest, which clears and hides the line. The
// Text component is disabled and not its object, because this behaviour sits on the same object
// and must keep being updated to show the line again.
void QuestTaskLine::LateUpdate() {
    engine::Text* label = Label.Get();
    if (!label) return;
    std::string status;
    if (GameEventManager::IsInitialized())
        if (const auto& marked = GameEventManager::Instance().MarkedQwest) status = marked->GetQwestStatus();
    label->SetText(status);
    label->SetEnabled(!status.empty());
}

void QuestCountdownLine::LateUpdate() {
    engine::Text* label = Label.Get();
    if (!label) return;
    QwestTimerManager* timer = QwestTimerManager::Instance();
    // The countdown flag decides: once it is off, text still left in the timer is not shown.
    const std::string shown = timer && timer->countdown ? timer->TimerText : std::string();
    label->SetText(shown);
    label->SetEnabled(!shown.empty());
}

// Runs on the HUD object because an inactive arrow gets no updates with which to wake itself. It
// returns early while the arrow is active, and it does not hide the arrow.
void DirectionArrowHolder::Update() {
    GameObject* arrow = Arrow.Get();
    if (!arrow || arrow->ActiveSelf() || !GameEventManager::IsInitialized()) return;
    const auto& marked = GameEventManager::Instance().MarkedQwest;
    if (marked && marked->GetQwestTarget()) arrow->SetActive(true);
}

// Can be called again: the templates are reused by name, and the tag is added to the start
// template just when it has none, so it is not doubled.
void UseVisibleQuestTriggers(GameEventManager& hub) {
    hub.QwestStartPrefab = VisibleTrigger<QwestStart>("VisibleQwestStart", kQuestColor);
    // The start points are what the hostile modes hide.
    if (GameObject* start = hub.QwestStartPrefab.Get(); start && !start->GetComponent<IdentifyingTag>())
        start->AddComponent<IdentifyingTag>()->knownTag = IdentifyingTag::kQuest;
    hub.QwestPointPrefab = VisibleTrigger<QwestPoint>("VisibleQwestPoint", {0.2f, 0.8f, 1, 1});
    hub.QwestVehiclePointPrefab = VisibleTrigger<QwestVehiclePoint>("VisibleQwestVehiclePoint", {0.2f, 0.8f, 1, 1});
}

void BuildQuestHud(GameObject& uiRoot) {
    GameObject* hud = engine::CreateUIObject(kQuestHud, &uiRoot.transform());
    // Constant pixel size: the marks are placed in screen pixels.
    hud->AddComponent<engine::Canvas>();

    // The lines scale with the HUD, so they keep their place among its pieces at every size: at
    // the top, under the badges, between the money column with its video offer on the left and
    // as far in from the right; the line grows with the screen's width. It holds three lines (a
    // long task wrapped in two and a count under it), and the countdown under it ends above the
    // message feed (256 units below the top).
    GameObject* lines = engine::CreateUIObject(kQuestLines, &uiRoot.transform());
    hud::ScaleCanvas(*lines->AddComponent<engine::Canvas>());
    constexpr float kLinesTop = hud::kBadgesBottom + 10, kTaskHeight = 126, kSideInset = hud::kTopLeftReach + 16;
    // The centre lies half the height, 63 units, below kLinesTop, which puts the box's top edge
    // exactly there.
    engine::Text* task = Label(*lines, "TaskLine", {0.5f, 1}, {0, -kLinesTop - kTaskHeight / 2}, {0, kTaskHeight}, 34);
    auto* taskRect = task->GetComponent<engine::RectTransform>();
    // Stretching the anchors across the width changes the meaning of the size: its x is now the
    // difference from the parent's width. An inset of 300 on a 1600 wide canvas would leave a line
    // of 1000.
    taskRect->SetAnchors({0, 1}, {1, 1});
    taskRect->SetSizeDelta({-2 * kSideInset, kTaskHeight});
    task->SetAlignment(engine::TextAnchor::UpperCenter);  // a short task stands right under the badges
    task->SetColor(kQuestColor);
    task->gameObject().AddComponent<QuestTaskLine>()->Label.Reset(task);
    // The 2 is the gap under the task box and the 21 is half of the countdown's height of 42, so
    // its lower edge is 170 units below kLinesTop.
    engine::Text* countdown = Label(*lines, "Countdown", {0.5f, 1}, {0, -kLinesTop - kTaskHeight - 2 - 21}, {160, 42}, 36);
    countdown->SetColor(kQuestColor);
    countdown->gameObject().AddComponent<QuestCountdownLine>()->Label.Reset(countdown);

    GameObject* marks = engine::CreateUIObject("Marks", &hud->transform());
    auto* rect = marks->GetComponent<engine::RectTransform>();
    // Fills the whole canvas, so the bottom-left corner that the marks are anchored to is also the
    // canvas's corner.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* manager = hud->AddComponent<UIMarkManager>();
    manager->m_MarkParent = &marks->transform();
    // These entries must be in place before the static mark is set up below, since that looks up
    // "Quest" by its name.
    manager->m_MarksData.m_Details = {
        {"Kill", {0.95f, 0.2f, 0.15f, 1}, {1, 1, 1}, {0, 2.2f}, 0},
        {"Pickup", {0.3f, 0.9f, 0.3f, 1}, {1, 1, 1}, {0, 1}, 0},
        {"Quest", kQuestColor, {1, 1, 1}, {0, 3.5f}, 3},
    };
    manager->m_UIMarkSimplePrefab = [](engine::Transform& parent) -> UIMarkViewBase* {
        return MarkView<UIMarkViewBase>(parent, "Mark", 28, false);
    };
    // The static mark is made directly and not through the factory above, because it needs the
    // larger view with a distance label.
    UIMarkView* quest = MarkView<UIMarkView>(*marks->GetComponent<engine::Transform>(), "StaticMark", 44, true);
    if (engine::Text* distance = quest->m_DistanceLabel.Get()) distance->SetColor(kQuestColor);
    manager->m_StaticMark.mark.Reset(quest);
    manager->m_StaticMark.SetupMark(manager->m_MarksData.GetMarkByType("Quest"));
    quest->gameObject().SetActive(false);
    JoinSearchMarks();

    // The 3D arrow by the player, pointing at the marked quest's target.
    GameObject* arrow = GameObject::Create(kDirectionArrow);
    arrow->AddComponent<DirectionArrow>();
    GameObject* shaft = GameObject::Create("Shaft", &arrow->transform());
    // The arrow points along its local z axis. With unit cubes the shaft reaches from -0.45 to
    // 0.45; the head, a 0.35 square turned by 45 degrees and centred at 0.5, has its tip near
    // 0.75.
    shaft->transform().SetLocalScale({0.12f, 0.12f, 0.9f});
    shaft->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
    auto paint = engine::Material::Create("Standard", "DirectionArrow");
    paint->SetColor(kQuestColor);
    shaft->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
    GameObject* head = GameObject::Create("Head", &arrow->transform());
    head->transform().SetLocalPosition({0, 0, 0.5f});
    head->transform().SetLocalRotation(engine::Quaternion::Euler(0, 45, 0));
    head->transform().SetLocalScale({0.35f, 0.12f, 0.35f});
    head->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
    head->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
    arrow->SetActive(false);
    hud->AddComponent<DirectionArrowHolder>()->Arrow.Reset(arrow);
}

}  // namespace content
