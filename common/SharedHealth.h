#pragma once

class HitEntity;

// A vehicle's status as the robot that turns into it sees it (the vehicle status implements it):
// the car form lives on the robot's health. Found among the car's components without naming the
// vehicles folder.
class ISharedHealth {
public:
    virtual ~ISharedHealth() = default;
    // The status itself, a damageable entity (its defence and faction follow the robot's).
    virtual HitEntity& Entity() = 0;
    // Hits and repairs change the owner's stat and the status follows it; null gives the vehicle a
    // full stat of its own again.
    virtual void ShareHealth(HitEntity* healthOwner) = 0;
    virtual HitEntity* SharedHealthOwner() const = 0;
    // Health takes the sharing entity's values (a no-op without one).
    virtual void FollowSharedHealth() = 0;
};
