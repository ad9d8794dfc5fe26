/*
 * Gives the alarm hook an empty default that ignores the disturber.
 */
#include "city/BaseStatusNPC.h"

void BaseStatusNPC::OnStatusAlarm(HitEntity* /*disturber*/) {}
