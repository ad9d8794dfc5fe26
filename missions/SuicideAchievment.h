#pragma once

// The achievement for dying in particular ways. So far only the kinds of death the player's death
// is reported with; the achievement itself is built with the quest hub.
class SuicideAchievment {
public:
    enum class DethType { None = 0, Drowing = 1, Falling = 2, Explosion = 3, CarAccident = 4, Shooting = 5 };
};
