#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "services/Inbox.h"

// Native ads of the second network, wherever its holder is placed: loads one when it starts
// (unless the configuration disables native ads), and reports clicks and revenue.
class Quillora_NativeAdsHandler : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> nativeAdHolder;
    bool Loaded() const { return loaded_; }

    void Start() override;
    void Update() override { inbox_->Drain(); }

private:
    bool loaded_ = false;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};
