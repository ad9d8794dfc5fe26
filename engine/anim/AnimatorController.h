#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorControllerDesc.h"

namespace engine {

class AnimatorController;

// What an animator plays: a controller, or an override controller that swaps some of its clips.
// Shared (std::shared_ptr) between the animators that use it; an override controller may be
// changed while animators play it (they read its clips on every update).
class RuntimeAnimatorController {
public:
    virtual ~RuntimeAnimatorController() = default;
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // The controller whose parameters, layers and states play; never null for a usable controller.
    virtual const AnimatorController* Base() const = 0;
    // The clip that plays where the base controller has its clip `clipIndex` (null: none).
    virtual const AnimationClip* ResolveClip(int clipIndex) const = 0;

protected:
    std::string name_;
};

// A checked and compiled controller. Problems in the authored form (unknown names, wrong parameter
// kinds, bad numbers) are logged as errors naming the controller and get a harmless default: a
// transition that cannot work never fires, a missing default state falls back to the first one.
class AnimatorController : public RuntimeAnimatorController {
public:
    static std::shared_ptr<const AnimatorController> Create(AnimatorControllerDesc desc);
    // `sourceName` names the text in error messages. Broken JSON gives an empty controller.
    static std::shared_ptr<const AnimatorController> FromJson(std::string_view text, std::string_view sourceName);
    // A text resource ("Animators/Player" → resources/Animators/Player.json), parsed once per World.
    // A missing resource is logged and gives an empty controller.
    static std::shared_ptr<const AnimatorController> Load(std::string_view path);
    // The same without the per-World cache.
    static std::shared_ptr<const AnimatorController> LoadUncached(std::string_view path);

    const AnimatorController* Base() const override { return this; }
    const AnimationClip* ResolveClip(int clipIndex) const override;

    // ---- the compiled form (read by the animator) ----
    struct Condition {
        AnimatorConditionMode mode = AnimatorConditionMode::If;
        int parameter = -1;
        float threshold = 0;
    };
    struct Transition {
        AnimatorTransitionDesc desc;
        int source = -1;       // state index; -1 for any-state and exit transitions
        int destination = -1;  // state index; -1 when it leaves through the exit
        int exitMachine = -1;  // the machine it leaves when `destination` is -1
        std::vector<Condition> conditions;
        std::vector<int> triggers;  // trigger parameters it consumes when taken
        bool valid = true;
        bool anyState = false;
        int fullPathHash = 0, nameHash = 0, userNameHash = 0;
    };
    struct State {
        std::string name, fullPath;
        int fullPathHash = 0, shortNameHash = 0;
        std::array<int, AnimatorStateInfo::kMaxTags> tags{};
        int tagCount = 0;
        int clip = -1;  // index into Clips()
        // A blend tree: children by clip index; parameters as indices (-1: none, reads 0).
        struct BlendChild {
            int clip = -1;
            float threshold = 0, x = 0, y = 0, timeScale = 1;
        };
        BlendTreeType blendType = BlendTreeType::Simple1D;
        int blendParameter = -1, blendParameterY = -1;
        std::vector<BlendChild> blend;
        bool IsBlendTree() const { return !blend.empty(); }
        std::optional<bool> loop;
        float speed = 1;
        int speedParameter = -1;
        float cycleOffset = 0;
        int machine = 0;
        std::vector<int> transitions;
        std::vector<BehaviourDesc> behaviours;
    };
    struct Machine {
        std::string name, fullPath;
        int fullPathHash = 0;
        int parent = -1;
        int defaultState = -1;
        std::vector<int> exitTransitions;
        std::vector<BehaviourDesc> behaviours;
    };
    struct Layer {
        std::string name;
        float defaultWeight = 1;
        bool ikPass = false;
        AnimatorLayerBlending blending = AnimatorLayerBlending::Override;
        int defaultState = -1;
        std::vector<State> states;
        std::vector<Machine> machines;  // [0] is the layer's root
        std::vector<Transition> transitions;
        std::vector<int> anyStateTransitions;
    };

    const std::vector<AnimatorControllerParameter>& Parameters() const { return parameters_; }
    int ParameterIndex(int nameHash) const;
    const std::vector<AnimationClip>& Clips() const { return clips_; }
    int ClipIndex(std::string_view name) const;
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    const Layer& GetLayer(int index) const { return layers_[index]; }
    // A state of the layer by full-path or short-name hash, or -1.
    int FindState(int layer, int stateHash) const;
    // True when machine `machine` is `ancestor` or lies inside it.
    bool MachineWithin(int layer, int machine, int ancestor) const;

private:
    class Compiler;
    AnimatorController() = default;

    std::vector<AnimatorControllerParameter> parameters_;
    std::unordered_map<int, int> parameterIndex_;
    std::vector<AnimationClip> clips_;
    std::vector<Layer> layers_;
};

}  // namespace engine
