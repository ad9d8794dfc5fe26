#include "content/Cutscenes.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "camera/OtherCameraModes.h"
#include "city/Cutscene.h"
#include "city/CutscenePanel.h"
#include "city/CutsceneSteps.h"
#include "content/CityLayout.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Time.h"
#include "missions/GameEventManager.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "ui/BlackScreenShow.h"
#include "ui/MenuPanelManager.h"

namespace content {
using engine::GameObject;
using engine::Vector3;

namespace {

// Under the HUD canvas: the counters, the banner and the pause button stay on top of the bars.
constexpr int kCutsceneOrder = -1;
constexpr int kBlackScreenOrder = 60;  // over the full map and the metro's choice

engine::RectTransform& Stretch(GameObject& o, engine::Vector2 min, engine::Vector2 max) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    rect->SetAnchors(min, max);
    rect->SetSizeDelta({0, 0});
    return *rect;
}

// The camera mode a shot holds: it does nothing by itself, the shot places the camera.
GameObject* ShotMode() {
    static const char* kName = "CutsceneCameraMode";
    if (GameObject* found = GameObject::Find(kName)) return found;
    GameObject* mode = GameObject::Create(kName);
    mode->SetActive(false);
    mode->AddComponent<EmptyCameraMode>();
    return mode;
}

// Plays the first quest's cutscene once the quest is on and the player stands at its start: a
// player who walks on through the start point is not stopped by it (nor is his camera taken).
class QuestCutscene : public engine::Behaviour {
public:
    static constexpr float NearStart = 4;       // m from the quest's start point
    static constexpr float StillSpeed = 0.3f;   // m/s: standing...
    static constexpr float StillTime = 0.5f;    // ...for this long (frames without a physics step move nobody)

    std::string QuestName;
    Vector3 StartPoint;
    engine::Ref<CutsceneManager> Scene;

    void Update() override {
        if (!GameEventManager::IsInitialized()) return;
        const auto& active = GameEventManager::Instance().ActiveQwests;
        const bool on = std::any_of(active.begin(), active.end(), [&](const auto& q) { return q && q->Name == QuestName; });
        if (!on) {
            pending_ = false, wasOn_ = false;
            return;
        }
        if (!wasOn_) pending_ = true;
        wasOn_ = true;
        PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
        HitEntity* player = pim ? pim->Player.Get() : nullptr;
        const float dt = engine::Time::DeltaTime();
        if (!player || dt <= 0) return;
        const Vector3 at = player->transform().Position();
        const float speed = (at - last_).Magnitude() / dt;
        last_ = at;
        still_ = speed > StillSpeed ? 0 : still_ + dt;
        CutsceneManager* scene = Scene.Get();
        if (!pending_ || !scene || scene->Inited() || still_ < StillTime || (at - StartPoint).Magnitude() > NearStart) return;
        pending_ = false;
        scene->Init({}, {});
    }

private:
    bool wasOn_ = false, pending_ = false;
    Vector3 last_;
    float still_ = 0;
};

}  // namespace

void BuildCutscenePanel(GameObject& uiRoot) {
    engine::Transform* controls = uiRoot.transform().Find("Canvas/Game/Controls");
    MenuPanelManager* menu = controls ? controls->gameObject().GetComponent<MenuPanelManager>() : nullptr;
    if (!menu) return;
    GameObject* screen = engine::CreateUIObject("CutscenePanel", controls);
    Stretch(*screen, {0, 0}, {1, 1});
    auto* canvas = screen->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kCutsceneOrder);
    auto* image = screen->AddComponent<engine::Image>();
    image->SetColor(engine::Color(0, 0, 0, 0));
    image->SetRaycastTarget(false);
    for (float y : {0.0f, 0.88f}) {
        GameObject* bar = engine::CreateUIObject(y == 0 ? "BarBottom" : "BarTop", &screen->transform());
        Stretch(*bar, {0, y}, {1, y + 0.12f});
        bar->AddComponent<engine::Image>()->SetColor(engine::Color(0, 0, 0, 1));
    }
    auto* animator = screen->AddComponent<engine::Animator>();
    screen->SetActive(false);
    auto* panel = controls->gameObject().AddComponent<CutscenePanel>();
    panel->CutsceneAnimator.Reset(animator);
    panel->mainAnimator = menu->FirstOpen;
    panel->MenuManager.Reset(menu);

    // The black screen over a property teleport, over everything of the game's own.
    GameObject* black = engine::CreateUIObject(kBlackScreen, controls);
    Stretch(*black, {0, 0}, {1, 1});
    auto* blackCanvas = black->AddComponent<engine::Canvas>();
    blackCanvas->SetOverrideSorting(true);
    blackCanvas->SetSortingOrder(kBlackScreenOrder);
    auto* blackImage = black->AddComponent<engine::Image>();
    blackImage->SetColor(engine::Color(0, 0, 0, 1));
    black->SetActive(false);
    controls->gameObject().AddComponent<BlackScreenShow>()->BlackScreen.Reset(blackImage);
}

CutsceneManager* BuildShots(GameObject& parent, const char* name, const std::vector<Shot>& shots, engine::Color fadeFrom) {
    GameObject* root = GameObject::Create(name, &parent.transform());
    auto* manager = root->AddComponent<CutsceneManager>();
    GameObject* mode = ShotMode();
    for (size_t i = 0; i < shots.size(); ++i) {
        const Shot& s = shots[i];
        Frame frame;
        frame.Name = "Shot" + std::to_string(i);
        frame.EndMainAction = true;
        frame.Time = s.seconds + 5;
        GameObject* at = GameObject::Create(frame.Name, &root->transform());
        at->transform().SetPositionAndRotation(s.from, engine::Quaternion::LookRotation(s.lookAt - s.from));
        auto* shot = root->AddComponent<CustscenCameraControl>();
        shot->CameraMode.Reset(mode->GetComponent<EmptyCameraMode>());
        shot->CameraPosition.Reset(&at->transform());
        frame.Scenes.emplace_back(shot);
        auto* wait = root->AddComponent<CutsceneWait>();
        wait->Seconds = s.seconds;
        wait->IsMainAction = true;
        frame.Scenes.emplace_back(wait);
        if (i == 0) {
            auto* fade = root->AddComponent<AnimatePanel>();
            fade->StartColor = fadeFrom;
            fade->EndColor = engine::Color(fadeFrom.r, fadeFrom.g, fadeFrom.b, 0);
            fade->TimeOut = s.seconds * 0.8f;
            fade->Speed = 6;
            frame.Scenes.emplace_back(fade);
        }
        manager->Scenes.push_back(std::move(frame));
    }
    return manager;
}

void BuildQuestCutscenes(const CityLayout&) {
    // Found by its object: the hub registers itself only when the scene wakes.
    GameObject* hub = GameObject::Find("GameEventManager");
    GameEventManager* events = hub ? hub->GetComponent<GameEventManager>() : nullptr;
    if (!events) return;
    const auto& quests = events->allQwests;
    if (quests.empty() || !quests.front()) return;
    GameObject* holder = GameObject::Create("QuestCutscenes");
    // The crossing where the contact waits, then the player at the quest's start.
    const Vector3 start = quests.front()->StartPosition.V();
    std::vector<Shot> shots = {{start + Vector3(-7, 8, -13), start + Vector3(12, 0, -6), 2.0f},
                               {start + Vector3(-3.5f, 2.2f, 4.5f), start + Vector3(0, 1, 0), 1.5f}};
    auto* watch = holder->AddComponent<QuestCutscene>();
    watch->QuestName = quests.front()->Name;
    watch->StartPoint = start;
    watch->Scene.Reset(BuildShots(*holder, "FirstQuestCutscene", shots, engine::Color(0, 0, 0, 1)));
}

}  // namespace content
