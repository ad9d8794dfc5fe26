#pragma once
#include "content/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "framework/PoolManager.h"
#include "tests/support/WorldFixture.h"

// A World with the game's templates, the pool the NPCs come from and flat ground to stand on.
class NpcWorldTest : public testing_support::WorldTest {
protected:
    explicit NpcWorldTest(float groundSize = 200) : groundSize_(groundSize) {}
    void SetUp() override {
        WorldTest::SetUp();
        content::RegisterTemplates();
        pool = engine::GameObject::Create("PoolManager")->AddComponent<PoolManager>();
        auto* ground = engine::GameObject::Create("Ground");
        ground->SetLayer(engine::LayerMask::NameToLayer("Terrain"));
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>(engine::Vector3{groundSize_, 1, groundSize_});
    }
    PoolManager* pool = nullptr;

private:
    float groundSize_;
};
