#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/persist/SerialValue.h"

class Qwest;

// The quest authoring tree: scene objects under the quest hub, read from a JSON tree. Each object
// has a name, whether it is active, the authoring component it carries ("GameEventManager",
// "QwestMaker", "QwestNode", "QuestNodeBuyItem" or a task node kind such as "ReachPointTaskNode"),
// its position and rotation, the component's fields and its children:
//
//   {"name": "FirstJob", "component": "QwestNode", "position": [8.5, 0.2, 14.5],
//    "fields": {"QwestTitle": "First job", "MMMark": "FirstJobMark"}, "children": [...]}
//
// A field naming another object (NextTask, PrevTask, ReturnTask, MMMark, StartPosition,
// PointPosition, carSpawnPointPosition, m_TargetPoint) holds that object's name.
struct AuthoringObject {
    std::string name;
    bool active = true;
    std::string component;
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    engine::SerialValue fields;  // a map, or null
    std::vector<std::unique_ptr<AuthoringObject>> children;
    AuthoringObject* parent = nullptr;
    int instanceId = 0;  // its place in the tree, for the error texts

    // Null, or raises std::runtime_error naming what is wrong with the tree.
    static std::unique_ptr<AuthoringObject> FromJson(const std::string& text);
    const AuthoringObject* FindByName(const std::string& objectName) const;  // this object and below
    bool ActiveInHierarchy() const { return active && (!parent || parent->ActiveInHierarchy()); }
    int SiblingIndex() const;
    const engine::SerialValue* Field(const char* fieldName) const;
};

// A task node naming a task node of another quest.
class TaskNodeLinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns the quest tree below a QwestMaker into the quest document the game reads.
class QwestMaker {
public:
    // The quests, each followed by its follow-ups, depth first. Logs "GameEventManager not found"
    // or "QwestContainer not found" and gives nothing when the tree lacks them; raises
    // TaskNodeLinkError for a link into another quest.
    static std::vector<std::shared_ptr<Qwest>> Rebuild(const AuthoringObject& maker);
    // The document text (the "$id" / "$ref" object graph of the quest list).
    static std::string Document(const std::vector<std::shared_ptr<Qwest>>& quests);
    // The first object carrying the QwestMaker component, or null.
    static const AuthoringObject* FindMaker(const AuthoringObject& root);
};
