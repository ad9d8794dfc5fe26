#include "services/Quillora.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace {
engine::Ref<Quillora>& Registered() {
    static engine::Ref<Quillora> instance;
    return instance;
}

void Keep(Quillora& facade) {
    Registered() = engine::Ref<Quillora>(&facade);
    engine::GameObject& root = facade.transform().Root().gameObject();
    engine::DontDestroyOnLoad(&root);
}
}  // namespace

Quillora* Quillora::Instance() {
    if (!Registered())
        if (Quillora* found = engine::FindObjectOfType<Quillora>()) Keep(*found);
    return Registered().Get();
}

void Quillora::logEvent(std::string_view eventName) {
    if (Quillora* facade = Instance()) facade->sentEvents_.emplace_back(eventName);
}

void Quillora::Awake() {
    if (!Registered()) Keep(*this);
}

void Quillora::OnDestroy() {
    if (Registered().Get() == this) Registered().Reset();
}
