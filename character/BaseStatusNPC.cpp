#include "character/BaseStatusNPC.h"

void BaseStatusNPC::OnStatusAlarm(HitEntity* /*disturber*/) {}
