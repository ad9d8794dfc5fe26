/*
 * Exercises PoolManager through its public calls in a small live world: taking, returning, growth
 * and refill, delayed returns, queries, the registered instance and the debug report. The fixture
 * puts a manager on a scene object, a case makes a template in the asset space, and takes move
 * copies out of a holder under the manager while returns move them back. Background work advances
 * with the frames a case runs, so counts read before a frame show the direct effect of the calls.
 * Probe copies write to the same journal as their template, so hook order can be compared as a
 * list of strings.
 */
#include "framework/PoolManager.h"

#include <gtest/gtest.h>

#include <array>
#include <typeindex>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/GameManager.h"
#include "tests/support/Matchers.h"
#include "tests/framework/PoolFixture.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using pool_testing::Other;
using pool_testing::Plain;
using pool_testing::Probe;

namespace {

// Turns a refusal into its message so a case can compare the exact text in one line. Only
// PoolManager::Error is caught; another exception type leaves the helper and fails the test. A
// call that succeeds yields a fixed text that matches none of the expected messages.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const PoolManager::Error& e) {
        return e.what();
    }
    return "(no error)";
}

// Adds nothing to the fixture; it gives the unparameterised cases a suite name of their own.
class PoolManagerTest : public pool_testing::PoolTest {};

// ---- creating a pool and handing out ----

struct FirstTakeCase {
    // Becomes the suffix of the test's name through the generator at the instantiation, so it must
    // be unique in the suite and hold only characters valid in an identifier.
    const char* name;
    // Decides whether the copies wake when they are made or when they are first handed out, which
    // is what separates the two expected journals.
    bool templateActive;
    std::vector<std::string> journal;  // hooks of both copies, then of the take
};

class PoolFirstTakeTest : public pool_testing::PoolTest, public ::testing::WithParamInterface<FirstTakeCase> {};

TEST_P(PoolFirstTakeTest, MakesTheHolderWithTwoObjectsAndHandsOutTheLast) {
    GameObject* t = Template("Bullet", 0, GetParam().templateActive);
    GameObject* a = pool->GetFromPool(t);

    // The holder is found by the template's name plus "_Pool" under the manager. A first take
    // without an explicit pool makes two objects, so one is left here after the other went out.
    GameObject* wrapper = Wrapper("Bullet");
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->transform().Position(), Vector3::Zero());
    ASSERT_EQ(VacantCount("Bullet"), 1);
    GameObject* vacant = &wrapper->transform().GetChild(0)->gameObject();
    EXPECT_FALSE(vacant->ActiveSelf());
    EXPECT_EQ(vacant->Name(), "Bullet(Clone)");
    EXPECT_LT(vacant->InstanceId(), a->InstanceId());  // the second object made is handed out

    // A taken object leaves the holder for the scene root; under the holder it would move along
    // with the manager. The overload without a pose gives the origin and no rotation.
    EXPECT_EQ(a->transform().Parent(), nullptr);
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_EQ(a->transform().Position(), Vector3::Zero());
    EXPECT_EQ(a->transform().Rotation(), Quaternion::Identity());
    EXPECT_EQ(pool->TotalItemsCount(), 2);
    EXPECT_EQ(pool->ItemInUseCount(), 1);

    // These are the values a pool gets when a take creates it: two objects to start with and a
    // maximum of 100. ItemsInUse counts this pool alone, while ItemInUseCount covers the whole
    // manager.
    const PoolManager::PoolConfig* config = pool->GetConfig("Bullet");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->Prefab.Get(), t);
    EXPECT_EQ(config->Wrapper.Get(), wrapper);
    EXPECT_EQ(config->InitialCount, 2);
    EXPECT_EQ(config->MaximumCount, 100);
    EXPECT_EQ(config->ItemsInUse, 1);
    EXPECT_EQ(config->InitableComponents, (std::vector<std::type_index>{typeid(Probe)}));
    // Compared last, and as a whole, so a surplus hook fails as well as a missing one. The
    // template's own SetActive left no entry, since objects in the asset space run no hooks.
    EXPECT_EQ(*journal, GetParam().journal);
}

// With an inactive template the copy left vacant contributes nothing: the three entries all come
// from the object handed out, whose Awake waits until the take activates it. With an active one,
// each of the two copies adds Awake, OnEnable and OnDisable, and the take adds the last two
// entries.
INSTANTIATE_TEST_SUITE_P(
    Templates, PoolFirstTakeTest,
    ::testing::Values(
        // Creation hooks of an active template's copies run before they are put away.
        FirstTakeCase{"Active", true,
                      {"probe.Awake", "probe.OnEnable", "probe.OnDisable", "probe.Awake", "probe.OnEnable",
                       "probe.OnDisable", "probe.OnEnable", "probe.Init"}},
        FirstTakeCase{"Inactive", false, {"probe.Awake", "probe.OnEnable", "probe.Init"}}),
    [](const ::testing::TestParamInfo<FirstTakeCase>& info) { return std::string(info.param.name); });

TEST_F(PoolManagerTest, HandsOutAtTheGivenPoseAndTheMostRecentlyReturnedFirst) {
    GameObject* t = Template("Bullet");
    GameObject* a = pool->GetFromPool(t);
    GameObject* b = pool->GetFromPool(t, {1, 2, 3}, Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(b->transform().Position(), Vector3(1, 2, 3));
    EXPECT_EQ(b->transform().Rotation(), Quaternion::Euler(0, 90, 0));

    // The holder object sits away from the origin so that a return which kept the local offset or
    // the foreign parent would show in the position check below.
    GameObject* holder = GameObject::Create("hand");
    holder->transform().SetPosition({5, 0, 0});
    a->transform().SetParent(&holder->transform());  // users may re-parent what they took
    // The order matters: b goes back first and a second, so the next takes must give a and then b.
    // The total stays 2 because both takes are served from vacant objects and no frame runs in
    // which a refill could add one.
    ASSERT_TRUE(pool->ReturnToPool(b));
    ASSERT_TRUE(pool->ReturnToPool(a));
    EXPECT_EQ(a->transform().Parent(), &Wrapper("Bullet")->transform());
    EXPECT_EQ(a->transform().Position(), Vector3::Zero());
    EXPECT_EQ(pool->GetFromPool(t), a);
    EXPECT_EQ(pool->GetFromPool(t), b);
    EXPECT_EQ(pool->TotalItemsCount(), 2);
}

TEST_F(PoolManagerTest, TypedTakesReturnTheCopysComponent) {
    GameObject* t = Template("Bullet");
    t->AddComponent<Plain>();
    // A component stands for its template object: the pool copies the whole object and returns the
    // matching component of the copy, not the one passed in.
    Probe* byComponent = pool->GetFromPool(t->GetComponent<Probe>());
    ASSERT_NE(byComponent, nullptr);
    EXPECT_NE(&byComponent->gameObject(), t);
    EXPECT_EQ(pool->PrefabOf(&byComponent->gameObject()), t);
    Plain* byObject = pool->GetFromPool<Plain>(t, {0, 1, 0}, Quaternion::Identity());
    ASSERT_NE(byObject, nullptr);
    EXPECT_EQ(byObject->transform().Position(), Vector3(0, 1, 0));
    // The missing component must be noticed before an object leaves the pool, otherwise one would
    // be out with no pointer to it for the caller. The count of 2 below covers just the two
    // successful takes.
    EXPECT_EQ(pool->GetFromPool<Other>(t), nullptr);  // the template has none: nothing taken
    EXPECT_EQ(pool->ItemInUseCount(), 2);
    // Takes by pool name, which works here because the earlier takes created "Bullet". Both
    // initial objects are out by now, so this one is made on demand.
    EXPECT_NE(pool->GetFromPoolNotInitable<Probe>("Bullet", {}, Quaternion::Identity()), nullptr);
}

TEST_F(PoolManagerTest, ExplicitPoolsKeepTheirCountAndTwoTemplatesOfOneNameShareOne) {
    // The two marks are the sole difference between the templates, so a copy's mark tells which of
    // them it was made from.
    GameObject* first = Template("Same", 1);
    GameObject* second = Template("Same", 2);
    pool->InitPoolingPrefab(first, 4);
    // A second explicit setup for a known name is accepted and changes nothing: the count stays 4
    // instead of becoming 7 or 11. InitCustomConfig, by contrast, throws for a name already in
    // use.
    pool->InitPoolingPrefab(second->GetComponent<Probe>(), 7);  // a pool of that name exists
    EXPECT_EQ(pool->TotalItemsCount(), 4);
    EXPECT_EQ(VacantCount("Same"), 4);

    GameObject* taken = pool->GetFromPool(second);
    EXPECT_EQ(ProbeOf(taken)->mark, 1);  // the first template registered is the one copied
    EXPECT_EQ(pool->PrefabOf(taken), first);
    EXPECT_EQ(pool->GetConfig(second)->Prefab.Get(), first);
    // Counted by hand because Find yields a single match and could not reveal a second holder of
    // the same name.
    int holders = 0;
    for (int i = 0; i < managerObject->transform().ChildCount(); ++i)
        holders += managerObject->transform().GetChild(i)->gameObject().Name() == "Same_Pool";
    EXPECT_EQ(holders, 1);
}

// ---- refusals ----

struct RefusalCase {
    const char* name;
    // A function rather than a finished object, because the parameter values are built when the
    // tests are registered, before a fixture has set up a world to create objects in.
    std::function<GameObject*(pool_testing::PoolTest&)> make;
};

class PoolRefusalTest : public pool_testing::PoolTest, public ::testing::WithParamInterface<RefusalCase> {
public:
    GameObject* Make() { return GetParam().make(*this); }
};

// Both ways to create a pool must refuse, and must do so before leaving traces: no config under
// the candidate's name, no holder and no objects.
TEST_P(PoolRefusalTest, OnlyTemplatesArePooled) {
    GameObject* candidate = Make();
    const std::string name = candidate->Name();
    EXPECT_EQ(ErrorOf([&] { pool->GetFromPool(candidate); }), "Prefab based objects are only allowed");
    EXPECT_EQ(ErrorOf([&] { pool->InitPoolingPrefab(candidate, 2); }), "Prefab based objects are only allowed");
    EXPECT_EQ(pool->GetConfig(name), nullptr);
    EXPECT_EQ(Wrapper(name), nullptr);
    EXPECT_EQ(pool->TotalItemsCount(), 0);
}

// The last case isolates the name rule: that candidate lies in the asset space like a proper
// template, yet is refused for ending in the mark that copies carry.
INSTANTIATE_TEST_SUITE_P(
    Candidates, PoolRefusalTest,
    ::testing::Values(
        RefusalCase{"SceneObject", [](pool_testing::PoolTest&) { return GameObject::Create("Crate"); }},
        RefusalCase{"CopyOfATemplate",
                    [](pool_testing::PoolTest&) {
                        GameObject* t = engine::Templates::Create("Crate");
                        return engine::Instantiate(*t);
                    }},
        RefusalCase{"TemplateNamedWithTheCopyMark",
                    [](pool_testing::PoolTest&) { return engine::Templates::Create("Crate(Clone)"); }}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The template check guards the creation of a pool, not the lookup. A scene object named "Crate"
// therefore works as a key, and what comes back is a copy of the registered template, not the
// object passed in.
TEST_F(PoolManagerTest, AnyObjectIsServedOnceAPoolOfItsNameExists) {
    pool->InitPoolingPrefab(Template("Crate"), 2);
    GameObject* sceneCrate = GameObject::Create("Crate");
    EXPECT_NE(pool->GetFromPool(sceneCrate), sceneCrate);

    // A custom config skips the name rule too, so a template with the copy mark can get a pool
    // this way and is then found by its full name. Registering the same name again throws.
    PoolManager::PoolConfig odd;
    odd.Prefab = engine::Ref<GameObject>(engine::Templates::Create("Odd(Clone)"));
    pool->InitCustomConfig(odd);
    EXPECT_NE(pool->GetFromPool(odd.Prefab.Get()), nullptr);
    EXPECT_EQ(ErrorOf([&] { pool->InitCustomConfig(odd); }), "A pool named Odd(Clone) already exists");
}

// A take by name has no template to build a pool from, so an unknown name is an error. The failed
// lookup must not leave an empty entry behind, or later lookups would take the name for a known
// one.
TEST_F(PoolManagerTest, HandingOutFromAnUnknownPoolNameFails) {
    EXPECT_EQ(ErrorOf([&] { pool->GetFromPoolNotInitable("Missing", {}, Quaternion::Identity()); }),
              "No such pool named Missing");
    EXPECT_EQ(pool->GetConfig("Missing"), nullptr);
    EXPECT_EQ(Wrapper("Missing"), nullptr);
}

// ---- growth, refill and the maximum ----

struct RefillCase {
    const char* name;
    // Moves the takes relative to the refill ticks, which fall on steps 1, 31, 61 and so on: 30
    // steps of 0.02 s, or 0.6 s, apart.
    int stepsBeforeTheTakes;
    std::vector<int> creationSteps;  // physics steps at which the background refill adds an object
};

class PoolRefillTest : public pool_testing::PoolTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(PoolRefillTest, ARunDryPoolRegainsThreeObjectsOnePerRefillTick) {
    GameObject* t = Template("Bullet");
    Steps(GetParam().stepsBeforeTheTakes);
    pool->GetFromPool(t);
    pool->GetFromPool(t);  // takes the last vacant object: a request of 3
    // The first take left one object vacant and asked for nothing; the second emptied the pool and
    // queued a single request.
    ASSERT_EQ(pool->PendingFillRequests(), 1u);
    std::vector<int> creations;
    int total = pool->TotalItemsCount();
    // Runs well beyond the last expected creation, so the later ticks, such as 121 and 151, would
    // expose a request that kept adding objects. Stepping one at a time lets a change in the total
    // be pinned to its step.
    for (int step = GetParam().stepsBeforeTheTakes + 1; step <= 200; ++step) {
        Steps(1);
        if (pool->TotalItemsCount() != total) creations.push_back(step);
        total = pool->TotalItemsCount();
    }
    EXPECT_EQ(creations, GetParam().creationSteps);
    // Two initial objects, both still out, plus the three from the request. A finished request
    // must leave the queue.
    EXPECT_EQ(pool->TotalItemsCount(), 5);
    EXPECT_EQ(VacantCount("Bullet"), 3);
    EXPECT_EQ(pool->PendingFillRequests(), 0u);
}

// Takes before step 1 are served from the first tick on: 1, 31, 61. Takes after step 10 have
// missed that tick and wait for 31, then 61 and 91.
INSTANTIATE_TEST_SUITE_P(
    When, PoolRefillTest,
    ::testing::Values(RefillCase{"BeforeTheFirstTick", 0, {1, 31, 61}},  // the tickers run at the first step
                      RefillCase{"BetweenTicks", 10, {31, 61, 91}}),
    [](const ::testing::TestParamInfo<RefillCase>& info) { return std::string(info.param.name); });

// Shared by the growth test and the stuck-request suite, which both begin with a pool whose 100
// objects are all out.
class PoolMaximumTest : public pool_testing::PoolTest {
protected:
    static constexpr const char* kWarning = "PoolManager: pool, named Crate exceed maximum object count 100";
    // Takes 100 crates with no frame between: each take of an empty pool makes one object.
    std::vector<GameObject*> TakeAll(GameObject* t) {
        // The first two takes use up the initial pair and the other 98 make one object each, which
        // adds up to exactly 100 without a warning.
        std::vector<GameObject*> out;
        for (int i = 0; i < 100; ++i) out.push_back(pool->GetFromPool(t));
        return out;
    }
};

TEST_F(PoolMaximumTest, AnEmptyPoolGrowsOnDemandUpToOneHundredInUse) {
    GameObject* t = Template("Crate");
    std::vector<GameObject*> crates = TakeAll(t);
    EXPECT_EQ(pool->TotalItemsCount(), 100);
    EXPECT_EQ(pool->ItemInUseCount(), 100);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0);

    // The 101st take throws with the same text as an unknown name, so the logged warning is what
    // shows that the maximum was the reason. The counters must be unchanged afterwards, as nothing
    // was handed out.
    EXPECT_EQ(ErrorOf([&] { pool->GetFromPool(t); }), "No such pool named Crate");
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, kWarning));
    EXPECT_EQ(pool->TotalItemsCount(), 100);
    EXPECT_EQ(pool->ItemInUseCount(), 100);
    EXPECT_EQ(pool->GetConfig("Crate")->ItemsInUse, 100);

    // The limit blocks new objects, not reuse: a single return makes the pool usable again.
    ASSERT_TRUE(pool->ReturnToPool(crates[7]));
    EXPECT_EQ(pool->GetFromPool(t), crates[7]);
}

struct StuckCase {
    const char* name;
    int cratesReturned;    // after reaching the maximum
    int warningsPerTick;   // the stuck request's warning, only while every crate is out
};

// Combines the 100-crate helper with a parameter, so the same queue is tried with all crates out
// and with some back in the pool.
class PoolStuckRequestTest : public PoolMaximumTest, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(PoolStuckRequestTest, APoolAtItsMaximumDoesNotHoldBackTheRequestsBehindIt) {
    GameObject* crate = Template("Crate");
    std::vector<GameObject*> crates = TakeAll(crate);  // leaves stuck refill requests queued
    // Returned crates still belong to the pool's 100, so the waiting requests cannot add objects
    // in either case; what changes is whether vacant ones exist.
    for (int i = 0; i < GetParam().cratesReturned; ++i) EXPECT_TRUE(pool->ReturnToPool(crates[i]));
    GameObject* spark = Template("Spark");
    pool->GetFromPool(spark);
    pool->GetFromPool(spark);  // queued behind the crates' requests
    // Cleared after the setup so that the count at the end belongs to the refill ticks alone.
    engine::Log::Clear();

    // Three ticks are just enough for the three sparks, one per tick. Had the crates' requests
    // used up a tick, fewer than three would be vacant at the end. The total is 100 crates plus 2
    // sparks out and 3 vacant.
    Steps(61);  // refill ticks at steps 1, 31, 61
    EXPECT_EQ(pool->TotalItemsCount(), 100 + 5);
    EXPECT_EQ(VacantCount("Spark"), 3);
    EXPECT_EQ(VacantCount("Crate"), GetParam().cratesReturned);
    // With all crates out, three ticks give three warnings in total, however many crate requests
    // are waiting. With two crates returned there are none.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 3 * GetParam().warningsPerTick);
}

INSTANTIATE_TEST_SUITE_P(Crates, PoolStuckRequestTest,
                         ::testing::Values(StuckCase{"AllHandedOut", 0, 1}, StuckCase{"SomeVacant", 2, 0}),
                         [](const ::testing::TestParamInfo<StuckCase>& info) { return std::string(info.param.name); });

// ---- taking back ----

TEST_F(PoolManagerTest, ReturningPutsTheObjectAwayOnceAndRefusesForeignObjects) {
    GameObject* t = Template("Bullet");
    GameObject* a = pool->GetFromPool(t, {3, 0, 0}, Quaternion::Identity());
    GameObject* b = pool->GetFromPool(t);
    // Drops the hooks of creation and taking, so the next comparison sees the return alone.
    journal->clear();

    EXPECT_TRUE(pool->ReturnToPool(a));
    // The object is deactivated first and told DeInit second, the mirror image of a take, where
    // OnEnable comes before Init.
    EXPECT_EQ(*journal, (std::vector<std::string>{"probe.OnDisable", "probe.DeInit"}));
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(a->transform().Parent(), &Wrapper("Bullet")->transform());
    EXPECT_EQ(a->transform().Position(), Vector3::Zero());
    EXPECT_EQ(pool->ItemInUseCount(), 1);
    EXPECT_EQ(pool->GetConfig("Bullet")->ItemsInUse, 1);
    // PrefabOf answers for objects in use; once the object is back, the link to its template is
    // gone.
    EXPECT_EQ(pool->PrefabOf(a), nullptr);

    // Twice: the object is vacant under the manager, so true, and nothing happens.
    EXPECT_TRUE(pool->ReturnToPool(a));
    // One DeInit after two returns. A second pass would also put the object into the vacant list
    // twice, and two later takes could then share it.
    EXPECT_EQ(ProbeOf(a)->deinits, 1);
    EXPECT_EQ(VacantCount("Bullet"), 1);
    EXPECT_EQ(pool->ItemInUseCount(), 1);

    EXPECT_TRUE(pool->ReturnToPool(ProbeOf(b)));  // by a component
    EXPECT_EQ(pool->ItemInUseCount(), 0);

    // An object the manager did not make is refused and left as it was, still active. The casts on
    // the null arguments choose between the object and component overloads, which a bare nullptr
    // would leave ambiguous.
    GameObject* foreign = GameObject::Create("foreign");
    EXPECT_FALSE(pool->ReturnToPool(foreign));
    EXPECT_TRUE(foreign->ActiveSelf());
    EXPECT_FALSE(pool->ReturnToPool(static_cast<GameObject*>(nullptr)));
    EXPECT_FALSE(pool->ReturnToPool(static_cast<engine::Component*>(nullptr)));
    EXPECT_EQ(pool->PrefabOf(foreign), nullptr);
}

// Handing out and taking back move a whole hierarchy: the children's world poses follow (also
// when they were read, and so cached, just before), change lists see the move, and a returned
// object lies at the world origin keeping its rotation, whether or not the holder is turned.
struct PoseCase {
    const char* name;
    Vector3 managerPosition;
    Quaternion managerRotation;
    // Separates a holder created under an already turned manager from one that is carried away
    // later, together with the vacant object inside it.
    bool moveManagerLater;  // after the pool exists: the holder leaves the origin too
};

class PoolPoseTest : public pool_testing::PoolTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(PoolPoseTest, ChildrenFollowTheTakeAndTheReturn) {
    const PoseCase& c = GetParam();
    if (!c.moveManagerLater) managerObject->transform().SetPositionAndRotation(c.managerPosition, c.managerRotation);
    GameObject* t = Template("Crate");
    // Two nested children, offset by (0, 0, 2) and (1, 0, 0) without rotation, put the hand at (1,
    // 0, 2) from the root. The pose checks below use that sum.
    GameObject* arm = GameObject::Create("arm", &t->transform());
    arm->transform().SetLocalPosition({0, 0, 2});
    GameObject* hand = GameObject::Create("hand", &arm->transform());
    hand->transform().SetLocalPosition({1, 0, 0});
    // A single object, so both rounds of the loop must get the same one back, and the transform
    // watched below stays the right one.
    pool->InitPoolingPrefab(t, 1);
    if (c.moveManagerLater) managerObject->transform().SetPositionAndRotation(c.managerPosition, c.managerRotation);

    auto handOf = [](GameObject* o) { return &o->transform().Find("arm/hand")->gameObject(); };
    GameObject* vacant = &Wrapper("Crate")->transform().GetChild(0)->gameObject();
    (void)handOf(vacant)->transform().Position();  // cached while vacant
    // The watch is set on the deepest child, which moves only through its ancestors. The first
    // Take empties the list, so later counts cover just the step before them.
    engine::TransformChanges moves;
    moves.Watch(handOf(vacant)->transform());
    moves.Take([](engine::Transform&) {});

    // The second pose differs in position and on all three rotation axes, so anything left over
    // from the first round would show up in it.
    const struct {
        Vector3 position;
        Quaternion rotation;
    } takes[] = {{{10, 0, -4}, Quaternion::Euler(0, 90, 0)}, {{-3, 5, 1}, Quaternion::Euler(30, -60, 10)}};
    for (const auto& take : takes) {
        GameObject* o = pool->GetFromPool(t, take.position, take.rotation);
        ASSERT_EQ(o, vacant);
        GameObject* h = handOf(o);
        EXPECT_EQ(o->transform().Parent(), nullptr);
        EXPECT_TRUE(h->ActiveInHierarchy());
        // Take position plus the rotated offset. A hand still at the position cached while vacant
        // would miss this by far.
        EXPECT_THAT(h->transform().Position(), testing_support::VectorNear(take.position + take.rotation * Vector3(1, 0, 2), 1e-4f));
        int listed = 0;
        // Counts how often the hand is listed. Exactly 1 is required, so a take that reports the
        // same transform twice fails just like one that reports nothing.
        moves.Take([&](engine::Transform& moved) { listed += &moved == &h->transform(); });
        EXPECT_EQ(listed, 1) << "the change list sees the take";

        ASSERT_TRUE(pool->ReturnToPool(o));
        EXPECT_EQ(o->transform().Parent(), &Wrapper("Crate")->transform());
        EXPECT_FALSE(h->ActiveInHierarchy());
        // World position zero even when the holder is elsewhere, so the local position has to make
        // up for the holder's pose. The rotation from the take is kept, which leaves the hand at
        // the rotated offset alone.
        EXPECT_THAT(o->transform().Position(), testing_support::VectorNear(Vector3::Zero(), 1e-4f));
        EXPECT_THAT(o->transform().Forward(), testing_support::VectorNear(take.rotation * Vector3::Forward(), 1e-4f));
        EXPECT_THAT(h->transform().Position(), testing_support::VectorNear(take.rotation * Vector3(1, 0, 2), 1e-4f));
        listed = 0;
        moves.Take([&](engine::Transform& moved) { listed += &moved == &h->transform(); });
        EXPECT_EQ(listed, 1) << "the change list sees the return";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Holders, PoolPoseTest,
    ::testing::Values(PoseCase{"AtTheOrigin", Vector3::Zero(), Quaternion::Identity(), false},
                      PoseCase{"TurnedManager", {4, 0, 0}, Quaternion::Euler(0, 45, 20), false},
                      PoseCase{"ManagerMovedLater", {0, 3, -6}, Quaternion::Euler(0, -30, 0), true}),
    [](const ::testing::TestParamInfo<PoseCase>& info) { return std::string(info.param.name); });

TEST_F(PoolManagerTest, EachInitableComponentIsToldOncePerTakeAndReturn) {
    GameObject* t = engine::Templates::Create("Robot");
    // Two Probes with an Other between them: the same type occurs twice, and not side by side.
    // Tags and journals are set on the template before the pool is created, so the copies carry
    // them.
    auto* p1 = t->AddComponent<Probe>();
    t->AddComponent<Other>()->journal = journal;
    auto* p2 = t->AddComponent<Probe>();
    t->AddComponent<Plain>();
    p1->tag = "p1";
    p2->tag = "p2";
    p1->journal = p2->journal = journal;
    pool->InitPoolingPrefab(t, 1);
    // The list follows component order and keeps the repeated type, giving Probe, Other, Probe.
    EXPECT_EQ(pool->GetConfig("Robot")->InitableComponents,
              (std::vector<std::type_index>{typeid(Probe), typeid(Other), typeid(Probe)}));

    journal->clear();
    GameObject* r = pool->GetFromPool(t);
    EXPECT_TRUE(pool->ReturnToPool(r));
    std::vector<std::string> hooks;
    // "Init" is also part of "DeInit", so this keeps both kinds of line and drops Awake, OnEnable
    // and OnDisable.
    for (const std::string& line : *journal)
        if (line.find("Init") != std::string::npos) hooks.push_back(line);
    // Calls are grouped by type, so p2 comes before other although it was added after it. Although
    // Probe is listed twice, p1 and p2 are each told once per take and once per return.
    EXPECT_EQ(hooks, (std::vector<std::string>{"p1.Init", "p2.Init", "other.Init", "p1.DeInit", "p2.DeInit",
                                               "other.DeInit"}));
}

// The flag is set on the template and so reaches the copies. The exception from Init passes
// through to the caller, who gets no pointer to return, so the manager itself must put the object
// back: two vacant, none in use.
TEST_F(PoolManagerTest, ATakeWhoseInitFailsHandsNothingOut) {
    GameObject* t = Template("Bullet");
    t->GetComponent<Probe>()->throwOnInit = true;
    EXPECT_THROW(pool->GetFromPool(t), std::runtime_error);
    EXPECT_EQ(pool->ItemInUseCount(), 0);
    EXPECT_EQ(pool->GetConfig("Bullet")->ItemsInUse, 0);
    EXPECT_EQ(VacantCount("Bullet"), 2);
}

struct DelayCase {
    const char* name;
    bool retakenMeanwhile;  // returned by other means and handed out again before the delay ends
    bool backAfterDelay;
};

class PoolDelayedReturnTest : public pool_testing::PoolTest, public ::testing::WithParamInterface<DelayCase> {};

// A scheduled return belongs to one use of the object, not to the object as such. If it went by
// the object alone, the NewUse case would take it away from its second user.
TEST_P(PoolDelayedReturnTest, TakesBackOnlyTheUseItWasScheduledFor) {
    GameObject* t = Template("Bullet");
    GameObject* a = pool->GetFromPool(t);
    ASSERT_TRUE(pool->ReturnToPoolWithDelay(a, 0.5f));
    if (GetParam().retakenMeanwhile) {
        EXPECT_TRUE(pool->ReturnToPool(a));
        // The most recently returned object goes out first, so the same one comes back and the old
        // schedule now points at an object in a new use.
        ASSERT_EQ(pool->GetFromPool(t), a);
    }
    // Half of the 0.5 s wait. Both 0.25 and 0.5 are exact in binary, so the second counted frame
    // reaches the end without rounding trouble.
    Frames(1, 0.25f);
    EXPECT_TRUE(a->ActiveSelf());
    engine::Time::SetTimeScale(0);  // scaled time: the wait stands still
    // Eight frames would be 2 s at normal speed, four times the delay; at time scale 0 they add
    // nothing. The next frame at scale 1 brings the sum to 0.5 s.
    Frames(8, 0.25f);
    EXPECT_TRUE(a->ActiveSelf());
    engine::Time::SetTimeScale(1);
    Frames(1, 0.25f);
    EXPECT_EQ(!a->ActiveSelf(), GetParam().backAfterDelay);
    EXPECT_EQ(pool->ItemInUseCount(), GetParam().backAfterDelay ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Uses, PoolDelayedReturnTest,
                         ::testing::Values(DelayCase{"SameUse", false, true}, DelayCase{"NewUse", true, false}),
                         [](const ::testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.name); });

// Unlike ReturnToPool, which answers true for an object already vacant, the delayed form needs one
// that is in use. The routine count of 0 shows that no wait was started for the refused calls.
TEST_F(PoolManagerTest, DelayedReturnOfAnObjectNotHandedOutSchedulesNothing) {
    GameObject* t = Template("Bullet");
    GameObject* a = pool->GetFromPool(t);
    EXPECT_TRUE(pool->ReturnToPool(a));
    EXPECT_FALSE(pool->ReturnToPoolWithDelay(a, 0.1f));
    EXPECT_FALSE(pool->ReturnToPoolWithDelay(GameObject::Create("foreign"), 0.1f));
    EXPECT_FALSE(pool->ReturnToPoolWithDelay(static_cast<GameObject*>(nullptr), 0.1f));
    EXPECT_EQ(pool->RunningRoutineCount(), 0);
}

// ---- queries ----

TEST_F(PoolManagerTest, GetItemInUseFillsInHandingOutOrderUpToTheArrayLength) {
    GameObject* probes = Template("Bullet");
    GameObject* plain = engine::Templates::Create("Rock");
    plain->AddComponent<Plain>();
    GameObject* p1 = pool->GetFromPool(probes);
    // Sits between two matching objects, to show that skipping it leaves no gap in the output.
    pool->GetFromPool(plain);  // has no Probe: not written
    GameObject* p2 = pool->GetFromPool(probes);
    GameObject* p3 = pool->GetFromPool(probes);

    std::array<Probe*, 2> two{};
    // Three Probes are out but the span holds two, so the oldest two are written and the result is
    // the number written, not the number available.
    EXPECT_EQ(pool->GetItemInUse(std::span<Probe*>(two)), 2);
    EXPECT_EQ(two[0], ProbeOf(p1));
    EXPECT_EQ(two[1], ProbeOf(p2));

    EXPECT_TRUE(pool->ReturnToPool(p1));
    std::vector<Probe*> five(5, nullptr);
    // With p1 returned, the others keep their order and move up. The result of 2 marks the end of
    // the valid entries in the longer array.
    EXPECT_EQ(pool->GetItemInUse(std::span<Probe*>(five)), 2);
    EXPECT_EQ(five[0], ProbeOf(p2));
    EXPECT_EQ(five[1], ProbeOf(p3));
    EXPECT_EQ(five[2], nullptr);
}

// ---- the instance and the debug report ----

TEST(PoolManagerInstanceTest, FailsUntilAManagerRegistersAndTheFirstOneStays) {
    // Uses its own engine instance instead of the fixture, whose SetUp would already have
    // registered a manager.
    engine::Driver driver;
    auto message = [] {
        try {
            PoolManager::Instance();
        } catch (const engine::NotInitialized& e) {
            return std::string(e.what());
        }
        return std::string("(no error)");
    };
    EXPECT_EQ(message(), "PoolManager is not initialized");
    GameObject* firstObject = GameObject::Create("first");
    PoolManager* first = firstObject->AddComponent<PoolManager>();
    PoolManager* second = GameObject::Create("second")->AddComponent<PoolManager>();
    EXPECT_EQ(&PoolManager::Instance(), first);
    // Destroyed at once rather than at the end of a frame, so the next line already sees the
    // instance gone.
    engine::DestroyImmediate(firstObject);
    EXPECT_EQ(message(), "PoolManager is not initialized");  // the second does not take over
    EXPECT_TRUE(second->IsActiveAndEnabled());
}

class PoolDebugReportTest : public pool_testing::PoolTest {
protected:
    // ShowDebugs is static and would otherwise stay on for the tests that follow, even when an
    // assertion ended this one early.
    void TearDown() override {
        GameManager::ShowDebugs = false;
        PoolTest::TearDown();
    }
};

TEST_F(PoolDebugReportTest, EveryTenSecondsListsTheObjectsTakenWhileDebugging) {
    GameObject* t = Template("Bullet");
    pool->IsDebug = true;
    // The frames before the two takes set their recorded times: 0.25 and then 0.5, the numbers
    // that open the report's lines.
    Frames(1, 0.25f);
    GameObject* a = pool->GetFromPool(t);
    Frames(1, 0.25f);
    GameObject* b = pool->GetFromPool(t);
    pool->IsDebug = false;
    // Taken while IsDebug is off. Switching it on again does not add the object afterwards, so it
    // is missing from both the report and the array.
    GameObject* notRecorded = pool->GetFromPool(t);
    pool->IsDebug = true;
    const std::string report = "0.25 Bullet(Clone) (GameObject)\n0.5 Bullet(Clone) (GameObject)\n";
    EXPECT_EQ(pool->DebugReport(), report);
    EXPECT_TRUE(pool->DebugArray.empty());  // refreshed by the report only

    GameManager::ShowDebugs = true;
    // 40 frames of 0.25 s lead from 0.5 to 10.5 s. The tick fills DebugArray and, with ShowDebugs
    // on, also logs the report.
    Frames(40, 0.25f);  // past the 10 s tick
    EXPECT_EQ(pool->DebugArray, (std::vector<engine::Ref<GameObject>>{engine::Ref<GameObject>(a), engine::Ref<GameObject>(b)}));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, report));

    EXPECT_TRUE(pool->ReturnToPool(a));
    // The next 40 frames pass the 20 s tick. The array is still refreshed, now without the
    // returned object, but nothing is logged: ShowDebugs controls the log, not the refresh.
    GameManager::ShowDebugs = false;
    engine::Log::Clear();
    Frames(40, 0.25f);
    EXPECT_EQ(pool->DebugArray, (std::vector<engine::Ref<GameObject>>{engine::Ref<GameObject>(b)}));
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Info), 0);
    EXPECT_NE(notRecorded, nullptr);
}

}  // namespace
