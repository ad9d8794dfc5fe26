#pragma once
#include <cstdint>
#include <string>

#include "common/IEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/persist/Serial.h"
#include "engine/ui/Sprite.h"
#include "missions/Qwest.h"

// An achievement's progress as it is stored: {"isDone", "achiveCounter", "achiveTarget"}.
struct SaveLoadAchievmentStruct {
    bool isDone = false;
    int32_t achiveCounter = 0;
    int32_t achiveTarget = 0;
    SaveLoadAchievmentStruct() = default;
    SaveLoadAchievmentStruct(bool done, int32_t counter, int32_t target) : isDone(done), achiveCounter(counter), achiveTarget(target) {}
    static void Describe(engine::RecordBuilder<SaveLoadAchievmentStruct>& r) {
        r.Name("SaveLoadAchievmentStruct")
            .Field("isDone", &SaveLoadAchievmentStruct::isDone)
            .Field("achiveCounter", &SaveLoadAchievmentStruct::achiveCounter)
            .Field("achiveTarget", &SaveLoadAchievmentStruct::achiveTarget);
    }
};

// A long-running goal that hears the game events the quest hub hands it (while unfinished), kept
// in the profile store under its name. The kinds set their initial progress in Init and count
// in the event operations they override; the hub finds them as its children.
class Achievement : public engine::Behaviour, public IEvent {
public:
    std::string achievementName = "NoNameAchievment";
    std::string achievementDiscription = "NoNameAchievment";
    engine::Sprite achievementPicture;
    SaveLoadAchievmentStruct achiveParams;
    UniversalReward Rewards;

    // The initial progress (done, counter, target) of the kind.
    virtual void Init() = 0;
    // Stores achiveParams under achievementName.
    virtual void SaveAchiev();
    // Reads achiveParams, keeping the current ones when nothing is stored; progress that cannot
    // be read is set back to Init's and stored again.
    virtual void LoadAchiev();
    // Done: out of the hub's unfinished list, stored, paid, and shown on the achievement panel.
    virtual void AchievComplite();

protected:
    // The load of achiveParams; false when what was stored could not be read (set back and stored).
    bool LoadParams();
};
