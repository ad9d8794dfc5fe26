#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

class BaseNPC;

// The base of an NPC's behaviour controllers: a pooled object the NPC takes for the behaviour it
// switches to and hands back when it switches again. Subclasses call the base Init first.
class BaseControllerNPC : public engine::Behaviour {
public:
    bool IsInited = false;
    // The NPC this controller drives, or null.
    BaseNPC* CurrentControlledNpc() const;

    virtual void Init(BaseNPC& controlledNPC);
    virtual void DeInit() {
        IsInited = false;
        controlledNpc = {};
    }

private:
    engine::Ref<engine::Behaviour> controlledNpc;
};
