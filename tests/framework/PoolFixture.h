#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "framework/IInitable.h"
#include "framework/PoolManager.h"
#include "tests/support/WorldFixture.h"

namespace pool_testing {

// A pooled component that notes its hooks in a journal shared by the template and its copies.
class Probe : public engine::Behaviour, public IInitable {
public:
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    std::string tag = "probe";
    int mark = 0;  // tells the templates of one name apart
    int inits = 0, deinits = 0;
    bool throwOnInit = false;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Init() override {
        ++inits;
        Note("Init");
        if (throwOnInit) throw std::runtime_error("init failed");
    }
    void DeInit() override {
        ++deinits;
        Note("DeInit");
    }
    void Note(const std::string& what) { journal->push_back(tag + "." + what); }
};

// A second pooled kind, and a plain one.
class Other : public engine::Behaviour, public IInitable {
public:
    std::shared_ptr<std::vector<std::string>> journal;
    void Init() override {
        if (journal) journal->push_back("other.Init");
    }
    void DeInit() override {
        if (journal) journal->push_back("other.DeInit");
    }
};
class Plain : public engine::Behaviour {};

class PoolTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        managerObject = engine::GameObject::Create("PoolManager");
        pool = managerObject->AddComponent<PoolManager>();
    }

    // A template in the asset space with one Probe; `active` as the template's own flag.
    engine::GameObject* Template(const std::string& name, int mark = 0, bool active = true) {
        engine::GameObject* t = engine::Templates::Create(name);
        Probe* p = t->AddComponent<Probe>();
        p->mark = mark;
        p->journal = journal;
        t->SetActive(active);
        return t;
    }
    static Probe* ProbeOf(engine::GameObject* go) { return go->GetComponent<Probe>(); }
    engine::GameObject* Wrapper(const std::string& poolName) {
        engine::Transform* t = managerObject->transform().Find(poolName + "_Pool");
        return t ? &t->gameObject() : nullptr;
    }
    int VacantCount(const std::string& poolName) {
        engine::GameObject* w = Wrapper(poolName);
        return w ? w->transform().ChildCount() : -1;
    }
    // Physics steps of 0.02 s, one per frame.
    void Steps(int n) { Frames(n, 0.02f); }

    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    engine::GameObject* managerObject = nullptr;
    PoolManager* pool = nullptr;
};

}  // namespace pool_testing
