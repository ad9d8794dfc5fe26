#include "content/HeavyVehicleTemplates.h"

namespace content {

void RegisterTankTemplates() {}

}  // namespace content
