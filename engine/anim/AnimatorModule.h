#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Animator;
class AnimatorController;

// Advances the World's animators: those in normal and unscaled-time mode after the frame updates,
// those in physics mode in each physics step. Also keeps the controllers loaded by path.
class AnimatorModule : public WorldModule {
public:
    // Moves an object by root motion when it has a body; returns false to leave it to the
    // transform. The physics layer installs one; none is installed by default.
    using BodyMover = std::function<bool(GameObject& object, const Vector3& deltaPosition, const Quaternion& deltaRotation)>;

    void OnPhase(FramePhase phase) override;

    void Register(Animator& animator);
    int AnimatorCount() const;

    std::shared_ptr<const AnimatorController> LoadController(std::string_view path);

    void SetBodyMover(BodyMover mover) { mover_ = std::move(mover); }
    const BodyMover& GetBodyMover() const { return mover_; }

private:
    std::vector<Ref<Animator>> animators_;
    std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
    BodyMover mover_;
};

}  // namespace engine
