#pragma once
#include <vector>

namespace engine {
class GameObject;
}
class HitEntity;

// A pooled blast as the bodies that set one off see it (the explosion implements it); found on the
// pooled object without naming the weapons folder.
class IBlast {
public:
    virtual ~IBlast() = default;
    // Goes off now for the initiator, sparing the ignored objects; it returns to its pool itself.
    virtual void StartBlast(HitEntity* initiator, const std::vector<engine::GameObject*>& ignored) = 0;
};
