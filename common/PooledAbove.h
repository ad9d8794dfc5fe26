#pragma once

namespace engine {
class GameObject;
}

// A damage status that lives on a child of the object the pool hands out (a vehicle's status):
// clearing an area returns that object, found without naming the folder of the status.
class IPooledAbove {
public:
    virtual ~IPooledAbove() = default;
    // The pooled object above the status, or null.
    virtual engine::GameObject* PooledRoot() = 0;
};
