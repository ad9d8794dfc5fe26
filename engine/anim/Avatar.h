#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class HumanBodyBones {
    Hips, Spine, Chest, UpperChest, Neck, Head, Jaw, LeftEye, RightEye,
    LeftShoulder, LeftUpperArm, LeftLowerArm, LeftHand,
    RightShoulder, RightUpperArm, RightLowerArm, RightHand,
    LeftUpperLeg, LeftLowerLeg, LeftFoot, LeftToes,
    RightUpperLeg, RightLowerLeg, RightFoot, RightToes,
    LastBone
};

const char* ToString(HumanBodyBones bone);

// Which child transforms of a model are its humanoid bones: for every bone, the object names that
// may carry it, tried in order. The default table (docs/anim.md) knows the "metarig" names
// ("hips", "spine", "upper_arm.L", ...) and the plain ones ("Hips", "LeftUpperArm", ...).
class Avatar {
public:
    explicit Avatar(std::string name = "Avatar");
    static std::shared_ptr<const Avatar> Default();

    const std::string& Name() const { return name_; }
    const std::vector<std::string>& BoneNames(HumanBodyBones bone) const;
    void SetBoneNames(HumanBodyBones bone, std::vector<std::string> names);

private:
    std::string name_;
    std::array<std::vector<std::string>, static_cast<size_t>(HumanBodyBones::LastBone)> names_;
};

}  // namespace engine
