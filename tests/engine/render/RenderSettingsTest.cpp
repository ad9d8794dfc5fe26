/*
 * Checks the static fog, skybox and quality settings: valid values read back, and bad ones are
 * refused with one logged error and no change. Though reached through static calls, the settings
 * belong to the current world, and a new one starts from defaults. Choosing a quality level loads
 * its stored values, which setters may then override until a level is chosen again.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "tests/support/WorldFixture.h"

namespace {
using namespace engine;

class RenderSettingsTest : public testing_support::WorldTest {};

TEST_F(RenderSettingsTest, FogReadsBackAndRefusesBadDistances) {
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(Color::Red());
    EXPECT_TRUE(RenderSettings::SetFogStartDistance(20));
    EXPECT_TRUE(RenderSettings::SetFogEndDistance(180));
    EXPECT_TRUE(RenderSettings::Fog());
    EXPECT_TRUE(RenderSettings::FogColor().Equals(Color::Red()));

    const float bad[] = {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (float v : bad) {
        // Clearing the log in each round lets the count below belong to this value alone.
        Log::Clear();
        EXPECT_FALSE(RenderSettings::SetFogEndDistance(v));
        EXPECT_FLOAT_EQ(RenderSettings::FogEndDistance(), 180.0f) << v;
        EXPECT_EQ(Log::Count(LogLevel::Error), 1) << v;
    }
    EXPECT_FLOAT_EQ(RenderSettings::FogAmount(10), 0.0f);
    // Fog grows in a straight line from 20 to 180: at 100 it is (100 - 20) / (180 - 20) = 0.5.
    // Nearer than 20 it stays 0, and beyond 180 it stays 1.
    EXPECT_FLOAT_EQ(RenderSettings::FogAmount(100), 0.5f);
    EXPECT_FLOAT_EQ(RenderSettings::FogAmount(500), 1.0f);
    RenderSettings::SetFog(false);
    // With fog off the amount is 0 at a distance that gave full fog before.
    EXPECT_FLOAT_EQ(RenderSettings::FogAmount(500), 0.0f);

    RenderSettings::SetSkyboxRotation(370.0f);
    // The angle wraps at a full turn, so 370 reads back as 10.
    EXPECT_NEAR(RenderSettings::SkyboxRotation(), 10.0f, 1e-4f);
}

TEST_F(RenderSettingsTest, SettingsBelongToTheirWorld) {
    RenderSettings::SetFog(true);
    QualitySettings::SetQualityLevel(9);
    // The new Driver is constructed before the assignment destroys the old one, so for a moment
    // both exist.
    driver_ = std::make_unique<Driver>();
    EXPECT_FALSE(RenderSettings::Fog());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
}

TEST_F(RenderSettingsTest, QualityLevelsSwitchAndReadBack) {
    // Level 9 is used below and needs ten levels. The loop of bad levels counts on 10 being out of
    // range, so adding a level means changing that list too.
    ASSERT_GE(QualitySettings::LevelCount(), 10);
    EXPECT_EQ(QualitySettings::Names()[6], "Mobile Low");

    EXPECT_TRUE(QualitySettings::SetQualityLevel(9));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 9);
    EXPECT_FLOAT_EQ(QualitySettings::ShadowDistance(), QualitySettings::Level(9)->shadowDistance);

    // A setter changes the current values; switching level brings the stored ones back.
    EXPECT_TRUE(QualitySettings::SetShadowDistance(5));
    QualitySettings::SetVSyncCount(0);
    EXPECT_FLOAT_EQ(QualitySettings::ShadowDistance(), 5.0f);
    // Choosing the level already in use must still reload its values, or the overrides would stay.
    EXPECT_TRUE(QualitySettings::SetQualityLevel(9));
    EXPECT_FLOAT_EQ(QualitySettings::ShadowDistance(), QualitySettings::Level(9)->shadowDistance);
    EXPECT_EQ(QualitySettings::VSyncCount(), 1);

    for (int bad : {-1, 10, 1000}) {
        Log::Clear();
        EXPECT_FALSE(QualitySettings::SetQualityLevel(bad));
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 9);
        EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    }
    // NaN is refused, and the level's own bias remains.
    EXPECT_FALSE(QualitySettings::SetLodBias(std::nanf("")));
    EXPECT_FLOAT_EQ(QualitySettings::LodBias(), QualitySettings::Level(9)->lodBias);
}

}  // namespace
