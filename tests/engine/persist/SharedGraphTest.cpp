/*
 * Checks that object graphs with shared pointers, back links and derived types keep their shape
 * through JSON. On writing, an object met first gets an "$id" and later mentions become a "$ref";
 * on reading, a reference is resolved to the object already built under that id.
 * SharedGraph::Scope holds this bookkeeping, so it must be alive while the whole graph is boxed or
 * unboxed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/persist/ObjectJson.h"
#include "engine/persist/Serial.h"

namespace {
using engine::ObjectJson;
using engine::Serial;
using engine::SharedGraph;

// A polymorphic step graph like the quests': a list owns the steps, steps point at each other.
struct Step {
    // Makes the type polymorphic, which the dynamic_cast to Walk in the test relies on.
    virtual ~Step() = default;
    std::string text;
    // Weak, because two steps that point at each other through shared_ptr would never be freed.
    std::weak_ptr<Step> next;
    static void Describe(engine::RecordBuilder<Step>& r) { r.Name("Graph.Step").Field("text", &Step::text).Field("next", &Step::next); }
};
struct Walk : Step {
    float radius = 0;
    static void Describe(engine::RecordBuilder<Walk>& r) { r.Name("Graph.Walk").Base<Step>().Field("radius", &Walk::radius); }
};
// Never described by these tests, so its name stays unknown to the reader.
struct Unregistered : Step {};

struct Chain {
    std::vector<std::shared_ptr<Step>> steps;
    std::shared_ptr<Step> first;
    static void Describe(engine::RecordBuilder<Chain>& r) { r.Name("Graph.Chain").Field("steps", &Chain::steps).Field("first", &Chain::first); }
};

using Chains = std::vector<std::shared_ptr<Chain>>;

std::string Write(const Chains& chains) {
    // One scope spans the whole list, so ids are unique across all its chains.
    SharedGraph::Scope graph;
    return ObjectJson::Write(Serial<Chains>::Box(chains), Serial<Chains>::Desc());
}
Chains Read(const std::string& text) {
    // Parsing needs no scope; references turn into objects in Unbox, which runs inside one.
    engine::SerialValue v = ObjectJson::Read(text, Serial<Chains>::Desc());
    SharedGraph::Scope graph;
    return Serial<Chains>::Unbox(v);
}

TEST(SharedGraph, PolymorphicStepsAndSharedLinksSurviveAWriteAndARead) {
    (void)Serial<Walk>::Desc();
    auto chain = std::make_shared<Chain>();
    auto a = std::make_shared<Walk>();
    a->text = "a";
    a->radius = 2.5f;
    auto b = std::make_shared<Step>();
    b->text = "b";
    a->next = b;
    b->next = a;  // a cycle through back links
    chain->steps = {a, b};
    chain->first = a;
    // The chain is listed twice, so the second entry must become a reference instead of a second
    // full copy.
    std::string text = Write({chain, chain});
    EXPECT_NE(text.find("\"$id\":\"1\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"$ref\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"$type\":\"Graph.Walk\""), std::string::npos) << text;

    Chains back = Read(text);
    ASSERT_EQ(back.size(), 2u);
    // Compares the pointers themselves, as an equal copy would not do.
    EXPECT_EQ(back[0], back[1]);  // the same chain, not a copy
    ASSERT_EQ(back[0]->steps.size(), 2u);
    auto* walk = dynamic_cast<Walk*>(back[0]->steps[0].get());
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->radius, 2.5f);
    EXPECT_EQ(walk->text, "a");
    EXPECT_EQ(back[0]->first, back[0]->steps[0]);
    // The steps are still owned by the chain, so lock gives live pointers and the cycle can be
    // followed both ways.
    EXPECT_EQ(back[0]->steps[0]->next.lock(), back[0]->steps[1]);
    EXPECT_EQ(back[0]->steps[1]->next.lock(), back[0]->steps[0]);
}

TEST(SharedGraph, ReadsHandWrittenReferencesInTextOrder) {
    (void)Serial<Walk>::Desc();
    // Ids are free text such as "s1", not just numbers. "s2" is defined inside the first step's
    // "next" and then owned by the list through its "$ref", which keeps the weak link alive.
    const std::string text =
        R"([{"steps":[{"$id":"s1","$type":"Graph.Walk","text":"go","next":{"$id":"s2","text":"end"}},{"$ref":"s2"}],"first":{"$ref":"s1"}}])";
    Chains back = Read(text);
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0]->steps.size(), 2u);
    EXPECT_EQ(back[0]->steps[0]->next.lock(), back[0]->steps[1]);
    EXPECT_EQ(back[0]->first, back[0]->steps[0]);
}

struct BrokenCase {
    const char* name;
    const char* text;
};

// Types named in the data are never created unless registered; a reference to nothing read
// before is a cast error for the reader of the whole value, not a crash.
TEST(SharedGraph, BrokenGraphsBuildNothingUnknown) {
    (void)Serial<Walk>::Desc();
    engine::Log::Clear();
    {
        Chains back = Read(R"([{"steps":[{"$type":"Graph.Unregistered","text":"x"},{"$type":"System.IO.File","text":"y"}]}])");
        ASSERT_EQ(back.size(), 1u);
        // Elements of unknown type are left out of the list, not kept as null pointers.
        EXPECT_TRUE(back[0]->steps.empty());
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "unknown type"));
    }
    // "first" stands before "steps" in the text, so id "9" has not been read when the reference to
    // it is resolved.
    const BrokenCase forward{"forward reference", R"([{"first":{"$ref":"9"},"steps":[{"$id":"9"}]}])"};
    EXPECT_THROW(Read(forward.text), engine::SerialCastError) << forward.name;
    // A reference where no record is declared is dropped by the reader.
    engine::SerialValue v = ObjectJson::Read(R"({"$ref":"1"})", engine::TypeRegistry::Int32());
    EXPECT_TRUE(v.IsNull());
}

}  // namespace
