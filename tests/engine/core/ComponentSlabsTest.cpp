/*
 * Checks where components get their memory and that it goes back. Small classes take slots from
 * slabs, while over-aligned and big ones go to the global heap. LiveComponentSlots counts only
 * slab slots, so tests read it before and after to tell which path an allocation took and that
 * nothing leaked. The fixture tests go through AddComponent, Instantiate and DestroyImmediate in a
 * real world; the plain tests call AllocateComponent and FreeComponent directly, where the caller
 * must pass the same size to both.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/ComponentSlabs.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using engine::detail::AllocateComponent;
using engine::detail::FreeComponent;
using engine::detail::LiveComponentSlots;

namespace {

// A size no other component of the engine is likely to share, so its size class starts empty.
class OddSized : public Behaviour {
public:
    void Update() override { ++updates; }
    int updates = 0;
    char padding[360] = {};
};

// The alignment alone keeps this class off the slabs, though it is small.
class alignas(64) OverAligned : public Behaviour {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

class Large : public Behaviour {
public:
    char bytes[4096] = {};
};

using ComponentSlabsTest = testing_support::WorldTest;

// Addresses become integers because subtracting pointers to separate objects is undefined and a
// pointer has no remainder to test for alignment.
uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

TEST_F(ComponentSlabsTest, ComponentsMadeInTurnLieOneSlotApartBetweenTheirObjects) {
    std::vector<OddSized*> made;
    for (int i = 0; i < 64; ++i) made.push_back(GameObject::Create("o")->AddComponent<OddSized>());
    // Rounds the class size up to a whole number of granules, the distance expected between
    // neighbouring slots.
    const uintptr_t slot = (sizeof(OddSized) + detail::kComponentSlabGranule - 1) / detail::kComponentSlabGranule *
                           detail::kComponentSlabGranule;
    // Each object's name, transform and records were made between two components; a block
    // boundary may fall once among them.
    int adjacent = 0;
    for (size_t i = 1; i < made.size(); ++i) adjacent += Address(made[i]) - Address(made[i - 1]) == slot;
    // 64 components give 63 gaps; one block boundary may break one of them, so at least 62 must
    // match.
    EXPECT_GE(adjacent, static_cast<int>(made.size()) - 2);
    Frames(1);
    for (OddSized* c : made) EXPECT_EQ(c->updates, 1);
}

// The count rises by one for the component alone: the object and its transform take no counted
// slot. Destroying just the component keeps the object, so the second AddComponent asks for the
// same size and gets the slot freed last.
TEST_F(ComponentSlabsTest, FreedSlotIsReusedAndTheLiveCountComesBack) {
    const size_t before = LiveComponentSlots();
    GameObject* go = GameObject::Create("o");
    OddSized* first = go->AddComponent<OddSized>();
    EXPECT_EQ(LiveComponentSlots(), before + 1);
    Ref<OddSized> ref(first);
    const uintptr_t where = Address(first);
    DestroyImmediate(first);
    EXPECT_EQ(LiveComponentSlots(), before);
    EXPECT_FALSE(ref);
    OddSized* second = go->AddComponent<OddSized>();
    EXPECT_EQ(Address(second), where);
    EXPECT_FALSE(ref);  // the old handle does not see the new component in the same memory
    DestroyImmediate(go);
    EXPECT_EQ(LiveComponentSlots(), before);
}

TEST_F(ComponentSlabsTest, OverAlignedAndLargeClassesLiveAndDieOnTheGlobalHeap) {
    const size_t before = LiveComponentSlots();
    std::vector<OverAligned*> aligned;
    for (int i = 0; i < 8; ++i) aligned.push_back(GameObject::Create("a")->AddComponent<OverAligned>());
    Large* large = GameObject::Create("l")->AddComponent<Large>();
    for (OverAligned* c : aligned) EXPECT_EQ(Address(c) % 64, 0u);
    EXPECT_EQ(large->bytes[4095], 0);
    // Nine components were added since the count was taken, yet it has not moved, so none sits in
    // a slab.
    EXPECT_EQ(LiveComponentSlots(), before);
    Frames(1);
    for (OverAligned* c : aligned) EXPECT_EQ(c->updates, 1);
    // Copies are made with the class's own new as well.
    GameObject* copy = Instantiate(aligned[0]->gameObject());
    EXPECT_EQ(Address(copy->GetComponent<OverAligned>()) % 64, 0u);
    for (OverAligned* c : aligned) DestroyImmediate(&c->gameObject());
    DestroyImmediate(copy);
    DestroyImmediate(&large->gameObject());
}

TEST(ComponentSlabs, SizeClassesAlignAndSeparateTheSlots) {
    struct Case {
        size_t size;
        bool slab;
    };
    // The sizes straddle the limit: kComponentSlabMaxSize itself still gets a slot, and one byte
    // more goes to the heap and leaves the count alone.
    const Case cases[] = {{1, true}, {16, true}, {17, true}, {100, true}, {detail::kComponentSlabMaxSize, true},
                          {detail::kComponentSlabMaxSize + 1, false}, {5000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const size_t before = LiveComponentSlots();
        void* a = AllocateComponent(c.size);
        void* b = AllocateComponent(c.size);
        EXPECT_EQ(LiveComponentSlots(), before + (c.slab ? 2 : 0));
        EXPECT_EQ(Address(a) % detail::kComponentSlabGranule, 0u);
        EXPECT_EQ(Address(b) % detail::kComponentSlabGranule, 0u);
        // Filling one to its last byte leaves the other untouched.
        std::memset(b, 0x5a, c.size);
        // b is filled first and a second, so a slot too short for c.size would show up as 0xa5 at
        // one end of b.
        std::memset(a, 0xa5, c.size);
        EXPECT_EQ(static_cast<unsigned char*>(b)[0], 0x5a);
        EXPECT_EQ(static_cast<unsigned char*>(b)[c.size - 1], 0x5a);
        FreeComponent(a, c.size);
        FreeComponent(b, c.size);
        EXPECT_EQ(LiveComponentSlots(), before);
    }
    FreeComponent(nullptr, 32);  // as delete of a null pointer: nothing
}

#if defined(__SANITIZE_ADDRESS__)
// The slabs keep their memory, so only the poisoning of free slots lets the sanitizer see a
// destroyed component being used.
TEST_F(ComponentSlabsTest, UseOfADestroyedComponentIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* c = GameObject::Create("o")->AddComponent<OddSized>();
    // The address is taken while the component lives, and volatile keeps the compiler from
    // dropping the store that must trip the sanitizer.
    volatile int* stale = &c->updates;
    DestroyImmediate(&c->gameObject());
    EXPECT_DEATH(*stale = 1, "use-after-poison");
}
#endif

// Each thread makes and frees 200 × 20 = 4000 blocks of one size, so both compete for the same
// size class.
TEST(ComponentSlabs, ThreadsMakingAndFreeingAtOnceKeepTheirSlots) {
    const size_t before = LiveComponentSlots();
    auto work = [](unsigned char mark) {
        std::vector<unsigned char*> held;
        bool intact = true;
        for (int round = 0; round < 200; ++round) {
            for (int i = 0; i < 20; ++i) {
                auto* p = static_cast<unsigned char*>(AllocateComponent(48));
                std::memset(p, mark, 48);
                held.push_back(p);
            }
            // The check waits until 20 blocks are held. A slot handed to both threads would carry
            // the other thread's mark at its first or last byte.
            for (unsigned char* p : held) intact = intact && p[0] == mark && p[47] == mark;
            for (unsigned char* p : held) FreeComponent(p, 48);
            held.clear();
        }
        return intact;
    };
    bool okA = false, okB = false;
    std::thread a([&] { okA = work(0x11); });
    std::thread b([&] { okB = work(0x22); });
    a.join();
    b.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
    // Read only after both joins, when each thread has freed its last round; a lost update of the
    // counter would leave a difference.
    EXPECT_EQ(LiveComponentSlots(), before);
}

}  // namespace
