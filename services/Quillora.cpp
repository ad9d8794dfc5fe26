#include "services/Quillora.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

void Quillora::Keep() {
    if (RegisterInstance()) engine::DontDestroyOnLoad(&transform().Root().gameObject());
}

Quillora* Quillora::LocateInstance() {
    Quillora* found = engine::FindObjectOfType<Quillora>();
    if (found) found->Keep();
    return found;
}

void Quillora::logEvent(std::string_view eventName) {
    if (Quillora* facade = Instance()) facade->sentEvents_.emplace_back(eventName);
}

bool Quillora::OfferAssistance(AssistanceType type, Answer answer) {
    Quillora* facade = Instance();
    if (facade && facade->RewardedHandler) return facade->RewardedHandler(type, std::move(answer));
    if (answer) answer(false);
    return false;
}

void Quillora::Awake() { Keep(); }

void Quillora::OnDestroy() { UnregisterInstance(); }
