#pragma once
#include <memory>

#include "engine/core/World.h"

namespace engine {

// The headless driver shared by the tests and the executable: owns a World and steps it with
// explicit frame times.
class Driver {
public:
    explicit Driver(WorldSettings settings = {}, std::unique_ptr<IClock> clock = nullptr)
        : world_(std::make_unique<World>(settings, std::move(clock))) {}

    World& GetWorld() { return *world_; }
    void Frames(int count, float frameTime = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) world_->Frame(frameTime);
    }
    // Steps whole frames until at least `seconds` of frame time have passed.
    void Seconds(float seconds, float frameTime = 1.0f / 60.0f) {
        int frames = frameTime > 0 ? static_cast<int>(seconds / frameTime + 0.5f) : 0;
        Frames(frames < 1 ? 1 : frames, frameTime);
    }

    // Ends the World now: its objects' destroy hooks run here, so what they save reaches a store
    // that is still open. GetWorld() must not be used after.
    void Shutdown() { world_.reset(); }

private:
    std::unique_ptr<World> world_;
};

}  // namespace engine
