#include "framework/PoolInUseTable.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

struct Record {
    int value = 0;
};

// Ids that share a probe run (sequential, spread by hash, and far apart) are inserted and erased in
// a random order against an ordered map: a wrong shift on erase loses an entry or finds a freed one.
TEST(PoolInUseTableTest, AgreesWithAMapOverRandomInsertsAndErases) {
    const struct {
        const char* name;
        int first, stride;
    } kinds[] = {{"sequential", 1, 1}, {"negative", -500, 1}, {"spread", 7, 1 << 16}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        PoolInUseTable<Record> table;
        std::map<int, Record*> expected;
        std::mt19937 random(42);
        for (int step = 0; step < 20000; ++step) {
            const int id = kind.first + kind.stride * static_cast<int>(random() % 300);
            auto it = expected.find(id);
            if (it == expected.end()) {
                Record& r = table.Insert(id);
                r.value = id;
                expected[id] = &r;
            } else {
                table.Erase(id);
                expected.erase(it);
            }
            if (step % 97 != 0) continue;
            ASSERT_EQ(table.size(), expected.size());
            for (int k = 0; k < 300; ++k) {
                const int probe = kind.first + kind.stride * k;
                auto e = expected.find(probe);
                Record* found = table.Find(probe);
                if (e == expected.end()) {
                    ASSERT_EQ(found, nullptr) << probe;
                } else {
                    // Same address as at its insert: records never move while others come and go.
                    ASSERT_EQ(found, e->second) << probe;
                    ASSERT_EQ(found->value, probe);
                }
            }
        }
    }
}

TEST(PoolInUseTableTest, ReusesFreedRecordsAndIgnoresUnknownErases) {
    PoolInUseTable<Record> table;
    EXPECT_EQ(table.Find(3), nullptr);
    table.Erase(3);  // nothing there: no effect
    Record* first = &table.Insert(3);
    table.Erase(4);
    EXPECT_EQ(table.Find(3), first);
    table.Erase(3);
    EXPECT_EQ(table.Find(3), nullptr);
    EXPECT_EQ(&table.Insert(9), first);
    EXPECT_EQ(table.size(), 1u);
}

}  // namespace
