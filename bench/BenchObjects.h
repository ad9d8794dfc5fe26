#pragma once
// The objects the object-model benchmarks share, so the pool and the engine are measured on the
// same template.
#include "engine/core/Behaviour.h"

namespace bench {

class Spinner : public engine::Behaviour {
public:
    void Update() override { angle += 1.0f; }
    float angle = 0;
};

// The same per-frame call made by hand: a virtual Update over heap objects of their own, with the
// Spinner's work. Outside an unnamed namespace, so the compiler cannot see every class of the
// hierarchy and turn the call into a direct one (the engine's update list never can).
struct BareUpdate {
    virtual ~BareUpdate() = default;
    virtual void Update() = 0;
};
struct BareSpinner : BareUpdate {
    void Update() override;
    float angle = 0;
};
[[gnu::noinline]] inline void BareSpinner::Update() { angle += 1.0f; }

// Hangs a chain of 9 children, each with a Spinner, below `root`: 10 objects, 9 behaviours.
inline engine::GameObject* AddChainOfNine(engine::GameObject* root) {
    engine::Transform* parent = &root->transform();
    for (int i = 0; i < 9; ++i) {
        auto* child = engine::GameObject::Create("child", parent);
        child->AddComponent<Spinner>();
        parent = &child->transform();
    }
    return root;
}

}  // namespace bench
