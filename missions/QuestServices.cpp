/*
 * Keeps two logs, messages and dialogs, in a module of the current World and passes each new entry
 * on to a joined service. The log is written first, so it fills even with no service to show the
 * text. The lookups beside them read other services or the player's objects and step down to a
 * plain answer, such as an empty name or a default vector, when something is absent.
 */
#include "missions/QuestServices.h"

#include "character/HitEntity.h"
#include "character/Human.h"
#include "engine/core/World.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace {
struct Record : engine::WorldModule {
    std::vector<QuestServices::Posted> messages;
    std::vector<std::string> dialogs;
};
}  // namespace

std::vector<QuestServices::Posted>& QuestServices::Messages() { return engine::World::Current().Module<Record>().messages; }
std::vector<std::string>& QuestServices::Dialogs() { return engine::World::Current().Module<Record>().dialogs; }

void QuestServices::Post(QuestMessage type, const std::string& text) {
    Messages().push_back({type, text});
    if (IQuestFeed* feed = Services::Current().questFeed.Get()) feed->PostMessage(type, text);
}

void QuestServices::Dialog(const std::string& text) {
    Dialogs().push_back(text);
    if (IQuestDialogs* dialogs = Services::Current().questDialogs.Get()) dialogs->StartDialog(text);
}

std::string QuestServices::NameOfItem(int itemId) {
    const IQuestShop* shop = Services::Current().questShop.Get();
    return shop ? shop->ItemName(itemId) : std::string();
}

QuestVehicleFacts QuestServices::FactsOf(const DrivableVehicle* vehicle) {
    // A null vehicle takes the fallback below even when the vehicles' service is joined.
    if (const IQuestVehicles* vehicles = Services::Current().questVehicles.Get(); vehicle && vehicles)
        return vehicles->VehicleFacts(*vehicle);
    QuestVehicleFacts facts;
    facts.modelName = "None";
    if (PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance())
        if (HitEntity* player = interactions->Player.Get()) facts.position = player->transform().Position();
    return facts;
}

engine::Vector3 QuestServices::PlayerPosition() {
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    if (!interactions) return {};
    // With the flag set but no vehicle behind the reference, the search goes on to the body.
    if (interactions->inVehicle)
        if (DrivableVehicle* vehicle = interactions->LastDrivableVehicle.Get()) return vehicle->transform().Position();
    HitEntity* player = interactions->Player.Get();
    if (!player) return {};
    // A player that is no Human, or has no hips to give, falls through to his own transform.
    if (auto* human = dynamic_cast<Human*>(player))
        if (engine::Transform* hips = human->GetRagdollHips()) return hips->Position();
    return player->transform().Position();
}

