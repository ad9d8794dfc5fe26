#pragma once

// A character's weapons as its body sees them (the weapon controller implements it); the body
// finds it among its components without naming the weapons folder.
class IWeaponHolder {
public:
    virtual ~IWeaponHolder() = default;
    // Puts the weapon away for bare fists (climbing, the rope).
    virtual void ActivateFists() = 0;
};
