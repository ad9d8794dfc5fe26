/*
 * Maps each humanoid bone to the object names that may carry it. One static table supplies both
 * the labels for ToString and the starting name lists of a new Avatar, which copies them into an
 * array indexed by the bone's enum value. From then on an avatar's lists are its own: SetBoneNames
 * changes that avatar and leaves the table and other avatars alone.
 */
#include "engine/anim/Avatar.h"

namespace engine {

namespace {

struct BoneRow {
    HumanBodyBones bone;
    const char* label;
    std::vector<std::string> names;
};

// Built on the first call and shared afterwards. The order inside a row matters, because earlier
// names are preferred. Some names are easy to misplace: "LeftArm" is the upper arm, but "LeftLeg"
// is the lower leg, with "LeftUpLeg" above it.
const std::vector<BoneRow>& DefaultTable() {
    using B = HumanBodyBones;
    static const std::vector<BoneRow> rows = {
        {B::Hips, "Hips", {"hips", "Hips", "pelvis", "Pelvis"}},
        {B::Spine, "Spine", {"spine", "Spine"}},
        {B::Chest, "Chest", {"chest", "Chest", "spine.001", "Spine1"}},
        {B::UpperChest, "UpperChest", {"upper_chest", "UpperChest", "spine.002", "Spine2"}},
        {B::Neck, "Neck", {"neck", "Neck"}},
        {B::Head, "Head", {"head", "Head"}},
        {B::Jaw, "Jaw", {"jaw", "Jaw"}},
        {B::LeftEye, "LeftEye", {"eye.L", "LeftEye"}},
        {B::RightEye, "RightEye", {"eye.R", "RightEye"}},
        {B::LeftShoulder, "LeftShoulder", {"shoulder.L", "LeftShoulder"}},
        {B::LeftUpperArm, "LeftUpperArm", {"upper_arm.L", "LeftUpperArm", "LeftArm"}},
        {B::LeftLowerArm, "LeftLowerArm", {"forearm.L", "LeftLowerArm", "LeftForeArm"}},
        {B::LeftHand, "LeftHand", {"hand.L", "LeftHand"}},
        {B::RightShoulder, "RightShoulder", {"shoulder.R", "RightShoulder"}},
        {B::RightUpperArm, "RightUpperArm", {"upper_arm.R", "RightUpperArm", "RightArm"}},
        {B::RightLowerArm, "RightLowerArm", {"forearm.R", "RightLowerArm", "RightForeArm"}},
        {B::RightHand, "RightHand", {"hand.R", "RightHand"}},
        {B::LeftUpperLeg, "LeftUpperLeg", {"thigh.L", "LeftUpperLeg", "LeftUpLeg"}},
        {B::LeftLowerLeg, "LeftLowerLeg", {"shin.L", "LeftLowerLeg", "LeftLeg"}},
        {B::LeftFoot, "LeftFoot", {"foot.L", "LeftFoot"}},
        {B::LeftToes, "LeftToes", {"toe.L", "LeftToes", "LeftToeBase"}},
        {B::RightUpperLeg, "RightUpperLeg", {"thigh.R", "RightUpperLeg", "RightUpLeg"}},
        {B::RightLowerLeg, "RightLowerLeg", {"shin.R", "RightLowerLeg", "RightLeg"}},
        {B::RightFoot, "RightFoot", {"foot.R", "RightFoot"}},
        {B::RightToes, "RightToes", {"toe.R", "RightToes", "RightToeBase"}},
    };
    return rows;
}

}  // namespace

// Searches the rows by bone, so row order need not follow the enum. LastBone, or a value without a
// row, yields "LastBone".
const char* ToString(HumanBodyBones bone) {
    for (const auto& row : DefaultTable())
        if (row.bone == bone) return row.label;
    return "LastBone";
}

Avatar::Avatar(std::string name) : name_(std::move(name)) {
    for (const auto& row : DefaultTable()) names_[static_cast<size_t>(row.bone)] = row.names;
}

// Every caller shares this one instance; it is const, so a model needing other names must build
// its own Avatar.
std::shared_ptr<const Avatar> Avatar::Default() {
    static const auto avatar = std::make_shared<const Avatar>("Default");
    return avatar;
}

// LastBone equals the array size and so gets the shared empty list. The reference stays valid as
// long as the avatar, but SetBoneNames changes what it shows.
const std::vector<std::string>& Avatar::BoneNames(HumanBodyBones bone) const {
    static const std::vector<std::string> none;
    size_t i = static_cast<size_t>(bone);
    return i < names_.size() ? names_[i] : none;
}

// Replaces the whole list rather than adding to it; an out-of-range bone is ignored.
void Avatar::SetBoneNames(HumanBodyBones bone, std::vector<std::string> names) {
    size_t i = static_cast<size_t>(bone);
    if (i < names_.size()) names_[i] = std::move(names);
}

}  // namespace engine
