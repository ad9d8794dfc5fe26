#pragma once
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "framework/SectorManager.h"
#include "tests/support/WorldFixture.h"

namespace sector_testing {

// A sector manager at the origin with the defaults (a 10 x 10 grid of 100-unit sectors spanning
// -500..500) and a main camera as its viewer. One physics step of 0.02 s per frame.
class SectorTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        camera = engine::GameObject::Create("MainCamera");
        camera->SetTag(engine::Camera::kMainCameraTag);
        camera->AddComponent<engine::Camera>();
    }
    SectorManager* Manager(const engine::Vector3& viewerAt) {
        camera->transform().SetPosition(viewerAt);
        return engine::GameObject::Create("SectorManager")->AddComponent<SectorManager>();
    }
    // Moves the viewer at `velocity` for `steps` physics steps; the position is set before each
    // step, so the recomputation at step k sees the start + velocity x (k - 1) x 0.02.
    void Move(const engine::Vector3& velocity, int steps) {
        for (int i = 0; i < steps; ++i) {
            Frames(1, 0.02f);
            camera->transform().SetPosition(camera->transform().Position() + velocity * 0.02f);
        }
    }
    engine::GameObject* camera = nullptr;
};

}  // namespace sector_testing
