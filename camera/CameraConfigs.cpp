/*
 * Builds the default parameter tables of the camera modes and of the camera collision: one table
 * per sub-mode, with a start value for each parameter and limits for the ranged ones.
 * BuiltInConfig::LoadDefault calls BuildTables when a configuration awakes and hands the result to
 * LoadTables, so nothing here keeps state between calls. The third-person, vehicle and flying
 * classes share helpers that append runs of parameters to a table, as do the RPG and RTS classes;
 * the rest list their own. The sequence of Add calls is the parameter order that the comments
 * count by.
 */
#include "camera/CameraConfigs.h"

#include <initializer_list>
#include <vector>

using camera::BoolParam;
using camera::OrderedMap;
using camera::ParamTable;
using camera::RangeParam;
using camera::SelectionParam;
using camera::StringParam;
using camera::Vector2Param;
using camera::Vector3Param;
using engine::Vector2;
using engine::Vector3;

namespace {

// The numbers are start value, lower limit, upper limit: 60, 20, 100 means 60 within 20 to 100.
// All three are floats, so swapped arguments still compile.
void Range(ParamTable& t, const char* key, float value, float min, float max) {
    t.Add<RangeParam>(key, value, min, max);
}

// What a third-person sub-mode changes from the block's defaults.
struct BlockVariant {
    // The initial values describe the plain sub-mode. A variant sets just the fields that differ,
    // and BlockVariant{} gives the unchanged block.
    float fov = 60;
    float followCoef = 1;
    float yMax = 80;
    bool defaultYRotation = true;  // the fly configuration has none
};

// The first twelve block parameters ("FOV" .. "DeadZone"); FlyConfig leaves out "DefaultYRotation"
// and moves "AutoYRotation" and "DeadZone" after "Spring" as the block has them anyway.
void ThirdPersonBlock(ParamTable& t, const BlockVariant& v) {
    Range(t, "FOV", v.fov, 20, 100);
    Range(t, "Distance", 2, 0, 10);
    Range(t, "RotationSpeedX", 8, 0, 10);
    Range(t, "RotationSpeedY", 5, 0, 10);
    Range(t, "RotationYMax", v.yMax, 0, 80);
    // Mirrors the upper limit: a yMax of 50 gives -50 to 50, and the default 80 puts both limits
    // at the ends of their ranges. A yMax outside 0 to 80 would fit neither range.
    Range(t, "RotationYMin", -v.yMax, -80, 0);
    t.Add<Vector3Param>("TargetOffset", Vector3::Zero());
    Range(t, "FollowCoef", v.followCoef, 0, 10);
    Range(t, "Spring", 0, 0, 1);
    // Left out, not set to 0, when the flag is off: the block then has eleven parameters and the
    // two after this one move up a place.
    if (v.defaultYRotation) Range(t, "DefaultYRotation", 0, -80, 80);
    Range(t, "AutoYRotation", 0, 0, 1);
    t.Add<Vector2Param>("DeadZone", Vector2::Zero());
}

// Every table here except the collision ones carries this switch. It stays out of the third-person
// block because vehicle and flying tables put the automatic turn between the two.
void Orthographic(ParamTable& t) { t.Add<BoolParam>("Orthographic", false); }

OrderedMap<ParamTable> ThirdPersonTables() {
    const BlockVariant plain;
    BlockVariant aim;
    aim.fov = 40;
    aim.followCoef = 0;
    BlockVariant still;
    still.followCoef = 0;
    // Copied after followCoef was zeroed, so this variant has FollowCoef 0 as well as the narrower
    // pitch. Changing still further down would not reach it.
    BlockVariant nearWalls = still;
    nearWalls.yMax = 50;
    // The list order is the order in which the sub-modes enter the map.
    const std::vector<std::pair<const char*, BlockVariant>> modes = {
        {"Default", plain},    {"Crouch", plain},       {"Aim", aim},
        {"Sprint", plain},     {"Ragdoll", plain},      {"MeleeAim", aim},
        {"WallClimb", still},  {"BigFoot", still},      {"MechSpider", still},
        {"SuperFly", still},   {"SuperFlySprint", still}, {"SuperFlyNearWalls", nearWalls},
    };
    OrderedMap<ParamTable> tables;
    for (const auto& [name, variant] : modes) {
        // Indexing with a new name creates its table, so names must differ: a repeated one would
        // run the block twice on the same table.
        ParamTable& t = tables[name];
        ThirdPersonBlock(t, variant);
        Orthographic(t);
    }
    return tables;
}

// CarConfig's parameters 13 to 19 (the automatic turn behind a vehicle).
void AutoTurn(ParamTable& t, float autoResetTimeout) {
    // After the full block of twelve these seven are numbers 13 to 19. The flying block has
    // eleven, so there they are 12 to 18.
    Range(t, "WhenRotateSpeed", 20, 0, 300);
    Range(t, "SpeedRollback", 0.03f, 0.001f, 1);
    // The one value here that differs between callers: 0.1 for the vehicle "Default" sub-mode, 1
    // for the other vehicles and for flying.
    Range(t, "AutoResetTimeout", autoResetTimeout, 0, 360);
    Range(t, "AutoTurnMinSpeed", 5, 0.1f, 720);
    Range(t, "AutoTurnMaxSpeed", 180, 1, 720);
    Range(t, "AutoTurnAcceleration", 1.1f, 1, 10);
    t.Add<BoolParam>("AutoReset", true);
}

// One table per listed sub-mode, each built afresh by `build`.
template <class Build>
OrderedMap<ParamTable> SameTables(std::initializer_list<const char*> modes, Build build) {
    OrderedMap<ParamTable> tables;
    // The table is created by the lookup and filled in place through the reference, so build must
    // add the complete parameter set itself. All sub-modes listed in one call start with equal
    // values.
    for (const char* name : modes) build(tables[name]);
    return tables;
}

}  // namespace

// Both third-person classes start from equal tables but build their own copy. As ClassName
// differs, a JSON override can change one and leave the other alone.
OrderedMap<ParamTable> ThirdPersonConfig::BuildTables() const { return ThirdPersonTables(); }
OrderedMap<ParamTable> ThirdPersonConfigBIG::BuildTables() const { return ThirdPersonTables(); }

OrderedMap<ParamTable> CarConfig::BuildTables() const {
    OrderedMap<ParamTable> tables;
    for (const char* name : {"Default", "Bike", "Tank", "Helicopter", "Mech"}) {
        ParamTable& t = tables[name];
        ThirdPersonBlock(t, BlockVariant{});
        // The lookup above has already inserted this table, so Size() is 1 in the first pass:
        // "Default" gets 0.1 and "Bike" onward get 1. Putting another name first would move the
        // short timeout to it.
        AutoTurn(t, tables.Size() == 1 ? 0.1f : 1.0f);
        Orthographic(t);
    }
    return tables;
}

OrderedMap<ParamTable> FlyConfig::BuildTables() const {
    return SameTables({"Default", "Glide"}, [](ParamTable& t) {
        BlockVariant v;
        // Drops "DefaultYRotation"; the rest of the block keeps the plain values, and the
        // automatic turn follows as for vehicles.
        v.defaultYRotation = false;
        ThirdPersonBlock(t, v);
        AutoTurn(t, 1.0f);
        Orthographic(t);
    });
}

OrderedMap<ParamTable> CollisionConfig::BuildTables() const {
    return SameTables({"Default", "Transformer"}, [](ParamTable& t) {
        // The lower limit of the distance a cast may return. A hit at 0.8 with a margin of 0.5
        // would give 0.3, which is raised to this 0.5.
        Range(t, "MinDistance", 0.5f, 0, 10);
        // CameraCollision's getters look up the speeds, "RaycastTolerance" and "HeadOffset" by
        // these exact strings, so a renamed key must change there too.
        Range(t, "ReturnSpeed", 0.4f, 0, 1);
        Range(t, "ClipSpeed", 0.05f, 0, 1);
        t.Add<StringParam>("IgnoreCollisionTag", "Player");
        t.Add<StringParam>("TransparentCollisionTag", "CameraTransparent");
        Range(t, "TargetSphereRadius", 0.5f, 0, 1);
        Range(t, "RaycastTolerance", 0.5f, 0, 1);
        Range(t, "TargetClipSpeed", 0.1f, 0, 1);
        Range(t, "ReturnTargetSpeed", 0.1f, 0, 1);
        Range(t, "SphereCastRadius", 0.1f, 0, 1);
        Range(t, "SphereCastTolerance", 0.5f, 0, 1);
        // The number is an index into the list, so 0 selects "Simple". Inserting a name before it
        // would change the default algorithm.
        t.Add<SelectionParam>("CollisionAlgorithm", 0, std::vector<std::string>{"Simple", "Spherical", "Volumetric"});
        t.Add<Vector2Param>("ConeRadius", Vector2(0.5f, 1.0f));
        Range(t, "ConeSegments", 3, 3, 10);
        Range(t, "HeadOffset", 1.6f, 0, 10);
        Range(t, "NearClipPlane", 0.01f, 0, 1);
    });
}

OrderedMap<ParamTable> DeadConfig::BuildTables() const {
    return SameTables({"Default"}, [](ParamTable& t) {
        Range(t, "FOV", 60, 20, 100);
        Range(t, "Distance", 2, 0, 10);
        // Unlike the other rotation speeds in these tables, this range extends below zero, so the
        // turn can have either sign.
        Range(t, "RotationSpeed", 0.5f, -10, 10);
        Range(t, "Angle", 50, 0, 80);
        t.Add<Vector3Param>("TargetOffset", Vector3::Zero());
        t.Add<BoolParam>("Collision", true);
        Orthographic(t);
    });
}

OrderedMap<ParamTable> DebugConfig::BuildTables() const {
    return SameTables({"Default"}, [](ParamTable& t) {
        Range(t, "FOV", 60, 20, 100);
        // Stands second here, not last as in most tables; moving it would change the parameter
        // order.
        Orthographic(t);
        Range(t, "RotationSpeedX", 8, 0, 10);
        Range(t, "RotationSpeedY", 5, 0, 10);
        Range(t, "MoveSpeed", 0.5f, 0, 1);
    });
}

OrderedMap<ParamTable> EmptyConfig::BuildTables() const {
    return SameTables({"Default"}, [](ParamTable& t) { Orthographic(t); });
}

OrderedMap<ParamTable> FPSConfig::BuildTables() const {
    return SameTables({"Default", "Crouch"}, [](ParamTable& t) {
        Range(t, "FOV", 60, 20, 100);
        Range(t, "RotationSpeedX", 8, 0, 10);
        Range(t, "RotationSpeedY", 5, 0, 10);
        // Starts at the widest pitch its range allows, as does the lower limit below.
        Range(t, "RotationYMax", 80, 0, 80);
        Range(t, "RotationYMin", -80, -80, 0);
        t.Add<Vector3Param>("TargetOffset", Vector3::Zero());
        Orthographic(t);
        t.Add<BoolParam>("HideTarget", true);
    });
}

OrderedMap<ParamTable> LookAtConfig::BuildTables() const {
    return SameTables({"Default"}, [](ParamTable& t) {
        Range(t, "FOV", 60, 20, 100);
        t.Add<BoolParam>("InterpolateTarget", true);
        Orthographic(t);
    });
}

OrderedMap<ParamTable> OrbitConfig::BuildTables() const {
    return SameTables({"Default"}, [](ParamTable& t) {
        Range(t, "FOV", 60, 20, 100);
        Range(t, "ZoomSpeed", 2, 0, 10);
        Range(t, "RotationSpeedX", 8, 0, 10);
        Range(t, "RotationSpeedY", 5, 0, 10);
        Range(t, "PanSpeed", 1, 0, 10);
        // The pitch range reaches 90 here, where the third-person and first-person tables stop at
        // 80.
        Range(t, "RotationYMax", 90, 0, 90);
        Range(t, "RotationYMin", -90, -90, 0);
        // Off at the start, although the three limit pairs below already hold -10 and 10.
        t.Add<BoolParam>("DragLimits", false);
        t.Add<Vector2Param>("DragLimitX", Vector2(-10, 10));
        t.Add<Vector2Param>("DragLimitY", Vector2(-10, 10));
        t.Add<Vector2Param>("DragLimitZ", Vector2(-10, 10));
        t.Add<BoolParam>("DisablePan", false);
        t.Add<BoolParam>("DisableZoom", false);
        t.Add<BoolParam>("DisableRotation", false);
        Range(t, "TargetInterpolation", 0.5f, 0, 1);
        Orthographic(t);
    });
}

namespace {
// The zoom range shared by the RPG and RTS tables ("Distance" .. "ZoomSpeed").
void ZoomRange(ParamTable& t) {
    Range(t, "FOV", 60, 20, 100);
    // The start distance 10 lies between the minimum 2 and the maximum 50. All three share the
    // range 0 to 100, so the ranges alone do not keep them in that order; new defaults must.
    Range(t, "Distance", 10, 0, 100);
    Range(t, "DistanceMin", 2, 0, 100);
    Range(t, "DistanceMax", 50, 0, 100);
    Range(t, "ZoomSpeed", 0.5f, 0, 10);
    t.Add<BoolParam>("EnableZoom", true);
}
void OrthoRange(ParamTable& t) {
    // Both users call this last, so the switch and its two size limits close their tables.
    Orthographic(t);
    Range(t, "OrthoMin", 1, 0, 100);
    Range(t, "OrthoMax", 50, 0, 100);
}
}  // namespace

OrderedMap<ParamTable> RPGConfig::BuildTables() const {
    return SameTables({"Default", "Interior"}, [](ParamTable& t) {
        ZoomRange(t);
        Range(t, "DefaultAngleX", 45, -180, 180);
        t.Add<BoolParam>("EnableRotation", true);
        Range(t, "RotationSpeed", 8, 0, 10);
        // Equal to "AngleZoomMin" at the start, so the two angles differ only once one of them is
        // changed.
        Range(t, "AngleY", 50, 0, 85);
        Range(t, "AngleZoomMin", 50, 0, 85);
        t.Add<Vector3Param>("TargetOffset", Vector3::Zero());
        Range(t, "Spring", 0, 0, 1);
        t.Add<Vector2Param>("DeadZone", Vector2::Zero());
        OrthoRange(t);
    });
}

OrderedMap<ParamTable> RTSConfig::BuildTables() const {
    return SameTables({"Default"}, [](ParamTable& t) {
        ZoomRange(t);
        t.Add<BoolParam>("EnableRotation", true);
        // Follows "EnableRotation" here but precedes it in the RPG tables, so these two lines are
        // not part of the shared helper.
        Range(t, "DefaultAngleX", 45, -180, 180);
        Range(t, "RotationSpeed", 8, 0, 10);
        Range(t, "GroundOffset", 0, -100, 100);
        Range(t, "AngleY", 50, 0, 85);
        Range(t, "AngleZoomMin", 50, 0, 85);
        t.Add<BoolParam>("FollowTargetY", true);
        t.Add<BoolParam>("DraggingMove", true);
        t.Add<BoolParam>("ScreenBorderMove", true);
        Range(t, "ScreenBorderOffset", 10, 1, 500);
        Range(t, "ScreenBorderSpeed", 1, 0, 10);
        t.Add<BoolParam>("KeyMove", true);
        Range(t, "MoveSpeed", 1, 0, 10);
        t.Add<Vector2Param>("MapCenter", Vector2(0, 0));
        t.Add<Vector2Param>("MapSize", Vector2(100, 100));
        Range(t, "SoftBorder", 5, 0, 20);
        t.Add<BoolParam>("DisableHorizontal", false);
        t.Add<BoolParam>("DisableVertical", false);
        Range(t, "DragMomentum", 1, 0, 3);
        OrthoRange(t);
    });
}
