/*
 * Turns a JSON tree of authoring objects into the game's quests and writes those out as a quest
 * document. FromJson builds the tree and FindMaker locates the maker node in it. Rebuild then
 * walks the first child of that node depth first and makes a quest of each active quest node it
 * reaches. A task is made by writing its node's fields as JSON under the task's own names and
 * letting the serializer read that text, so the table of node kinds is where the two sets of names
 * meet. Bad input in the tree throws with the object's name where it is known, while a missing hub
 * or container is logged and gives an empty list.
 */
#include "missions/QwestMaker.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/persist/ObjectJson.h"
#include "engine/persist/Serial.h"
#include "missions/Qwest.h"
#include "missions/SpontaneousQuests.h"
#include "missions/Tasks.h"

namespace {
using engine::SerialKind;
using engine::SerialValue;

// ---- reading the tree

float Number(const SerialValue& v, const std::string& what) {
    // Checked before the conversion so that the error names the field at fault.
    if (!v.IsConvertible()) throw std::runtime_error(what + " is not a number");
    return engine::To<float>(v);
}

void ReadNumbers(const SerialValue* v, float* out, size_t n, const std::string& what) {
    // A missing or null list leaves the caller's values in place, so out must hold its defaults
    // before the call.
    if (!v || v->IsNull()) return;
    if (v->Kind() != SerialKind::List || v->GetElements().size() != n)
        throw std::runtime_error(what + " is not a list of " + std::to_string(n) + " numbers");
    for (size_t i = 0; i < n; ++i) out[i] = Number(v->GetElements()[i], what);
}

std::unique_ptr<AuthoringObject> ReadObject(const SerialValue& v, AuthoringObject* parent, int& nextId) {
    if (v.Kind() != SerialKind::Map && v.Kind() != SerialKind::Record) throw std::runtime_error("an object of the tree is not a JSON object");
    auto o = std::make_unique<AuthoringObject>();
    // The plain back pointer stays valid when the child's unique_ptr moves into the parent's list,
    // since the object itself does not move on the heap.
    o->parent = parent;
    // Ids are given before the children are read, so they run in document order: root 1, its first
    // child 2, that child's first child 3. They serve to tell objects apart in link errors.
    o->instanceId = nextId++;
    // The name is read ahead of the other fields because the error texts below are built from it.
    if (const SerialValue* name = v.Find("name")) o->name = engine::To<std::string>(*name);
    const std::string where = "object '" + o->name + "'";
    if (const SerialValue* active = v.Find("active")) o->active = engine::To<bool>(*active);
    if (const SerialValue* component = v.Find("component")) o->component = engine::To<std::string>(*component);
    ReadNumbers(v.Find("position"), o->position, 3, where + ": position");
    ReadNumbers(v.Find("rotation"), o->rotation, 4, where + ": rotation");
    if (const SerialValue* fields = v.Find("fields")) {
        if (fields->Kind() != SerialKind::Map && fields->Kind() != SerialKind::Record) throw std::runtime_error(where + ": fields is not an object");
        o->fields = *fields;
    }
    if (const SerialValue* children = v.Find("children")) {
        if (children->Kind() != SerialKind::List) throw std::runtime_error(where + ": children is not a list");
        for (const SerialValue& c : children->GetElements()) o->children.push_back(ReadObject(c, o.get(), nextId));
    }
    return o;
}

// ---- writing a field back as JSON, for the serializer to read into the game's records

void Emit(std::string& out, const SerialValue& v) {
    if (v.IsNull()) {
        out += "null";
        return;
    }
    switch (v.Kind()) {
        case SerialKind::Bool: out += v.GetBool() ? "true" : "false"; return;
        case SerialKind::Int32:
        case SerialKind::Int64:
        case SerialKind::Single:
        case SerialKind::Double: {
            char buffer[32];
            // Nine significant digits are enough to bring a float back to the same value: 0.1f is
            // written as 0.100000001, and 250 as plain 250. The longest such text, sign and
            // exponent included, fits the buffer.
            std::snprintf(buffer, sizeof buffer, "%.9g", engine::To<double>(v));
            out += buffer;
            return;
        }
        case SerialKind::String: engine::ObjectJson::AppendBare(out, v.GetString()); return;
        case SerialKind::List: {
            out += '[';
            bool first = true;
            for (const SerialValue& e : v.GetElements()) {
                if (!first) out += ',';
                first = false;
                // Elements go through Emit again, so lists and objects nest to whatever depth the
                // field has.
                Emit(out, e);
            }
            out += ']';
            return;
        }
        case SerialKind::Map:
        case SerialKind::Record: {
            out += '{';
            bool first = true;
            for (const auto& [key, value] : v.GetMembers()) {
                if (!first) out += ',';
                first = false;
                engine::ObjectJson::AppendBare(out, key);
                out += ':';
                Emit(out, value);
            }
            out += '}';
            return;
        }
        // Throwing here keeps a value with no JSON form from leaving a hole in the text.
        default: throw std::runtime_error("a field holds a value the tool cannot write");
    }
}

void Member(std::string& out, const std::string& key, const std::string& json) {
    // The comma comes first without a check, so the object being written must already hold a
    // member. BuildTask sees to that by writing "$type" right after the brace. The json argument
    // goes in as it is and must be complete JSON.
    out += ',';
    engine::ObjectJson::AppendBare(out, key);
    out += ':';
    out += json;
}

// Writes the three components as an object with x, y and z, the form QuestPosition describes, and
// not as the list the authoring tree uses. p must point to at least three floats.
std::string Vector(const float* p) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, R"({"x":%.9g,"y":%.9g,"z":%.9g})", p[0], p[1], p[2]);
    return buffer;
}
std::string Rotation(const float* q) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, R"({"x":%.9g,"y":%.9g,"z":%.9g,"w":%.9g})", q[0], q[1], q[2], q[3]);
    return buffer;
}

template <class T>
T ReadAs(const std::string& json, const std::string& what) {
    // A parse error and a null result both leave as a runtime_error that begins with what, so the
    // message leads back to the object in the tree.
    try {
        engine::SharedGraph::Scope graph;
        SerialValue value = engine::ObjectJson::Read(json, engine::Serial<T>::Desc());
        if (!value.IsNull()) return engine::Serial<T>::Unbox(value);
    } catch (const std::exception& e) {
        throw std::runtime_error(what + " cannot be built (" + e.what() + ")");
    }
    throw std::runtime_error(what + " cannot be built");
}

// ---- the node kinds

struct TaskKind {
    // The type name written as "$type", by which the serializer picks the task class to create.
    const char* task;
    std::vector<std::pair<const char*, const char*>> fields;  // node field -> task field
    const char* point = nullptr;   // the node's transform field -> PointPosition
};

// Keyed by the node's component and built once, on the first call. It also decides what counts as
// a task node, so a new kind needs an entry here before BuildQuest will take its nodes.
const std::map<std::string, TaskKind>& TaskKinds() {
    static const std::map<std::string, TaskKind> kinds = {
        {"TaskNode", {"BaseTask", {}}},
        {"ReachPointTaskNode", {"ReachPointTask", {{"AdditionalPointRadius", "AdditionalPointRadius"}}, "PointPosition"}},
        {"ReachPointTaskNodeBuyItem", {"ReachPointTaskBuyTask", {{"AdditionalPointRadius", "AdditionalPointRadius"}}, "PointPosition"}},
        {"FinishDrivingAndBuyingQuestNode", {"FinishDrivingBuyTask", {{"AdditionalPointRadius", "AdditionalPointRadius"}}, "PointPosition"}},
        {"DriveToPointTaskNode",
         {"DriveToPointTask", {{"VehicleName", "SpecificVehicleName"}, {"PointRadius", "PointRadius"}, {"VehicleType", "VehicleType"}}, "PointPosition"}},
        {"DriveToPointTaskNodeBuyItem",
         {"DriveToPointBuyCarTask", {{"VehicleName", "SpecificVehicleName"}, {"PointRadius", "PointRadius"}, {"VehicleType", "VehicleType"}},
          "PointPosition"}},
        {"LeaveACarAtPointTaskNode",
         {"LeaveACarAtPointTask",
          {{"VehicleName", "SpecificVehicleName"}, {"PointRadius", "PointRadius"}, {"VehicleType", "VehicleType"},
           {"AtPointDialog", "AtPointDialog"}, {"LeaveRange", "Range"}},
          "PointPosition"}},
        {"CollectItemTaskNode",
         {"CollectItemsTask",
          {{"ItemCount", "InitialCountToCollect"}, {"QwestPickupType", "PickupType"}, {"TagetFaction", "TargetFaction"},
           {"MarksCount", "MarksCount"}, {"MarksTypeNPC", "MarksTypeNPC"}, {"MarksTypePickUp", "MarksTypePickUp"}}}},
        {"CounterTaskNode", {"CounterTask", {{"Counts", "TaskChecksCount"}}}},
        {"MassacreTaskNode",
         {"MassacreTask",
          {{"WeaponItemID", "WeaponItemID"}, {"RequiredVictimsCount", "RequiredVictimsCount"}, {"MarksCount", "MarksCount"},
           {"MarksTypeNPC", "MarksTypeNPC"}}}},
        {"MassacareBuyItemNode",
         {"MassacreTaskBuyItem", {{"RequiredVictimsCount", "RequiredVictimsCount"}, {"MarksCount", "MarksCount"}, {"MarksTypeNPC", "MarksTypeNPC"}}}},
        {"ComboTaskNode",
         {"ComboTask", {{"WeaponDependent", "WeaponDependent"}, {"RequiredWeapon", "RequiredWeapon"}, {"RequiredComboCount", "RequiredComboCount"}}}},
        {"StealAVehicleTaskNode",
         {"StealAVehicleTask",
          {{"VehicleName", "SpecificVehicleName"}, {"VehicleType", "VehicleType"}, {"MarksCount", "countVisualMarks"}, {"MarksType", "markVisualType"}}}},
        {"UseAVehicleTaskNode", {"CheckAVehicleTast", {{"MarksCount", "countVisualMarks"}, {"MarksType", "markVisualType"}}}},
        {"BuyGameItemTaskNode", {"BuyGameItemTask", {{"AddMoneyBeforeStartTask", "AddMoneyBeforeStartTask"}, {"ItemID", "ItemID"}, {"InGems", "InGems"}}}},
        {"TeleportPlayerToPositionTaskNode", {"TeleportPlayerToPositionTask", {}}},
    };
    return kinds;
}

bool IsQuestNode(const AuthoringObject& o) { return o.component == "QwestNode" || o.component == "QuestNodeBuyItem"; }
bool IsTaskNode(const AuthoringObject& o) { return TaskKinds().count(o.component) != 0; }

std::string TextField(const AuthoringObject& o, const char* name) {
    // A missing field, a null and an empty text all read as empty, which the callers take as
    // unset.
    const SerialValue* v = o.Field(name);
    return v && !v->IsNull() ? engine::To<std::string>(*v) : std::string();
}

// The position of the object a transform field names, or the node's own when unset.
const float* TransformPosition(const AuthoringObject& node, const char* field, const AuthoringObject& root) {
    // The name is looked up from the root of the whole tree, so it may lie outside the quest.
    // Where two objects share a name, the first in depth-first order is used.
    const std::string target = TextField(node, field);
    if (target.empty()) return node.position;
    const AuthoringObject* found = root.FindByName(target);
    if (!found) throw std::runtime_error("object '" + node.name + "': " + field + " names '" + target + "', which is not in the tree");
    return found->position;
}
// Unlike TransformPosition, an unset field gives null here and not the node itself, so the caller
// can tell "none" from a position.
const AuthoringObject* TransformObject(const AuthoringObject& node, const char* field, const AuthoringObject& root) {
    const std::string target = TextField(node, field);
    if (target.empty()) return nullptr;
    const AuthoringObject* found = root.FindByName(target);
    if (!found) throw std::runtime_error("object '" + node.name + "': " + field + " names '" + target + "', which is not in the tree");
    return found;
}

std::shared_ptr<BaseTask> BuildTask(const AuthoringObject& node, const AuthoringObject& root) {
    // at() throws for a component that is not in the table; BuildQuest asks IsTaskNode first.
    const TaskKind& kind = TaskKinds().at(node.component);
    std::string json = "{";
    engine::ObjectJson::AppendBare(json, std::string("$type"));
    json += ':';
    engine::ObjectJson::AppendBare(json, std::string(kind.task));
    // Every kind but the plain one copies the four shared fields.
    if (node.component != "TaskNode")
        for (const char* shared : {"TaskText", "DialogData", "EndDialogData", "AdditionalTimer"})
            if (const SerialValue* v = node.Field(shared)) {
                std::string value;
                Emit(value, *v);
                Member(json, shared, value);
            }
    // Copies the kind's own fields under the task's names: a LeaveRange of 5 on a
    // LeaveACarAtPointTaskNode becomes "Range":5. A field the node lacks is left out of the JSON
    // instead of being written as null.
    for (const auto& [from, to] : kind.fields)
        if (const SerialValue* v = node.Field(from)) {
            std::string value;
            Emit(value, *v);
            Member(json, to, value);
        }
    // The point goes in as numbers, so the finished task has no tie to the authoring object it
    // came from.
    if (kind.point) Member(json, "PointPosition", Vector(TransformPosition(node, kind.point, root)));
    if (node.component == "UseAVehicleTaskNode") Member(json, "carSpawnPoint", Vector(TransformPosition(node, "carSpawnPointPosition", root)));
    if (node.component == "TeleportPlayerToPositionTaskNode") {
        // Starts from the origin and no turn, since ReadNumbers leaves these untouched for missing
        // fields.
        float position[3] = {0, 0, 0}, rotation[4] = {0, 0, 0, 1};
        ReadNumbers(node.Field("m_TargetPositon"), position, 3, "object '" + node.name + "': m_TargetPositon");
        ReadNumbers(node.Field("m_TargetRotation"), rotation, 4, "object '" + node.name + "': m_TargetRotation");
        const SerialValue* load = node.Field("m_LoadPositionFromTargetTransform");
        // The target is read after the node's own numbers, so it replaces both position and
        // rotation. With the flag set but no target named, the node's numbers stay; a name not in
        // the tree throws.
        if (load && engine::To<bool>(*load))
            if (const AuthoringObject* target = TransformObject(node, "m_TargetPoint", root)) {
                std::copy(target->position, target->position + 3, position);
                std::copy(target->rotation, target->rotation + 4, rotation);
            }
        Member(json, "targetPosition", Vector(position));
        Member(json, "targetRotarion", Rotation(rotation));
    }
    json += '}';
    return ReadAs<std::shared_ptr<BaseTask>>(json, "the task of object '" + node.name + "'");
}

// The task of the node a link field names: empty for none; a node outside the quest fails.
std::shared_ptr<BaseTask> GetBaseTask(const AuthoringObject& caller, const char* field, const std::vector<std::shared_ptr<BaseTask>>& tasks,
                                      const std::vector<const AuthoringObject*>& nodes) {
    // tasks and nodes run in parallel: the task at index i was built from the node at index i, and
    // the match below relies on it.
    const std::string target = TextField(caller, field);
    if (target.empty()) return nullptr;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i]->name == target) return tasks[i];
    // The wider search only serves the error text. It tells a link to a node elsewhere, shown with
    // that node's id, from a name found nowhere, shown as 0: "Quest->Start(4)-Far(9)" against
    // "Quest->Start(4)-Far(0)".
    const AuthoringObject* root = &caller;
    while (root->parent) root = root->parent;
    const AuthoringObject* linked = root->FindByName(target);
    char text[512];
    // snprintf cuts the text to the buffer, so long names shorten the message but cannot overrun
    // it.
    std::snprintf(text, sizeof text, "TaskNode-Task corresponding failed %s->%s(%d)-%s(%d) ", caller.parent ? caller.parent->name.c_str() : "",
                  caller.name.c_str(), caller.instanceId, target.c_str(), linked ? linked->instanceId : 0);
    throw TaskNodeLinkError(text);
}

std::shared_ptr<Qwest> BuildQuest(const AuthoringObject& node, const AuthoringObject& root) {
    std::vector<std::shared_ptr<BaseTask>> tasks;
    std::vector<const AuthoringObject*> nodes;
    for (const auto& child : node.children) {
        // Other children, nested quests among them, are passed over here; Bypass picks up the
        // quests.
        if (!IsTaskNode(*child)) continue;
        auto task = BuildTask(*child, root);
        if (!tasks.empty()) {
            tasks.back()->NextTask = task;
            task->PrevTask = tasks.back();
        }
        tasks.push_back(task);
        nodes.push_back(child.get());
    }
    // The nodes' own links replace the chaining above; an unset one leads nowhere.
    for (size_t i = 0; i < nodes.size(); ++i) {
        // The links are set in a second pass because a node may name one that comes later, whose
        // task does not exist during the first.
        tasks[i]->NextTask = GetBaseTask(*nodes[i], "NextTask", tasks, nodes);
        tasks[i]->PrevTask = GetBaseTask(*nodes[i], "PrevTask", tasks, nodes);
        // The cast is unchecked and rests on the table, where CounterTaskNode maps to CounterTask.
        // Changing that entry means changing this line too.
        if (nodes[i]->component == "CounterTaskNode")
            static_cast<CounterTask&>(*tasks[i]).ReturnTask = GetBaseTask(*nodes[i], "ReturnTask", tasks, nodes);
    }
    const AuthoringObject* mark = TransformObject(node, "MMMark", root);
    std::shared_ptr<Qwest> quest;
    // Only this kind carries a buy reward. The fields after the branch are set the same way for
    // both kinds, through the base pointer.
    if (node.component == "QuestNodeBuyItem") {
        auto buy = std::make_shared<QuestForBuyItem>();
        if (const SerialValue* reward = node.Field("BuyItemReward")) {
            std::string json;
            Emit(json, *reward);
            buy->buyItemReward = ReadAs<BuyItemReward>(json, "the buy reward of object '" + node.name + "'");
        }
        quest = buy;
    } else {
        quest = std::make_shared<Qwest>();
    }
    // From here the quest owns its tasks. The links between them are weak, so until now only the
    // local list kept them alive.
    quest->TasksList = tasks;
    quest->QwestTitle = TextField(node, "QwestTitle");
    if (const SerialValue* rewards = node.Field("Rewards")) {
        std::string json;
        Emit(json, *rewards);
        quest->Rewards = ReadAs<UniversalReward>(json, "the rewards of object '" + node.name + "'");
    }
    if (const SerialValue* v = node.Field("ShowQwestCompletePanel")) quest->ShowQwestCompletePanel = engine::To<bool>(*v);
    if (const SerialValue* v = node.Field("TimerValue")) quest->TimerValue = Number(*v, "TimerValue");
    if (const SerialValue* v = node.Field("RepeatableQuest")) quest->RepeatableQuest = engine::To<bool>(*v);
    // The mark is stored as its place among its siblings, so a third child gives 2 and no mark
    // gives -1. Reordering the marks in the tree changes the number.
    quest->MMMarkId = mark ? mark->SiblingIndex() : -1;
    quest->StartDialog = TextField(node, "StartDialog");
    quest->EndDialog = TextField(node, "EndDialog");
    // An unset StartPosition gives the quest node's own position, so start is not null here.
    const float* start = TransformPosition(node, "StartPosition", root);
    quest->StartPosition = QuestPosition{start[0], start[1], start[2]};
    if (const SerialValue* v = node.Field("AdditionalPointRadius")) quest->AdditionalStartPointRadius = Number(*v, "AdditionalPointRadius");
    quest->Name = node.name;
    return quest;
}

// Adds the quests below a node, each ahead of its own children: A with A1 and A2, followed by B,
// is listed as A, A1, A2, B.
void Bypass(std::vector<std::shared_ptr<Qwest>>& list, const AuthoringObject& node, const std::shared_ptr<Qwest>& parent,
            const AuthoringObject& root) {
    for (const auto& child : node.children) {
        // A skipped child is not entered, so a quest below an inactive node or below a task node
        // is not found.
        if (!child->ActiveInHierarchy() || !IsQuestNode(*child)) continue;
        auto quest = BuildQuest(*child, root);
        list.push_back(quest);
        parent->QwestTree.push_back(quest);
        // The parent holds the child strongly and the child points back weakly; two strong links
        // would keep both alive for good.
        quest->ParentQwest = parent;
        Bypass(list, *child, quest, root);
    }
}

}  // namespace

std::unique_ptr<AuthoringObject> AuthoringObject::FromJson(const std::string& text) {
    SerialValue value;
    try {
        value = engine::ObjectJson::Read(text);
    } catch (const std::exception& e) {
        // Wraps the parser's error so that the caller gets one that says the input tree was at
        // fault.
        throw std::runtime_error(std::string("the tree is not JSON (") + e.what() + ")");
    }
    if (value.IsNull()) throw std::runtime_error("the tree is not a JSON object");
    int nextId = 1;
    return ReadObject(value, nullptr, nextId);
}

const AuthoringObject* AuthoringObject::FindByName(const std::string& objectName) const {
    // The object itself is tried before its children, so a search from the root can return the
    // root.
    if (name == objectName) return this;
    for (const auto& child : children)
        if (const AuthoringObject* found = child->FindByName(objectName)) return found;
    return nullptr;
}

int AuthoringObject::SiblingIndex() const {
    // A root has no siblings and counts as the first.
    if (!parent) return 0;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this) return static_cast<int>(i);
    return 0;
}

const SerialValue* AuthoringObject::Field(const char* fieldName) const {
    // An object that had no "fields" in its JSON still holds a null value here, which is answered
    // before Find is called on it.
    if (fields.IsNull()) return nullptr;
    return fields.Find(fieldName);
}

std::vector<std::shared_ptr<Qwest>> QwestMaker::Rebuild(const AuthoringObject& maker) {
    // Comes before the first BuildTask, whose JSON names its task class only by a string.
    RegisterQuestTypes();
    // The hub is only looked for above the maker, and nothing is read from it; without one no
    // quests are built.
    const AuthoringObject* hub = maker.parent;
    while (hub && hub->component != "GameEventManager") hub = hub->parent;
    if (!hub) {
        engine::Log::Error("GameEventManager not found");
        return {};
    }
    // The first child is the container, and the loop below takes quests from it alone. Further
    // children of the maker are ignored.
    if (maker.children.empty()) {
        engine::Log::Error("QwestContainer not found");
        return {};
    }
    const AuthoringObject* root = &maker;
    while (root->parent) root = root->parent;
    std::vector<std::shared_ptr<Qwest>> list;
    for (const auto& child : maker.children.front()->children) {
        if (!child->ActiveInHierarchy() || !IsQuestNode(*child)) continue;
        auto quest = BuildQuest(*child, *root);
        // Quests added here are the top level and get no ParentQwest; Bypass sets that for the
        // ones below them.
        list.push_back(quest);
        Bypass(list, *child, quest, *root);
    }
    return list;
}

std::string QwestMaker::Document(const std::vector<std::shared_ptr<Qwest>>& quests) {
    using List = std::vector<std::shared_ptr<Qwest>>;
    // One scope covers the whole write, because a nested quest is met twice: once in this list and
    // once in its parent's QwestTree.
    engine::SharedGraph::Scope graph;
    return engine::ObjectJson::Write(engine::Serial<List>::Box(quests), engine::Serial<List>::Desc());
}

// Searches depth first and returns the first match, so a second maker in the tree is not seen.
// Null means there is none, and Rebuild needs a reference, so the caller has to check.
const AuthoringObject* QwestMaker::FindMaker(const AuthoringObject& root) {
    if (root.component == "QwestMaker") return &root;
    for (const auto& child : root.children)
        if (const AuthoringObject* found = FindMaker(*child)) return found;
    return nullptr;
}
