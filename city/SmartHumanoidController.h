#pragma once
#include <vector>

#include "character/HitEntity.h"
#include "city/BaseControllerNPC.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

// The smart controller of a hostile humanoid NPC. So far its two target lists as the sensors
// around the NPC feed them; the decisions on them are built on top of this.
class SmartHumanoidController : public BaseControllerNPC {
public:
    bool VehiclesAsTargets = false;

    // Adds to the sight-line list, or to the secondary list; an entity already there, or null, is
    // not added again.
    virtual void AddTarget(HitEntity* newTarget, bool toSecondary);
    // The one the NPC fights first: whoever disturbed it (kept on the sight-line list).
    void AddPersonalTarget(HitEntity* target) { AddTarget(target, false); }
    // Takes the entity off the sight-line list (fromSighnLine) or the secondary list.
    virtual void RemoveTarget(HitEntity* oldTarget, bool fromSighnLine);
    // Arms, once, the later return to the NPC's quiet controller (the decisions read it).
    virtual void InitBackToDummyLogic() { backToDummyArmed = true; }
    bool backToDummyArmed = false;
    // Back to the pool: the next NPC starts with no targets.
    void DeInit() override {
        BaseControllerNPC::DeInit();
        sightLine.clear();
        secondary.clear();
        backToDummyArmed = false;
    }

    // The living members, in the order they were added.
    std::vector<HitEntity*> SightLineTargets() const { return Live(sightLine); }
    std::vector<HitEntity*> SecondaryTargets() const { return Live(secondary); }

private:
    static std::vector<HitEntity*> Live(const std::vector<engine::Ref<HitEntity>>& list);
    std::vector<engine::Ref<HitEntity>> sightLine;
    std::vector<engine::Ref<HitEntity>> secondary;
};
