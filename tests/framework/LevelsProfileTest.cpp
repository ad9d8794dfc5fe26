/*
 * Checks level records through both the profile calls and the stored text, so key names and the
 * typed JSON form are fixed along with the values.
 */
#include "framework/LevelsProfile.h"

#include "ProfileFixture.h"

class LevelsProfileTest : public ProfileTest {};

TEST_F(LevelsProfileTest, FreshLevelIsLockedWithoutStarsAndBothKeysAreWritten) {
    // This read is the only access made, so the two stored texts below come from it.
    LevelInfo info = LevelsProfile::GetLevelInfo(4);
    EXPECT_FALSE(info._isAvailable);
    EXPECT_EQ(info._starsCount, 0);
    EXPECT_EQ(Text("v1_3_LevelInfo_4_LevelInfo.isAvaiable"), R"({"$content":false,"$type":"System.Boolean"})");
    EXPECT_EQ(Text("v1_3_LevelInfo_4_LevelInfo.StarsCount"), R"({"$content":0,"$type":"System.Int32"})");
}

TEST_F(LevelsProfileTest, StoredLevelInfoReadsBack) {
    LevelsProfile::SetLevelInfo(3, LevelInfo{2, true});
    EXPECT_EQ(Text("v1_3_LevelInfo_3_LevelInfo.StarsCount"), R"({"$content":2,"$type":"System.Int32"})");
    LevelInfo info = LevelsProfile::GetLevelInfo(3);
    EXPECT_TRUE(info._isAvailable);
    EXPECT_EQ(info._starsCount, 2);
    // The key is given here without the prefix that the stored entries carry.
    EXPECT_EQ(LevelsProfile::GetLevelId(12, LevelsProfile::LevelInfo_StarsCount), "LevelInfo_12_LevelInfo.StarsCount");
}
