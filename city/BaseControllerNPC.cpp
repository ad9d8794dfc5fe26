/*
 * Remembers the driven NPC as a Behaviour; the downcast holds because Init accepts only a BaseNPC.
 */
#include "city/BaseControllerNPC.h"

#include "city/BaseNPC.h"

BaseNPC* BaseControllerNPC::CurrentControlledNpc() const { return static_cast<BaseNPC*>(controlledNpc.Get()); }

void BaseControllerNPC::Init(BaseNPC& controlledNPC) {
    controlledNpc = engine::Ref<engine::Behaviour>(&controlledNPC);
    IsInited = true;
}
