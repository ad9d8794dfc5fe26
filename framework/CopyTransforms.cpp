/*
 * Walks two hierarchies together from the top down, copying each node's local placement before
 * recursing into the child pairs it finds, and creates, removes or reorders nothing.
 */
#include "framework/CopyTransforms.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace framework {

namespace {

engine::Transform* DirectChildNamed(const engine::Transform& parent, const std::string& name) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        engine::Transform* child = parent.GetChild(i);
        if (child->gameObject().Name() == name) return child;
    }
    return nullptr;
}

}  // namespace

void Utils::CopyTransforms(const engine::Transform& ethalon, engine::Transform& subject) {
    subject.SetLocalPosition(ethalon.LocalPosition());
    subject.SetLocalRotation(ethalon.LocalRotation());
    subject.SetLocalScale(ethalon.LocalScale());
    for (int i = 0; i < ethalon.ChildCount(); ++i) {
        const engine::Transform* source = ethalon.GetChild(i);
        const std::string& name = source->gameObject().Name();
        // The name check keeps an extra or moved child from taking its neighbour's placement. With
        // children A, B against B, A, index 0 disagrees and the search finds A at index 1.
        engine::Transform* match = i < subject.ChildCount() ? subject.GetChild(i) : nullptr;
        if (!match || match->gameObject().Name() != name) match = DirectChildNamed(subject, name);
        if (match) CopyTransforms(*source, *match);
    }
}

}  // namespace framework
