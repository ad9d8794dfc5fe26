/*
 * Checks how a type keeps one current instance that callers reach through the static Instance().
 * One policy decides whether the first or the last to register wins, the other what happens when
 * none is registered: null, an exception, a scene search or the type's own fallback. The types
 * here mostly register in Awake or Init and give the place up when they go. The tests create,
 * switch and destroy them in a set order and ask for the instance between the steps.
 */
#include "engine/core/SceneInstance.h"

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::Registration;
using engine::WhenMissing;

// Each pair of policies makes a separate type with its own instance, so the first-wins and
// last-wins managers can live side by side in one test.
template <Registration R, WhenMissing M>
struct Manager : engine::Behaviour, engine::SceneInstance<Manager<R, M>, R, M> {
    // The this-> is required: the base class depends on the template parameters, so a bare name
    // would not be looked up in it.
    void Awake() override { this->RegisterInstance(); }
    void OnDestroy() override { this->UnregisterInstance(); }
};

namespace probes {
struct Throwing : engine::Behaviour, engine::SceneInstance<Throwing, Registration::FirstWins, WhenMissing::Throw> {
    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
};
}  // namespace probes

// Never registers itself: only the scene lookup finds it.
struct Found : engine::Behaviour, engine::SceneInstance<Found, Registration::FirstWins, WhenMissing::FindInScene> {};

struct Located : engine::Behaviour, engine::SceneInstance<Located, Registration::LastWins, WhenMissing::Locate> {
    static int located;
    // Counts its calls and finds nothing, so a test can tell whether the fallback ran.
    static Located* LocateInstance() {
        ++located;
        return nullptr;
    }
    void Awake() override { RegisterInstance(); }
};
int Located::located = 0;

// A plain object (not a scene object), held by address.
struct Plain : engine::SceneInstance<Plain, Registration::FirstWins, WhenMissing::ReturnNull> {
    void Init() { RegisterInstance(); }
    // No engine callback runs for a plain object, so the destructor must give the place up;
    // otherwise the held address would outlive the object.
    ~Plain() { UnregisterInstance(); }
};

template <class T>
T* Make(const char* name) {
    // The object is active, so Awake runs within AddComponent and a type that registers there has
    // done so when Make returns.
    return engine::GameObject::Create(name)->AddComponent<T>();
}

class SceneInstanceTest : public testing_support::WorldTest {};

TEST_F(SceneInstanceTest, FirstWinsKeepsTheFirstAndLastWinsTakesTheNewest) {
    using First = Manager<Registration::FirstWins, WhenMissing::ReturnNull>;
    using Last = Manager<Registration::LastWins, WhenMissing::ReturnNull>;
    First* first = Make<First>("first");
    First* second = Make<First>("second");
    Last* older = Make<Last>("older");
    Last* newer = Make<Last>("newer");
    EXPECT_EQ(First::Instance(), first);
    EXPECT_EQ(Last::Instance(), newer);

    // A destroyed non-instance leaves the instance alone; the instance going leaves none behind
    // (nobody takes over by himself).
    engine::DestroyImmediate(&second->gameObject());
    EXPECT_EQ(First::Instance(), first);
    engine::DestroyImmediate(&newer->gameObject());
    EXPECT_EQ(Last::Instance(), nullptr);
    EXPECT_NE(older, nullptr);
    engine::DestroyImmediate(&first->gameObject());
    EXPECT_FALSE(First::IsInitialized());
}

TEST_F(SceneInstanceTest, ThrowingPolicyRaisesOneCatchableErrorNamingTheType) {
    try {
        probes::Throwing::Instance();
        FAIL() << "no error";
    } catch (const engine::NotInitialized& e) {
        // The expected text holds the bare type name, without the namespaces Throwing is declared
        // in.
        EXPECT_STREQ(e.what(), "Throwing is not initialized");
    }
    // Require() throws the same under every policy.
    using Quiet = Manager<Registration::LastWins, WhenMissing::ReturnNull>;
    EXPECT_THROW(Quiet::Require(), engine::NotInitialized);
    probes::Throwing* made = Make<probes::Throwing>("made");
    // With the throwing policy Instance() returns a reference, as absence is reported by the
    // exception; the other policies used here return a pointer that may be null.
    EXPECT_EQ(&probes::Throwing::Instance(), made);
}

TEST_F(SceneInstanceTest, SceneLookupRegistersWhatItFindsAndForgetsItWhenDestroyed) {
    EXPECT_EQ(Found::Instance(), nullptr);
    Found* one = Make<Found>("one");
    EXPECT_FALSE(Found::IsInitialized());  // not looked up yet
    EXPECT_EQ(Found::Instance(), one);
    EXPECT_TRUE(Found::IsInitialized());
    Found* two = Make<Found>("two");
    // The first lookup's result is kept, so a second candidate changes nothing while the first
    // lives.
    EXPECT_EQ(Found::Instance(), one);
    engine::DestroyImmediate(&one->gameObject());  // it never unregisters: the weak handle reads null
    EXPECT_EQ(Found::Instance(), two);
}

// A lookup that found nothing is remembered; each way a manager can become findable afterwards
// must still be found by the next lookup.
TEST_F(SceneInstanceTest, SceneLookupFindsAManagerThatBecameFindableAfterAMiss) {
    struct Case {
        const char* how;
        Found* (*appear)(engine::GameObject& home);  // home: an active object made before the miss
    };
    const Case cases[] = {
        {"added to an active object", [](engine::GameObject& home) { return home.AddComponent<Found>(); }},
        {"its object switched on",
         [](engine::GameObject&) {
             engine::GameObject* off = engine::GameObject::Create("off");
             off->SetActive(false);
             Found* f = off->AddComponent<Found>();
             // This lookup in the middle renews the remembered miss after the component was added.
             // Only the switch that follows can then make the search run again, so the case tests
             // the switch and not the creation.
             EXPECT_EQ(Found::Instance(), nullptr) << "inactive";
             off->SetActive(true);
             return f;
         }},
        {"its parent switched on",
         [](engine::GameObject&) {
             engine::GameObject* parent = engine::GameObject::Create("parent");
             engine::GameObject* child = engine::GameObject::Create("child", &parent->transform());
             Found* f = child->AddComponent<Found>();
             // Must come before the lookup: f was added under an active parent and would be found
             // and registered at once.
             parent->SetActive(false);
             EXPECT_EQ(Found::Instance(), nullptr) << "under an inactive parent";
             parent->SetActive(true);
             return f;
         }},
        {"enabled", [](engine::GameObject& home) {
             Found* f = home.AddComponent<Found>();
             f->SetEnabled(false);
             EXPECT_EQ(Found::Instance(), nullptr) << "disabled";
             f->SetEnabled(true);
             return f;
         }},
        {"instantiated from a template", [](engine::GameObject&) {
             engine::GameObject* asset = engine::GameObject::CreateAsset("template");
             asset->AddComponent<Found>();
             EXPECT_EQ(Found::Instance(), nullptr) << "templates are not in a scene";
             // Returns the component of the copy; the template's own one must still not be found.
             return engine::Instantiate(*asset)->GetComponent<Found>();
         }},
    };
    for (const Case& c : cases) {
        engine::GameObject* home = engine::GameObject::Create("home");
        EXPECT_EQ(Found::Instance(), nullptr) << c.how;
        // The first lookup searches and misses, the second meets the remembered miss, so each case
        // starts from that state.
        EXPECT_EQ(Found::Instance(), nullptr) << c.how << ": the remembered miss";
        Found* appeared = c.appear(*home);
        ASSERT_NE(appeared, nullptr) << c.how;
        EXPECT_EQ(Found::Instance(), appeared) << c.how;
        // The argument true takes in inactive objects as well. Destroying what a case made clears
        // the instance for the next one. The home object is left out because it is destroyed
        // below, and in two cases the component sits on it.
        for (Found* f : engine::FindObjectsOfType<Found>(true))
            if (&f->gameObject() != home) engine::DestroyImmediate(&f->gameObject());
        engine::DestroyImmediate(home);
    }
}

// The miss is remembered as long as nothing that a search could find changes: a frame of a world
// that only moves things keeps it.
TEST_F(SceneInstanceTest, FramesThatOnlyMoveThingsKeepARememberedMiss) {
    engine::GameObject* moving = engine::GameObject::Create("moving");
    // Lets the effects of creating the object settle before the stamp is taken.
    Frames(1);
    const uint64_t stamp = engine::GameObject::FindableStamp();
    moving->transform().SetPosition({1, 2, 3});
    Frames(3);
    // An unchanged stamp means that nothing findable changed, so no new search is due.
    EXPECT_EQ(engine::GameObject::FindableStamp(), stamp);
}

TEST_F(SceneInstanceTest, OwnFallbackRunsOnlyWhileNoneIsRegistered) {
    // The counter is static and lasts beyond a single test.
    Located::located = 0;
    EXPECT_EQ(Located::Instance(), nullptr);
    EXPECT_EQ(Located::located, 1);
    Located* made = Make<Located>("made");
    EXPECT_EQ(Located::Instance(), made);
    // Still 1: with an instance registered, the fallback was not called again.
    EXPECT_EQ(Located::located, 1);
}

TEST(PlainSceneInstanceTest, PlainObjectIsTheInstanceUntilItGoesAndCopiesNeverAre) {
    {
        Plain first;
        EXPECT_EQ(Plain::Instance(), nullptr);  // only Init registers
        first.Init();
        // The copy has its own address and does not take the place over, even by calling Init. It
        // is destroyed before first, in reverse order of declaration, and its destructor must not
        // clear an instance that is not its own.
        Plain copy = first;
        copy.Init();  // first wins
        EXPECT_EQ(Plain::Instance(), &first);
    }
    EXPECT_EQ(Plain::Instance(), nullptr);
}

}  // namespace
