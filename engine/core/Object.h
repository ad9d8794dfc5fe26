#pragma once
#include <memory>
#include <utility>
#include <string>
#include <type_traits>

namespace engine {

class Object;

// Shared by an object and every Ref to it; cleared when the object is destroyed, so a Ref held
// anywhere reads as missing from then on. Counted without atomics: objects and Refs belong to the
// main thread (service threads only set flags or queue work).
struct LifeToken {
    Object* object = nullptr;
    int refs = 0;
};

// An owning pointer to a LifeToken (an intrusive, single-threaded count).
class TokenPtr {
public:
    TokenPtr() = default;
    explicit TokenPtr(LifeToken* t) : t_(t) { Retain(); }
    TokenPtr(const TokenPtr& o) : t_(o.t_) { Retain(); }
    TokenPtr(TokenPtr&& o) noexcept : t_(o.t_) { o.t_ = nullptr; }
    TokenPtr& operator=(const TokenPtr& o) {
        TokenPtr copy(o);
        std::swap(t_, copy.t_);
        return *this;
    }
    TokenPtr& operator=(TokenPtr&& o) noexcept {
        std::swap(t_, o.t_);
        return *this;
    }
    ~TokenPtr() { Release(); }

    LifeToken* get() const { return t_; }
    LifeToken* operator->() const { return t_; }
    explicit operator bool() const { return t_ != nullptr; }
    bool operator==(const TokenPtr& o) const { return t_ == o.t_; }
    void reset() {
        Release();
        t_ = nullptr;
    }

private:
    void Retain() {
        if (t_) ++t_->refs;
    }
    void Release() {
        if (t_ && --t_->refs == 0) delete t_;
    }
    LifeToken* t_ = nullptr;
};

// Base of everything that lives in a scene (game objects and components).
class Object {
public:
    Object();
    Object(const Object& other);             // a copy is a new object: fresh id, fresh token
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    int InstanceId() const { return instanceId_; }
    const TokenPtr& Token() const { return token_; }
    // False once destruction has begun (the object may still answer until the end of the frame).
    bool IsDestroying() const { return destroying_; }

protected:
    friend class World;
    friend class GameObject;
    void Invalidate();  // detaches every Ref

    bool destroying_ = false;

private:
    int instanceId_;
    TokenPtr token_;
};

namespace detail {

class RefBase;
using RemapFn = void (*)(RefBase&, Object* target);

// While a template is being copied, every Ref copied into the new components reports itself here
// so that references into the copied hierarchy can be pointed at the copy afterwards.
struct CloneContext {
    virtual ~CloneContext() = default;
    virtual void Track(RefBase* ref, RemapFn remap) = 0;
    virtual void Untrack(RefBase* ref) = 0;
};
CloneContext*& CurrentCloneContext();

class RefBase {
public:
    const TokenPtr& Token() const { return token_; }

protected:
    TokenPtr token_;
};

}  // namespace detail

// A weak reference to a scene object or component (or an interface it implements). Reads as null
// once the target is destroyed; never dangles.
template <class T>
class Ref : public detail::RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        if (U* u = other.Get()) Reset(static_cast<T*>(u));
    }
    Ref(const Ref& other) : ptr_(other.ptr_) {
        token_ = other.token_;
        if (auto* ctx = detail::CurrentCloneContext()) ctx->Track(this, &Remap);
    }
    Ref& operator=(const Ref& other) {
        token_ = other.token_;
        ptr_ = other.ptr_;
        return *this;
    }
    ~Ref() {
        if (auto* ctx = detail::CurrentCloneContext()) ctx->Untrack(this);
    }

    T* Get() const { return token_ && token_->object ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // Exchanges the targets of two references without counting either token up or down.
    void Swap(Ref& other) noexcept {
        std::swap(ptr_, other.ptr_);
        std::swap(token_, other.token_);
    }

    void Reset(T* target = nullptr) {
        ptr_ = target;
        token_.reset();
        if (!target) return;
        const Object* obj;
        if constexpr (std::is_base_of_v<Object, T>) obj = target;
        else obj = dynamic_cast<const Object*>(target);
        if (obj) token_ = obj->Token();
        else ptr_ = nullptr;
    }

private:
    static void Remap(detail::RefBase& base, Object* target) {
        auto& self = static_cast<Ref&>(base);
        self.Reset(dynamic_cast<T*>(target));
    }

    T* ptr_ = nullptr;
};

template <class T>
Ref<T> MakeRef(T* target) {
    return Ref<T>(target);
}

}  // namespace engine
