#include "content/HeavyVehicleTemplates.h"

namespace content {

void RegisterMechTemplates() {}

}  // namespace content
