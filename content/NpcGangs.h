#pragma once
#include <vector>

#include "city/BaseNPC.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace content {

// A gang holding a spot of the street: its members stand there and turn on the player once he
// comes close.
class GangTurf : public engine::Behaviour {
public:
    int Members = 3;
    int Bystanders = 2;
    float SightRadius = 12;
    std::vector<engine::Ref<BaseNPC>> members;
    void FixedUpdate() override;

private:
    bool spawned = false;
};

// Police officers on foot: while the player has wanted stars, a pair comes to him on foot.
class FootPatrol : public engine::Behaviour {
public:
    int Officers = 2;
    float SpawnDistance = 18;
    float ReloadTime = 6;
    std::vector<engine::Ref<BaseNPC>> officers;
    void FixedUpdate() override;

private:
    float timer = 0;
};

// The gang near the start point and the police on foot.
void BuildStreetFighters(engine::GameObject& managers, const engine::Vector3& start);

}  // namespace content
