#pragma once

// A metro station's entrance as the player's sensor finds it among a touched collider's parents:
// touching it makes it the station the metro button goes down at.
class IMetroStation {
public:
    virtual ~IMetroStation() = default;
    virtual void PlayerTouches() = 0;
};
