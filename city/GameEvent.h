#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class GameEventListener;

// A named broadcast channel without arguments, shared by reference like any data asset. Code
// raises it; the enabled listeners of the scene respond. Unrelated to the quest event hub.
class GameEvent {
public:
    // Runs every registered listener's response, the most recently registered first. Listeners
    // that unregister (or are destroyed) during the raise are not called after that.
    void Raise();
    // Appends the listener unless it is already registered.
    void RegisterListener(GameEventListener& listener);
    void UnregisterListener(GameEventListener& listener);
    int ListenerCount() const;

private:
    std::vector<engine::Ref<GameEventListener>> eventListeners;
};

// Listens to `Event` while enabled: its `Response` runs at every raise.
class GameEventListener : public engine::Behaviour {
public:
    std::shared_ptr<GameEvent> Event;
    // The designer-wired calls; handlers added with an owner are dropped once it is destroyed.
    engine::Event<> Response;

    void OnEventRaised() { Response.Raise(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};
