#pragma once
#include <functional>
#include <vector>

#include "city/Cutscene.h"
#include "city/MetroMark.h"
#include "common/MetroStation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/core/Transform.h"
#include "framework/SlowUpdateProc.h"

class MetroPanel;

// A metro station: an entrance trigger, the point travellers come up at, the cutscenes of going
// down and coming up, and its mark on the station choice.
class Metro : public engine::Behaviour, public IMetroStation {
public:
    static constexpr float BelowOriginToEnter = 2;  // walking in deeper than this goes down

    engine::Ref<engine::Transform> EnterPoint;
    engine::Ref<CutsceneManager> MainEnterCutsceneManager, MainExitCutsceneManager;
    engine::Ref<IMetroMark> MetroMark;  // the first among the station's children when not set

    // Plays the entering cutscene; `callback` after it, the metro's forced stop when it is cut short.
    void EnterInMetro(std::function<void()> callback);
    // Comes up here: the current station, no destination, the player at EnterPoint, the leaving
    // cutscene.
    void ExitFromMetro();
    void ExitMetroCallback();

    void PlayerTouches() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

// The stations of the scene and the player's ride between them: down at the current station,
// police pressure eased, the station choice over the map, up again at the chosen one.
class MetroManager : public engine::Behaviour,
                     public engine::SceneInstance<MetroManager, engine::Registration::FirstWins, engine::WhenMissing::ReturnNull> {
    using Registry = engine::SceneInstance<MetroManager, engine::Registration::FirstWins, engine::WhenMissing::ReturnNull>;

public:
    static constexpr float ButtonDistance = 7;  // the metro button goes away farther from the station
    static constexpr float SlowUpdateTime = 2;

    // Throws std::runtime_error "Metro Manager not find" without one.
    static MetroManager& Instance();
    static bool InstanceExists() { return Registry::Instance() != nullptr; }

    bool InMetro = false;
    engine::Ref<Metro> CurrentMetro, TerminusMetro;
    engine::Ref<::MetroPanel> MetroPanel;
    std::vector<engine::Ref<Metro>> Metros;
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::GameObject> getInButton;

    void RegisterMetro(Metro& m);
    // Goes down at CurrentMetro (nothing while in the metro or away from every station).
    void GetInMetro();
    void SetTerminus(Metro& metro);
    // Rides from the current station to the destination.
    void TakeTheSubway();
    // Comes up again at the current station.
    void ExitMetro();
    // Raises a wanted level of one or two stars by up to 4, never above 0.
    static void ChangePoliceRelationOnEnter();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override { UnregisterInstance(); }

private:
    void AfterEntering();
    void CheckButton();
    SlowUpdateProc slowUpdate;
};
