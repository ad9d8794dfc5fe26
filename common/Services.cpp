/*
 * Lets slots register themselves with their table and lists the names of those still unjoined, in
 * construction order.
 */
#include "common/Services.h"

ServiceSlotBase::ServiceSlotBase(Services& table, std::string_view name) : name_(name) { table.slots_.push_back(this); }

std::vector<std::string_view> Services::Empty() const {
    std::vector<std::string_view> empty;
    for (const ServiceSlotBase* slot : slots_)
        if (!slot->Joined()) empty.push_back(slot->Name());
    return empty;
}
