#include "missions/DataMaster.h"

#include <string>

#include "framework/BaseProfile.h"

void DataMaster::DeleteAllPropertys() {
    auto names = BaseProfile::ResolveArray<std::string>("SavedPropertyArray");
    if (!names) return;
    for (const std::string& name : *names) BaseProfile::ClearValue(name);
    BaseProfile::ClearArray<std::string>("SavedPropertyArray");
}
