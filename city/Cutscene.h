#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

class CutsceneManager;
#include "character/HitEntity.h"

// One part of a cutscene frame: a camera shot, a fade, a walk, a wait. The manager starts every
// part of a frame together; a part that completes its action ends itself with EndScene(true).
class Cutscene : public engine::Behaviour {
public:
    std::string Name;
    bool IsMainAction = false;
    bool IsPlaying = false;
    engine::Ref<CutsceneManager> mainManager;

    virtual void Init(CutsceneManager& manager);
    virtual void StartScene();
    // isCheck: the part ended on its own and the manager looks whether the frame is over.
    virtual void EndScene(bool isCheck);
};

// Parts that run at the same time; the frame ends when they have all ended, or (EndMainAction)
// when a main-action part ends. Time is the safety limit: past it the whole cutscene aborts.
struct Frame {
    std::string Name;
    std::vector<engine::Ref<Cutscene>> Scenes;
    float Time = 10;
    bool EndMainAction = false;
};

// Plays a cutscene frame by frame while the cutscene panel is open. Ends normally (callback)
// after the last frame, or aborted (fCallback) by a frame's time limit or the player's death.
class CutsceneManager : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    std::vector<Frame> Scenes;
    bool ForcedStop = false;
    Callback callback, fCallback;
    int sceneIndex = 0;
    engine::Ref<HitEntity> player;
    float timer = 0;

    void Init(Callback cb, Callback forcedCallback);
    bool Inited() const { return init; }
    int CurrentIndex() const { return sceneIndex; }

    // A part has ended. A part that does not belong to the current frame (a late end of an earlier
    // one) changes nothing.
    void CheckFrame(Cutscene& scene);
    void StartMove();
    void StopFrame();
    void StopScene();
    // Aborts: closes the panel and calls the forced callback once; a manager that is not running
    // is left alone.
    void StopAllFrame();

    void Update() override;
    void OnDestroy() override;

private:
    bool init = false;
    int deathSubscription_ = -1;
    void Unsubscribe();
};
