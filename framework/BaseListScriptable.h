#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/persist/ObjectJson.h"
#include "engine/persist/Serial.h"

// A data asset holding one ordered list. A derived asset names itself with a static AssetName,
// which is also its type name in JSON text; an asset text is an object whose "m_Details" member
// is the list (derived assets with fields of their own describe those beside it).
//
// Assets are shared by reference (std::shared_ptr), as scene data refers to them: components
// that are copied with a template keep pointing at the same asset.
template <class T>
class BaseListScriptable {
public:
    using ElementType = T;

    BaseListScriptable() = default;
    BaseListScriptable(const BaseListScriptable&) = default;
    BaseListScriptable(BaseListScriptable&&) noexcept = default;
    BaseListScriptable& operator=(const BaseListScriptable&) = default;
    BaseListScriptable& operator=(BaseListScriptable&&) noexcept = default;
    virtual ~BaseListScriptable() = default;

    // Asset hooks, in slot order: loaded, enabled, disabled, destroyed. ListAssets runs the first
    // two when it makes an asset and the last two when the last holder lets it go.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // An index outside 0 .. Count() - 1 is the caller's error and throws std::out_of_range.
    T& Item(int index) { return m_Details.at(ToIndex(index)); }
    const T& Item(int index) const { return m_Details.at(ToIndex(index)); }
    T& operator[](int index) { return Item(index); }
    const T& operator[](int index) const { return Item(index); }
    int32_t Count() const { return static_cast<int32_t>(m_Details.size()); }
    // Drops the list's entries; what they refer to (templates, other assets) is left alone.
    void Clear() { m_Details.clear(); }
    void Add(T element) { m_Details.push_back(std::move(element)); }

    auto begin() { return m_Details.begin(); }
    auto end() { return m_Details.end(); }
    auto begin() const { return m_Details.begin(); }
    auto end() const { return m_Details.end(); }

    // The record description every derived asset inherits: its AssetName and the list.
    template <class Self>
    static void Describe(engine::RecordBuilder<Self>& r) {
        r.Name(Self::AssetName).template Field<std::vector<T>>("m_Details", &Self::m_Details);
    }

    std::vector<T> m_Details;

private:
    // A negative index wraps to a huge one, which at() refuses as well.
    static size_t ToIndex(int index) { return static_cast<size_t>(static_cast<ptrdiff_t>(index)); }
};

// Makes list assets and keeps the ones loaded from text resources, one per path and World, so
// every reader of a path shares one asset (as scene data sharing an asset file does).
class ListAssets : public engine::WorldModule {
public:
    // A new empty asset whose load and enable hooks have run.
    template <class A>
    static std::shared_ptr<A> Create() {
        return Adopt(A{});
    }

    // An asset read from JSON text. A text that cannot be read is logged as an error and gives an
    // empty asset; `origin` names the text in that message.
    template <class A>
    static std::shared_ptr<A> FromText(std::string_view text, std::string_view origin) {
        return Adopt(Parse<A>(text, origin));
    }

    // The asset of the text resource `path` (Resources::LoadText) in the current World, read once.
    // A missing or unreadable resource is logged and gives an empty asset, so callers always get one.
    template <class A>
    static std::shared_ptr<A> Load(const std::string& path) {
        auto& cache = engine::World::Current().Module<ListAssets>().loaded_;
        auto it = cache.find(path);
        if (it != cache.end()) {
            if (it->second.type == std::type_index(typeid(A))) return std::static_pointer_cast<A>(it->second.asset);
            engine::Log::Error("ListAssets: " + path + " is already loaded as another asset type; " + A::AssetName +
                               " reads it apart");
            return ReadResource<A>(path);
        }
        std::shared_ptr<A> asset = ReadResource<A>(path);
        cache.emplace(path, Entry{std::type_index(typeid(A)), asset});
        return asset;
    }

    // Forgets the loaded assets (holders keep theirs).
    static void Unload() {
        if (engine::World::Exists()) engine::World::Current().Module<ListAssets>().loaded_.clear();
    }

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<void> asset;
    };

    template <class A>
    static std::shared_ptr<A> Adopt(A&& asset) {
        std::shared_ptr<A> shared(new A(std::move(asset)), [](A* a) {
            a->OnDisable();
            a->OnDestroy();
            delete a;
        });
        shared->Awake();
        shared->OnEnable();
        return shared;
    }

    template <class A>
    static std::shared_ptr<A> ReadResource(const std::string& path) {
        auto text = engine::Resources::LoadText(path);
        if (!text) {
            engine::Log::Error("ListAssets: no text resource " + path + " for " + A::AssetName + "; the list starts empty");
            return Create<A>();
        }
        return FromText<A>(*text, path);
    }

    template <class A>
    static A Parse(std::string_view text, std::string_view origin) {
        const std::string where = std::string(A::AssetName) + " " + std::string(origin);
        try {
            engine::SerialValue value = engine::ObjectJson::Read(text, engine::Serial<A>::Desc());
            if (value.IsNull()) {
                engine::Log::Error("ListAssets: " + where + " is not a list asset; the list starts empty");
                return A{};
            }
            return engine::FromValue<A>(value);
        } catch (const engine::SerialError& e) {
            engine::Log::Error("ListAssets: " + where + " could not be read (" + e.what() + "); the list starts empty");
            return A{};
        }
    }

    std::unordered_map<std::string, Entry> loaded_;
};

// List elements that are component templates (a car list's vehicles) are written as the name of
// the template object. A name that is not a template with that component reads as none, logged.
template <class C>
struct engine::Serial<engine::Ref<C>, void> {
    static constexpr bool Convertible = false;
    static constexpr bool Nullable = true;
    static const TypeDesc& Desc() { return TypeRegistry::String(); }
    static SerialValue Box(const engine::Ref<C>& ref) {
        if (C* c = ref.Get()) return SerialValue::String(c->gameObject().Name());
        return {};
    }
    static engine::Ref<C> Unbox(const SerialValue& v) {
        if (v.IsNull()) return {};
        const std::string& name = v.GetString();
        if (engine::GameObject* templ = engine::Templates::Get(name)) {
            if (C* c = templ->GetComponent<C>()) return engine::Ref<C>(c);
        }
        engine::Log::Error("ListAssets: no template \"" + name + "\" with the component this list holds");
        return {};
    }
};

// List elements that are other data assets (a mission list's missions) are shared records
// (engine/persist/Serial.h): each reads as an object of its own that the list refers to.
