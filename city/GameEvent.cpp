/*
 * Keeps references to listeners and calls them newest first. Listeners add themselves on enable
 * and remove themselves on disable and destroy. References whose object is gone are swept out when
 * raising or unregistering.
 */
#include "city/GameEvent.h"

#include <algorithm>

void GameEvent::Raise() {
    std::erase_if(eventListeners, [](const engine::Ref<GameEventListener>& r) { return !r.Get(); });
    // Walk a copy: a response may register or unregister listeners.
    const std::vector<engine::Ref<GameEventListener>> snapshot = eventListeners;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        GameEventListener* listener = it->Get();
        if (!listener) continue;
        // Asks the live list again, because an earlier response may have removed this listener.
        // One that is newly added during the raise is not in the copy and waits for the next
        // raise.
        bool stillRegistered = std::any_of(eventListeners.begin(), eventListeners.end(),
                                           [&](const engine::Ref<GameEventListener>& r) { return r.Get() == listener; });
        if (stillRegistered) listener->OnEventRaised();
    }
}

void GameEvent::RegisterListener(GameEventListener& listener) {
    for (const auto& r : eventListeners)
        if (r.Get() == &listener) return;
    eventListeners.emplace_back(&listener);
}

void GameEvent::UnregisterListener(GameEventListener& listener) {
    std::erase_if(eventListeners, [&](const engine::Ref<GameEventListener>& r) { return !r.Get() || r.Get() == &listener; });
}

int GameEvent::ListenerCount() const {
    return static_cast<int>(std::count_if(eventListeners.begin(), eventListeners.end(),
                                          [](const engine::Ref<GameEventListener>& r) { return r.Get() != nullptr; }));
}

void GameEventListener::OnEnable() {
    if (Event) Event->RegisterListener(*this);
}

void GameEventListener::OnDisable() {
    if (Event) Event->UnregisterListener(*this);
}

void GameEventListener::OnDestroy() {
    // After OnDisable has already removed it, this second removal finds nothing and changes
    // nothing.
    if (Event) Event->UnregisterListener(*this);
}
