// The default city: data where the file says, sound road maps, the stored maps in step with the
// city, and the fallback for a broken file.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/CityBuilder.h"
#include "content/CityLayout.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/WorldFixture.h"

namespace {
using content::CityDesc;
using content::CityLayout;
using content::CityPieceKind;
using engine::GameObject;
using engine::Vector3;

// Exercises the city from description to scene objects: LoadCityDesc reads a description,
// GenerateCity turns it into a layout of boxes, props, road maps and spawn points, and BuildCity
// makes game objects from that layout. Tests stop at the stage they need, and the last one goes
// through to the scene. Problems in a file show up in the engine log rather than in a return
// value, so the loading tests count log entries. The bad-file cases feed their text in through
// resource overrides, which the teardown clears.
class CityTest : public testing_support::WorldTest {
protected:
    // Overrides go before the base teardown, so text that one case put under a path can't be read
    // by a later test.
    void TearDown() override {
        engine::Resources::ClearOverrides();
        WorldTest::TearDown();
    }
};

float Dist(const content::CityPoint& a, const content::CityPoint& b) { return (a.V() - b.V()).Magnitude(); }

// Every link leads to an existing other point, has its way back and respects the length limit;
// every point can be left.
void ExpectSoundMap(const content::RoadMapData& map, const char* what) {
    // The ASSERT checks here end this helper and not the calling test, so the car map failing
    // still lets the pedestrian map be looked at.
    const auto& pts = map.m_Details;
    ASSERT_FALSE(pts.empty()) << what;
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_FALSE(pts[i].links.empty()) << what << " point " << i << " has no link";
        for (const auto& l : pts[i].links) {
            // Both range checks are ASSERTs because the index is used to read pts a few lines
            // down; an EXPECT would carry on into an out-of-range read.
            ASSERT_GE(l.index, 0) << what;
            ASSERT_LT(static_cast<size_t>(l.index), pts.size()) << what << " point " << i;
            EXPECT_NE(static_cast<size_t>(l.index), i) << what << " self-link at " << i;
            // The small slack absorbs float rounding for links that are exactly at the limit.
            EXPECT_LE(Dist(pts[i].Point, pts[l.index].Point), content::kRoadMapMaxLink + 1e-3f) << what << " point " << i;
            // Links are stored per point and in one direction, so a two-way street needs an entry
            // at both ends. For a link 3 -> 7 this scans the links of point 7 for index 3.
            bool back = false;
            for (const auto& r : pts[l.index].links) back |= static_cast<size_t>(r.index) == i;
            EXPECT_TRUE(back) << what << " link " << i << " -> " << l.index << " has no way back";
        }
    }
}

TEST_F(CityTest, ShippedFileLoadsWithoutComplaint) {
    CityDesc d = content::LoadCityDesc(content::kDefaultCityPath);
    // A failed load still returns a usable description, the built-in one, which also has three
    // ports. The empty log is therefore what shows that the values below came from the file.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(d.sectorLineCount, 10);
    EXPECT_FLOAT_EQ(d.sectorSize, 100);
    EXPECT_EQ(d.ports.size(), 3u);
}

TEST_F(CityTest, SameSeedSameCityOtherSeedOtherCity) {
    CityDesc d = CityDesc::BuiltInDefault();
    // Both layouts come from the same description, so sizes are compared exactly, with no
    // tolerance: generation must depend on nothing but its input.
    CityLayout a = content::GenerateCity(d), b = content::GenerateCity(d);
    ASSERT_EQ(a.boxes.size(), b.boxes.size());
    for (size_t i = 0; i < a.boxes.size(); ++i) EXPECT_EQ(a.boxes[i].size, b.boxes[i].size);
    d.seed += 1;
    CityLayout c = content::GenerateCity(d);
    bool differs = false;
    // Another seed may give another number of boxes, so the loop stops at the shorter list. One
    // differing size is enough.
    for (size_t i = 0; i < a.boxes.size() && i < c.boxes.size(); ++i) differs |= !(a.boxes[i].size == c.boxes[i].size);
    EXPECT_TRUE(differs);
}

TEST_F(CityTest, BuildingsVaryAndStayInsideTheGrid) {
    CityLayout city = content::GenerateCity(CityDesc::BuiltInDefault());
    // Starting from these extremes, the first building sets both bounds. With no building at all,
    // hi - lo would be about -1e9 and fail the height check too.
    float lo = 1e9f, hi = 0;
    const float h = city.HalfExtent();
    for (const auto& b : city.boxes) {
        // The outer edge is the distance from the centre plus half the size: a box 20 wide centred
        // at x = -90 reaches 100. Taking the absolute value covers both sides of the grid with one
        // check.
        EXPECT_LE(std::fabs(b.center.x) + b.size.x * 0.5f, h + 1e-3f) << b.name;
        EXPECT_LE(std::fabs(b.center.z) + b.size.z * 0.5f, h + 1e-3f) << b.name;
        // The bounds above hold for boxes of any kind; heights are gathered from buildings alone,
        // so low obstacles can't widen the range.
        if (b.kind != CityPieceKind::Building) continue;
        lo = std::min(lo, b.size.y);
        hi = std::max(hi, b.size.y);
    }
    EXPECT_GT(city.Count(CityPieceKind::Building), 300u);
    EXPECT_GT(hi - lo, 20.0f);
    EXPECT_GT(city.Count(CityPieceKind::ClimbWall), 0u);
    EXPECT_GT(city.Count(CityPieceKind::ObstacleLow), 0u);
    EXPECT_GT(city.Count(CityPieceKind::ObstacleMedium), 0u);
    EXPECT_EQ(city.props.size(), 600u);
}

TEST_F(CityTest, RoadMapsAreSound) {
    CityLayout city = content::GenerateCity(CityDesc::BuiltInDefault());
    ExpectSoundMap(city.carMap, "cars");
    ExpectSoundMap(city.pedestrianMap, "pedestrians");
    // Crossroads: a 9 x 9 grid of streets; inner ones have 4 ways, corners 2.
    int fourWay = 0;
    // The comparison adds 1 or 0. Dropping the outer row on both sides of the 9 x 9 grid leaves 7
    // x 7 = 49 crossroads, and the exact count also catches a stray fourth link elsewhere.
    for (const auto& p : city.carMap.m_Details) fourWay += p.links.size() == 4;
    EXPECT_EQ(fourWay, 7 * 7);
    for (auto [spawns, map] : {std::pair{&city.spawnPoints.cars, &city.carMap}, std::pair{&city.spawnPoints.pedestrians, &city.pedestrianMap}}) {
        ASSERT_FALSE(spawns->empty());
        for (int32_t i : *spawns) {
            ASSERT_GE(i, 0);
            ASSERT_LT(i, static_cast<int32_t>(map->m_Details.size()));
            EXPECT_EQ(map->m_Details[static_cast<size_t>(i)].links.size(), 2u) << "a spawn point sits mid-block";
        }
    }
}

// The maps under resources/ are what the city makes. GAME_WRITE_ROADMAPS=1 rewrites them after
// the city file changed.
TEST_F(CityTest, StoredRoadMapsMatchTheCity) {
    // The shipped file is the source here, not the built-in default, so editing it makes the
    // stored maps stale until they are written again.
    CityLayout city = content::GenerateCity(content::LoadCityDesc(content::kDefaultCityPath));
    struct File {
        const char* path;
        std::string text;
    } files[] = {{content::kCarRoadMapPath, content::RoadMapToJson(city.carMap)},
                 {content::kPedestrianRoadMapPath, content::RoadMapToJson(city.pedestrianMap)},
                 {content::kSpawnPointsPath, content::SpawnPointsToJson(city.spawnPoints)}};
    const char* dir = std::getenv("GAME_RESOURCES");
    // Writing needs both variables: GAME_RESOURCES names the target folder, and without it nothing
    // is written. It happens before the comparison, which uses the same paths; the extension is
    // added by hand because resource paths leave it out.
    if (const char* w = std::getenv("GAME_WRITE_ROADMAPS"); w && *w == '1' && dir)
        for (auto& f : files) std::ofstream(std::string(dir) + "/" + f.path + ".json") << f.text << "\n";
    for (auto& f : files) {
        auto stored = engine::Resources::LoadText(f.path);
        ASSERT_TRUE(stored) << f.path << " is missing; run with GAME_WRITE_ROADMAPS=1";
        // The writer puts a newline after the generated text, so line ends are trimmed from a copy
        // before comparing. The generators must not end their text with one, or the comparison
        // would never match.
        std::string s = *stored;
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        EXPECT_EQ(s, f.text) << f.path << " is stale; run with GAME_WRITE_ROADMAPS=1";
    }
    // Reads the car map back from its own text, which is why that entry has to stay first in the
    // array. The sizes are asserted equal before point 5 is compared as a sample.
    content::RoadMapData cars = content::RoadMapFromJson(files[0].text);
    ASSERT_EQ(cars.m_Details.size(), city.carMap.m_Details.size());
    EXPECT_EQ(cars.m_Details[5].links.size(), city.carMap.m_Details[5].links.size());
    EXPECT_FLOAT_EQ(cars.m_Details[5].Point.x, city.carMap.m_Details[5].Point.x);
}

// A broken or unsound file gives one error naming the file and the built-in city.
struct BadFile {
    // Becomes part of the resource path and the suffix of the test's name, so it must be unique
    // and made of letters, digits or underscores.
    const char* name;
    const char* text;  // null: no file at all
    // A fragment the logged message must contain, which ties the error to its cause.
    const char* expect;
};
// Deriving from CityTest brings the teardown that clears the override set by the case.
class BadCityFileTest : public CityTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadCityFileTest, LogsFileAndFallsBack) {
    const BadFile& c = GetParam();
    std::string path = std::string("City/Test_") + c.name;
    // With null text no override is set, so City/Test_Missing leads to no file.
    if (c.text) engine::Resources::SetOverride(path, c.text);
    CityDesc d = content::LoadCityDesc(path);
    // Asserted first because the next line takes the last log entry, which needs a non-empty log.
    ASSERT_EQ(engine::Log::Count(engine::LogLevel::Error), 1);
    const std::string logged = engine::Log::Entries().back().text;
    EXPECT_NE(logged.find("resources/" + path + ".json"), std::string::npos) << logged;
    EXPECT_NE(logged.find(c.expect), std::string::npos) << logged;
    // The fallback replaces the whole description. InfinitePort lists a single port, so a
    // half-read file would show up as one port instead of three.
    EXPECT_EQ(d.seed, CityDesc::BuiltInDefault().seed);
    EXPECT_EQ(d.ports.size(), 3u);
}

// Malformed breaks on its third line, which is the line the message must name. JSON has no literal
// for NaN or infinity, so those values are quoted strings. NaNParking puts a good point before the
// bad one, so checking just the first point would not be enough.
INSTANTIATE_TEST_SUITE_P(Cases, BadCityFileTest,
                         ::testing::Values(BadFile{"Missing", nullptr, "missing"},
                                           BadFile{"Malformed", "{\n  \"seed\": 3,\n  \"sectorSize\": ,\n}", "line 3"},
                                           BadFile{"NoSectors", "{\"sectorLineCount\": 0}", "sectorLineCount"},
                                           BadFile{"StartOutside", "{\"start\": {\"x\": 900, \"y\": 0, \"z\": 0}}", "inside the city"},
                                           BadFile{"NotAnObject", "[1, 2]", "city description"},
                                           BadFile{"NaNHospital", "{\"hospital\": {\"x\": \"NaN\", \"y\": 0, \"z\": 0}}", "finite points"},
                                           BadFile{"InfinitePort", "{\"ports\": [{\"x\": 0, \"y\": \"Infinity\", \"z\": 0}]}", "finite points"},
                                           BadFile{"NaNParking", "{\"parking\": [{\"x\": 1, \"y\": 0, \"z\": 1}, {\"x\": \"NaN\", \"y\": 0, \"z\": 0}]}", "finite points"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CityTest, BuiltCityHasItsDataWhereTheFileSays) {
    CityLayout city = content::GenerateCity(content::LoadCityDesc(content::kDefaultCityPath));
    content::BuildCity(city);
    // A lambda that returns a value can't use ASSERT, so a missing object is reported with EXPECT
    // and given a far-off position, which makes the comparison fail instead of reading through
    // null.
    auto at = [](const char* name) {
        GameObject* go = GameObject::Find(name);
        EXPECT_NE(go, nullptr) << name;
        return go ? go->transform().Position() : Vector3(1e9f, 0, 0);
    };
    EXPECT_EQ(at(content::kStartPoint), city.desc.start.V());
    EXPECT_EQ(at(content::kHospitalPoint), city.desc.hospital.V());
    EXPECT_EQ(at(content::kPolicePoint), city.desc.police.V());
    EXPECT_EQ(at(content::kGaragePoint), city.desc.garage.V());
    EXPECT_EQ(at(content::kCityRoot), Vector3::Zero());  // the sector grid's centre
    GameObject* ports = GameObject::Find(content::kPortsObject);
    ASSERT_NE(ports, nullptr);
    // The counts must agree before the loop uses a child's number as an index into the ports;
    // children keep the order of the file.
    ASSERT_EQ(ports->transform().ChildCount(), static_cast<int>(city.desc.ports.size()));
    for (int i = 0; i < ports->transform().ChildCount(); ++i)
        EXPECT_EQ(ports->transform().GetChild(i)->Position(), city.desc.ports[static_cast<size_t>(i)].V());

    // Water: triggers on "Water", over the harbour, below the quay.
    GameObject* water = GameObject::Find(content::kWaterObject);
    ASSERT_NE(water, nullptr);
    ASSERT_EQ(water->transform().ChildCount(), 1);
    GameObject& w = water->transform().GetChild(0)->gameObject();
    EXPECT_EQ(w.Layer(), engine::LayerMask::NameToLayer("Water"));
    auto* trigger = w.GetComponent<engine::BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->IsTrigger());
    // The trigger's edge on the high z side is its centre plus half its depth, and it must end
    // short of the first port.
    EXPECT_LT(w.transform().Position().z + trigger->Size().z * 0.5f, city.desc.ports[0].z);

    // Statics are colliders without bodies, on the ground or static-object layers.
    const uint32_t staticLayers = engine::LayerMask::GetMask({"Terrain", "SimpleStaticObject", "ComplexStaticObject"});
    size_t colliders = 0;
    for (GameObject* go : engine::AllSceneObjects(false)) {
        // The water trigger has a box collider too but sits on its own layer, so it is left out of
        // the checks and the count.
        if (!go->GetComponent<engine::BoxCollider>() || go == &w) continue;
        ++colliders;
        EXPECT_EQ(go->GetComponent<engine::Rigidbody>(), nullptr) << go->Name();
        EXPECT_TRUE(engine::LayerMask::Contains(staticLayers, go->Layer())) << go->Name();
    }
    // Props and boxes give one collider apiece, except crossings, which have none. With 600 props,
    // 1000 boxes and 50 crossings the scene would hold 1550.
    EXPECT_EQ(colliders, city.props.size() + city.boxes.size() - city.Count(CityPieceKind::Crossing));
    EXPECT_EQ(GameObject::Find("City")->transform().Find("Props")->ChildCount(), static_cast<int>(city.props.size()));
}

}  // namespace
