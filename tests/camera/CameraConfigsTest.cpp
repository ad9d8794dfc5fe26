/*
 * Builds the camera configuration classes on fresh game objects and compares their built-in tables
 * with expected ones: sub-mode names and order, parameters per sub-mode, and chosen values. A
 * table of factory functions drives the broad check, and the later tests read single values. Two
 * kinds of read matter here: naming a sub-mode returns its stored value, while leaving it out
 * returns the current one, which moves gradually after a mode switch.
 */
#include <memory>
#include <string>
#include <vector>

#include "camera/CameraConfigs.h"
#include "engine/core/GameObject.h"
#include "tests/support/WorldFixture.h"

namespace {

class CameraConfigsTest : public testing_support::WorldTest {
protected:
    template <class C>
    C* Make() { return engine::GameObject::Create("Config")->AddComponent<C>(); }
    // Names are gathered by index, so comparing the result checks their order as well.
    static std::vector<std::string> SubModes(const camera::Config& c) {
        std::vector<std::string> names;
        for (size_t i = 0; i < c.Params.Size(); ++i) names.push_back(c.Params.At(i).first);
        return names;
    }
};

struct TableCase {
    std::string name;
    // Rows hold a factory rather than an object, so a config is created only when its row is
    // reached, under its own trace.
    camera::Config* (*make)();
    std::vector<std::string> subModes;
    size_t parameters;
};

// Stands outside the fixture because its address must fit a plain function pointer, which a
// non-static member function such as Make does not.
template <class C>
camera::Config* MakeConfig() { return engine::GameObject::Create("Config")->AddComponent<C>(); }

TEST_F(CameraConfigsTest, EveryClassHasItsSubModesInOrderAndItsParameterCount) {
    const std::vector<std::string> thirdPerson = {"Default", "Crouch", "Aim", "Sprint", "Ragdoll", "MeleeAim", "WallClimb",
                                                  "BigFoot", "MechSpider", "SuperFly", "SuperFlySprint", "SuperFlyNearWalls"};
    const TableCase cases[] = {
        {"ThirdPersonConfig", &MakeConfig<ThirdPersonConfig>, thirdPerson, 13},
        {"ThirdPersonConfigBIG", &MakeConfig<ThirdPersonConfigBIG>, thirdPerson, 13},
        {"CarConfig", &MakeConfig<CarConfig>, {"Default", "Bike", "Tank", "Helicopter", "Mech"}, 20},
        {"FlyConfig", &MakeConfig<FlyConfig>, {"Default", "Glide"}, 19},
        {"CollisionConfig", &MakeConfig<CollisionConfig>, {"Default", "Transformer"}, 16},
        {"DeadConfig", &MakeConfig<DeadConfig>, {"Default"}, 7},
        {"DebugConfig", &MakeConfig<DebugConfig>, {"Default"}, 5},
        {"EmptyConfig", &MakeConfig<EmptyConfig>, {"Default"}, 1},
        {"FPSConfig", &MakeConfig<FPSConfig>, {"Default", "Crouch"}, 8},
        {"LookAtConfig", &MakeConfig<LookAtConfig>, {"Default"}, 3},
        {"OrbitConfig", &MakeConfig<OrbitConfig>, {"Default"}, 16},
        {"RPGConfig", &MakeConfig<RPGConfig>, {"Default", "Interior"}, 17},
        {"RTSConfig", &MakeConfig<RTSConfig>, {"Default"}, 28},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        camera::Config* config = c.make();
        EXPECT_EQ(config->ClassName(), c.name);
        EXPECT_EQ(SubModes(*config), c.subModes);
        // The count must hold for every sub-mode: ThirdPersonConfig, for instance, is checked as
        // 12 tables of 13 parameters.
        for (size_t i = 0; i < config->Params.Size(); ++i) EXPECT_EQ(config->Params.At(i).second.Size(), c.parameters);
        EXPECT_EQ(config->GetCurrentMode(), "Default");
    }
}

TEST_F(CameraConfigsTest, AimDiffersFromDefaultOnlyInFieldOfViewAndFollowAndEasesOverAQuarterSecond) {
    auto* c = Make<ThirdPersonConfig>();
    EXPECT_FLOAT_EQ(c->GetFloat("Aim", "FOV"), 40);
    EXPECT_FLOAT_EQ(c->GetFloat("Aim", "FollowCoef"), 0);
    for (const char* key : {"Distance", "RotationSpeedX", "RotationSpeedY", "RotationYMax", "RotationYMin", "Spring",
                            "DefaultYRotation", "AutoYRotation"})
        EXPECT_FLOAT_EQ(c->GetFloat("Aim", key), c->GetFloat("Default", key)) << key;
    // Lets any ease from the load finish first, so that the blend below starts from a settled 60.
    c->Advance(1);
    ASSERT_TRUE(c->SetCameraMode("Aim"));
    // Half of the quarter second: the value has left 60 but not reached 40. The second step
    // completes the blend exactly, as 0.125 has no rounding error in binary.
    c->Advance(0.125f);
    EXPECT_GT(c->GetFloat("FOV"), 40);
    EXPECT_LT(c->GetFloat("FOV"), 60);
    c->Advance(0.125f);
    EXPECT_FLOAT_EQ(c->GetFloat("FOV"), 40);
}

TEST_F(CameraConfigsTest, SubModeDifferencesOfTheVehicleFlyAndThirdPersonTables) {
    auto* car = Make<CarConfig>();
    EXPECT_FLOAT_EQ(car->GetFloat("Default", "AutoResetTimeout"), 0.1f);
    for (const char* m : {"Bike", "Tank", "Helicopter", "Mech"}) EXPECT_FLOAT_EQ(car->GetFloat(m, "AutoResetTimeout"), 1.0f) << m;
    auto* tp = Make<ThirdPersonConfig>();
    EXPECT_FLOAT_EQ(tp->GetFloat("SuperFlyNearWalls", "RotationYMax"), 50);
    EXPECT_FLOAT_EQ(tp->GetFloat("SuperFlyNearWalls", "RotationYMin"), -50);
    EXPECT_FLOAT_EQ(tp->GetFloat("WallClimb", "FollowCoef"), 0);
    EXPECT_FLOAT_EQ(tp->GetFloat("Crouch", "FollowCoef"), 1);
    auto* fly = Make<FlyConfig>();
    EXPECT_FALSE(fly->IsFloat("DefaultYRotation"));
    EXPECT_FLOAT_EQ(fly->GetFloat("Default", "AutoResetTimeout"), 1.0f);
    auto* col = Make<CollisionConfig>();
    EXPECT_EQ(col->GetSelection("CollisionAlgorithm"), "Simple");
    // CameraCollisionTest tags its walls with these two strings, so changing either default breaks
    // its classing rows.
    EXPECT_EQ(col->GetString("IgnoreCollisionTag"), "Player");
    EXPECT_EQ(col->GetString("TransparentCollisionTag"), "CameraTransparent");
}

}  // namespace
