#include "framework/PoolEventProcessor.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

void PoolEventProcessor::AddBeforeReturnToPoolEvent(engine::GameObject* object, PoolEvent callback) {
    if (!object || !callback) return;
    auto& list = beforeReturnToPoolEvent[object->InstanceId()];
    for (const PoolEvent& e : list)
        if (e.SameAs(callback)) return;
    list.push_back(std::move(callback));
}

void PoolEventProcessor::InvokeBeforeReturnToPoolEvents(engine::GameObject* object) {
    if (!object) return;
    const int id = object->InstanceId();
    auto it = beforeReturnToPoolEvent.find(id);
    if (it == beforeReturnToPoolEvent.end() || it->second.empty()) return;
    // Run from a moved-out list: a callback may register more callbacks or take other objects.
    std::vector<PoolEvent> run = std::move(it->second);
    it->second.clear();
    engine::Ref<engine::GameObject> alive(object);
    for (auto e = run.rbegin(); e != run.rend() && alive; ++e) {
        try {
            (*e)(object);
        } catch (const std::exception& ex) {
            // Message, line break, stack trace (C++ exceptions carry none).
            engine::Log::Error(std::string(ex.what()) + "\n");
        } catch (...) {
            engine::Log::Error("unknown exception in a before-return callback\n");
        }
    }
    // Emptied afterwards, callbacks registered meanwhile included; the storage is kept for the
    // object's next use.
    run.clear();
    beforeReturnToPoolEvent[id].swap(run);
}
