#pragma once
#include <string>

#include "camera/Config.h"

// The built-in configuration classes of the camera modes and the camera collision. Each builds its
// sub-mode tables in code; a JSON override named after the class may then change them (see
// camera::Config). Sub-mode and parameter names are read by the modes and by scene data: exact.

namespace camera {
// A configuration class whose tables are built by a function; the creation hook loads them.
class BuiltInConfig : public Config {
public:
    void Awake() override {
        Config::Awake();
        LoadDefault();
    }
    void LoadDefault() override { LoadTables(BuildTables()); }
    // The built-in tables, in sub-mode order (fresh records every call).
    virtual OrderedMap<ParamTable> BuildTables() const = 0;
};
}  // namespace camera

#define CAMERA_CONFIG_CLASS(Name)                                              \
    class Name : public camera::BuiltInConfig {                                \
    public:                                                                    \
        std::string ClassName() const override { return #Name; }               \
        camera::OrderedMap<camera::ParamTable> BuildTables() const override;   \
    }

CAMERA_CONFIG_CLASS(ThirdPersonConfig);
CAMERA_CONFIG_CLASS(ThirdPersonConfigBIG);
CAMERA_CONFIG_CLASS(CarConfig);
CAMERA_CONFIG_CLASS(FlyConfig);
CAMERA_CONFIG_CLASS(CollisionConfig);
CAMERA_CONFIG_CLASS(DeadConfig);
CAMERA_CONFIG_CLASS(DebugConfig);
CAMERA_CONFIG_CLASS(EmptyConfig);
CAMERA_CONFIG_CLASS(FPSConfig);
CAMERA_CONFIG_CLASS(LookAtConfig);
CAMERA_CONFIG_CLASS(OrbitConfig);
CAMERA_CONFIG_CLASS(RPGConfig);
CAMERA_CONFIG_CLASS(RTSConfig);

#undef CAMERA_CONFIG_CLASS
