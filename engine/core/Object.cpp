/*
 * Gives each object an id and a life token, and clears the token's pointer on destruction so that
 * Refs sharing it read null.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
int nextInstanceId = 1;
}

Object::Object() : instanceId_(nextInstanceId++), token_(new LifeToken{this, 0}) {}

Object::Object(const Object&) : Object() {}

Object::~Object() { Invalidate(); }

void Object::Invalidate() {
    if (token_) token_->object = nullptr;
}

namespace detail {
CloneContext*& CurrentCloneContext() {
    static thread_local CloneContext* context = nullptr;
    return context;
}
}  // namespace detail

}  // namespace engine
