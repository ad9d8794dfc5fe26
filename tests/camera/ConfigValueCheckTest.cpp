// Override files with values no blend can carry, and large files, from the data folder.
#include <cmath>

#include <gmock/gmock.h>

#include "camera/Config.h"
#include "engine/core/Log.h"
#include "tests/camera/ConfigTestSupport.h"

namespace camera_test {
namespace {
using camera::Config;
using engine::Log;
using engine::LogLevel;
using engine::Vector3;

// JSON has no literal for NaN or infinity, so these values travel as a typed wrapper object with
// the number as text.
const std::string kNaN = R"({"$content":"NaN","$type":"System.Single"})";
const std::string kInf = R"({"$content":"Infinity","$type":"System.Single"})";

using ConfigValueCheckTest = ConfigTest;

// Each case spoils one entry of "Aim" and expects the whole entry to be dropped, not just the bad
// number. With ["Range", 35, 100, 20] the 35 is usable by itself, yet FOV must still read 40 from
// the code.
TEST_F(ConfigValueCheckTest, NonFiniteValuesAndInvertedRangesAreRefusedAndTheBlendStaysFinite) {
    struct Case {
        const char* what;
        std::string entry;  // an entry of the "Aim" table
        const char* logged;
    };
    // 1e39 is a valid double but lies above the float maximum of about 3.4e38, so it only turns
    // infinite when narrowed.
    const Case cases[] = {
        {"NaN value", R"("FOV": ["Range", )" + kNaN + ", 20, 100]", "is not a finite number"},
        {"infinite maximum", R"("FOV": ["Range", 35, 20, )" + kInf + "]", "is not a finite number"},
        {"a double beyond float range", R"("FOV": ["Range", 1e39, 20, 100])", "is not a finite number"},
        {"minimum above maximum", R"("FOV": ["Range", 35, 100, 20])", "has a minimum above its maximum"},
        {"NaN in a vector", R"("TargetOffset": ["Vector3", 1, )" + kNaN + ", 3]", "is not a finite number"},
        {"infinity in a 2D vector", R"("DeadZone": ["Vector2", )" + kInf + ", 1]", "is not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case, so the count of exactly one error below belongs to this file alone.
        Log::Clear();
        // Every case overwrites the same file, so it must be written before Make creates the next
        // config.
        WriteFile(Config::ResourceDir() + "TestConfig.json", "{\"Aim\": {" + c.entry + "}}");
        auto* cfg = Make();
        EXPECT_EQ(Log::Count(LogLevel::Error), 1);
        EXPECT_TRUE(Log::Contains(LogLevel::Error, c.logged)) << (Log::Entries().empty() ? "" : Log::Entries().back().text);
        // The code values stay, and a blend into the sub-mode eases between finite values.
        EXPECT_FLOAT_EQ(cfg->GetFloat("Aim", "FOV"), 40);
        // The maximum is checked too, because two of the cases carry a bad or swapped maximum that
        // must not replace the 100.
        EXPECT_FLOAT_EQ(cfg->GetFloatMax("Aim", "FOV"), 100);
        EXPECT_EQ(cfg->GetVector3("Aim", "TargetOffset"), Vector3(1, 2, 3));
        ASSERT_TRUE(cfg->SetCameraMode("Aim"));
        // Two frames of 0.0625 s make 0.125 s, which samples the values during the blend instead
        // of after it.
        Frames(2, 0.0625f);
        EXPECT_TRUE(std::isfinite(cfg->GetFloat("FOV")));
        Vector3 offset = cfg->GetVector3("TargetOffset");
        EXPECT_TRUE(std::isfinite(offset.x) && std::isfinite(offset.y) && std::isfinite(offset.z));
        EXPECT_TRUE(std::isfinite(cfg->GetVector2("DeadZone").x));
    }
}

TEST_F(ConfigValueCheckTest, ALargeOverrideFileKeepsItsOrderAndEveryKey) {
    std::string entries;
    const int kKeys = 5000;
    // Each entry ends in a comma, so the FOV entry appended below is what keeps the JSON well
    // formed. It also puts FOV last in the file, although it must stay first in the table.
    for (int i = 0; i < kKeys; ++i) entries += "\"K" + std::to_string(i) + "\": [\"Range\", " + std::to_string(i) + ", 0, 10000],";
    WriteFile(Config::ResourceDir() + "TestConfig.json", "{\"Default\": {" + entries + "\"FOV\": [\"Range\", 50, 20, 100]}}");
    auto* cfg = Make();
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
    const camera::ParamTable& table = *cfg->Params.Find("Default");
    // Six keys come from the code and 5000 from the file; FOV is in both and counts once, giving
    // 5006.
    ASSERT_EQ(table.Size(), 6u + kKeys);
    EXPECT_EQ(table.begin()->first, "FOV");  // a key the code defined keeps its place
    EXPECT_EQ((table.begin() + 6)->first, "K0");
    EXPECT_FLOAT_EQ(cfg->GetFloat("Aim", "K4321"), 4321);  // reached every sub-mode
    ASSERT_TRUE(cfg->SetCameraMode("Aim"));
    // One long frame finishes the blend, so FOV reads Aim's 40 and not the 50 the file gave
    // "Default".
    Frames(1, 0.5f);
    EXPECT_FLOAT_EQ(cfg->GetFloat("K4999"), 4999);
    EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 40);
}

// Erasing from the middle keeps every later key reachable at its new place.
TEST(OrderedMapTest, FindAfterEraseAndReplaceKeepsOrder) {
    camera::OrderedMap<int> map;
    for (int i = 0; i < 100; ++i) map.Put("k" + std::to_string(i), i);
    // Removes k0, k3, up to k99: 34 keys go and 66 stay.
    for (int i = 0; i < 100; i += 3) EXPECT_TRUE(map.Erase("k" + std::to_string(i)));
    EXPECT_FALSE(map.Erase("k0"));
    // Replacing an existing key keeps its position, so k1 is still the first survivor.
    map.Put("k1", -1);
    map["new"] = 7;
    // Counts survivors only: k1 is expected at 0, k2 at 1, k4 at 2. Looking up by key and by
    // position in the same pass shows that both views agree after the erasures.
    int expectedPos = 0;
    for (int i = 0; i < 100; ++i) {
        const int* v = map.Find("k" + std::to_string(i));
        if (i % 3 == 0) {
            EXPECT_EQ(v, nullptr) << i;
            continue;
        }
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(*v, i == 1 ? -1 : i);
        EXPECT_EQ(map.At(expectedPos++).first, "k" + std::to_string(i));
    }
    EXPECT_EQ(map.At(map.Size() - 1).first, "new");
    // The copy has to own its entries and its lookup, because the original is cleared before the
    // copy is read.
    camera::OrderedMap<int> copy = map;
    map.Clear();
    EXPECT_EQ(*copy.Find("new"), 7);
    EXPECT_FALSE(map.Contains("new"));
}

}  // namespace
}  // namespace camera_test
