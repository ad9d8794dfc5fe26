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
    if (PostMessage) PostMessage(type, text);
}

void QuestServices::Dialog(const std::string& text) {
    Dialogs().push_back(text);
    if (StartDialog) StartDialog(text);
}

QuestVehicleFacts QuestServices::FactsOf(const DrivableVehicle* vehicle) {
    if (vehicle && VehicleFacts) return VehicleFacts(vehicle);
    QuestVehicleFacts facts;
    facts.modelName = "None";
    if (PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance())
        if (HitEntity* player = interactions->Player.Get()) facts.position = player->transform().Position();
    return facts;
}

engine::Vector3 QuestServices::PlayerPosition() {
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    if (!interactions) return {};
    if (interactions->inVehicle)
        if (DrivableVehicle* vehicle = interactions->LastDrivableVehicle.Get()) return vehicle->transform().Position();
    HitEntity* player = interactions->Player.Get();
    if (!player) return {};
    if (auto* human = dynamic_cast<Human*>(player))
        if (engine::Transform* hips = human->GetRagdollHips()) return hips->Position();
    return player->transform().Position();
}

void QuestServices::Reset() {
    PostMessage = nullptr;
    StartDialog = nullptr;
    ItemName = nullptr;
    ItemId = nullptr;
    IsBought = nullptr;
    Give = nullptr;
    VehicleFacts = nullptr;
    RemoveVehicle = nullptr;
    DrivenVehicle = nullptr;
    AddMark = nullptr;
    SetMarkTarget = nullptr;
    RemoveMark = nullptr;
    DropQuestPickup = nullptr;
    QuestPickupsInWorld = nullptr;
    OfferTimeHelp = nullptr;
    OfferToBuy = nullptr;
}
