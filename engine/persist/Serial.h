#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/persist/Convert.h"
#include "engine/persist/DateTime.h"
#include "engine/persist/ObjectJson.h"
#include "engine/persist/SerialError.h"
#include "engine/persist/SerialValue.h"
#include "engine/persist/TypeRegistry.h"

// How C++ types become values of the general object type and back.
//
//   Serial<T>::Desc()        the registered type of T
//   Serial<T>::Box(value)    the value with its type attached
//   Serial<T>::Unbox(value)  the value as T, only when it is of T's type (SerialCastError otherwise)
//   To<T>(value)             the standard conversion of a convertible value to T
//   FromValue<T>(value)      To<T> for convertible values, Unbox otherwise: what a field read uses
//
// An enumeration becomes serializable by a specialization of SerialEnum:
//   template <> struct engine::SerialEnum<Color> {
//       static constexpr const char* Name = "Color";
//       static constexpr std::pair<const char*, Color> Members[] = {{"Red", Color::Red}, ...};
//   };
// A record by a static Describe that names it and lists its fields:
//   static void Describe(engine::RecordBuilder<Score>& r) { r.Name("Score").Field("points", &Score::points); }
// Both register on first use; TypeRegistry then knows the name for reading.
//
// A record held as std::shared_ptr<T> (or std::weak_ptr<T>) is a shared object of a graph: it is
// written in full once with an "$id" and as {"$ref":id} everywhere else, and read back as one
// object. Such a T may be a polymorphic base: a derived record names its base in Describe with
// Base<B>() and is written with its run-time type; reading creates only registered records.
// Ids are resolved in the order of the text, so a reference must follow its full occurrence.
namespace engine {

// The shared objects of the graph being read or written on this thread. The outermost Scope
// opens it; nested Scopes use the same one.
class SharedGraph {
public:
    class Scope {
    public:
        Scope() : owner_(current_ == nullptr) {
            if (owner_) current_ = new SharedGraph();
        }
        ~Scope() {
            if (owner_) {
                delete current_;
                current_ = nullptr;
            }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool owner_;
    };
    static SharedGraph& Current() { return *current_; }

    // Reading: the objects built so far by id; they stay alive until the graph is closed, so a
    // weak reference read before its owner is still resolved.
    std::map<std::string, std::pair<std::shared_ptr<void>, const TypeDesc*>> read;
    // Writing: the ids given so far, by the address of the most derived object.
    std::map<const void*, std::string> written;
    int lastId = 0;

private:
    static inline thread_local SharedGraph* current_ = nullptr;
};

template <class T, class = void>
struct Serial;

template <class E>
struct SerialEnum;

template <class T>
class RecordBuilder;

template <class T>
concept SerialRecord = requires { T::Describe(std::declval<RecordBuilder<T>&>()); };

template <class T>
concept SerialEnumeration = std::is_enum_v<T> && requires { SerialEnum<T>::Name; SerialEnum<T>::Members; };

template <>
struct Serial<bool> {
    static constexpr bool Convertible = true;
    static constexpr bool Nullable = false;
    static const TypeDesc& Desc() { return TypeRegistry::Bool(); }
    static SerialValue Box(bool v) { return SerialValue::Bool(v); }
    static bool Unbox(const SerialValue& v) { return v.GetBool(); }
    static bool Convert(const SerialValue& v) { return convert::ToBool(v); }
};

template <>
struct Serial<int32_t> {
    static constexpr bool Convertible = true;
    static constexpr bool Nullable = false;
    static const TypeDesc& Desc() { return TypeRegistry::Int32(); }
    static SerialValue Box(int32_t v) { return SerialValue::Int32(v); }
    static int32_t Unbox(const SerialValue& v) { return v.GetInt32(); }
    static int32_t Convert(const SerialValue& v) { return convert::ToInt32(v); }
};

template <>
struct Serial<int64_t> {
    static constexpr bool Convertible = true;
    static constexpr bool Nullable = false;
    static const TypeDesc& Desc() { return TypeRegistry::Int64(); }
    static SerialValue Box(int64_t v) { return SerialValue::Int64(v); }
    static int64_t Unbox(const SerialValue& v) { return v.GetInt64(); }
    static int64_t Convert(const SerialValue& v) { return convert::ToInt64(v); }
};

template <>
struct Serial<float> {
    static constexpr bool Convertible = true;
    static constexpr bool Nullable = false;
    static const TypeDesc& Desc() { return TypeRegistry::Single(); }
    static SerialValue Box(float v) { return SerialValue::Single(v); }
    static float Unbox(const SerialValue& v) { return v.GetSingle(); }
    static float Convert(const SerialValue& v) { return convert::ToSingle(v); }
};

template <>
struct Serial<double> {
    static constexpr bool Convertible = true;
    static constexpr bool Nullable = false;
    static const TypeDesc& Desc() { return TypeRegistry::Double(); }
    static SerialValue Box(double v) { return SerialValue::Double(v); }
    static double Unbox(const SerialValue& v) { return v.GetDouble(); }
    static double Convert(const SerialValue& v) { return convert::ToDouble(v); }
};

template <>
struct Serial<std::string> {
    static constexpr bool Convertible = true;
    static constexpr bool Nullable = true;  // a reference in the stored form: null reads as ""
    static const TypeDesc& Desc() { return TypeRegistry::String(); }
    static SerialValue Box(const std::string& v) { return SerialValue::String(v); }
    static std::string Unbox(const SerialValue& v) { return v.IsNull() ? std::string() : v.GetString(); }
    static std::string Convert(const SerialValue& v) { return convert::ToString(v); }
};

template <>
struct Serial<DateTime> {
    static constexpr bool Convertible = true;
    static constexpr bool Nullable = false;
    static const TypeDesc& Desc() { return TypeRegistry::DateTime(); }
    static SerialValue Box(const DateTime& v) { return SerialValue::Date(v); }
    static DateTime Unbox(const SerialValue& v) { return v.GetDate(); }
    static DateTime Convert(const SerialValue& v) { return convert::ToDateTime(v); }
};

// The general object type itself: any value, kept as it is.
template <>
struct Serial<SerialValue> {
    static constexpr bool Convertible = false;
    static constexpr bool Nullable = true;
    static const TypeDesc& Desc() { return TypeRegistry::Object(); }
    static SerialValue Box(const SerialValue& v) { return v; }
    static SerialValue Unbox(const SerialValue& v) { return v; }
};

// enable_if, not a constrained partial specialization: g++ 12 gives the second of two
// constrained specializations internal linkage, which would register a type once per file.
template <class E>
struct Serial<E, std::enable_if_t<SerialEnumeration<E>>> {
    static constexpr bool Convertible = true;
    static constexpr bool Nullable = false;
    static const TypeDesc& Desc() {
        static const TypeDesc& desc = Make();
        return desc;
    }
    static const TypeDesc& Make() {
        TypeDesc d;
        d.name = SerialEnum<E>::Name;
        d.kind = SerialKind::Enum;
        for (auto& [name, value] : SerialEnum<E>::Members) d.members.emplace_back(name, static_cast<int64_t>(value));
        return TypeRegistry::Add(std::move(d));
    }
    static SerialValue Box(E v) { return SerialValue::Enum(Desc(), static_cast<int64_t>(v)); }
    static E Unbox(const SerialValue& v) {
        if (v.Type() != &Desc()) throw SerialCastError("cannot read " + (v.IsNull() ? std::string("null") : v.Type()->name) + " as " + Desc().name);
        return static_cast<E>(v.GetEnum());
    }
    static E Convert(const SerialValue& v) { return static_cast<E>(convert::ToEnum(v, Desc())); }
};

// The member name of an enumeration value (its number when it has none).
template <SerialEnumeration E>
std::string EnumName(E value) {
    if (const std::string* name = Serial<E>::Desc().MemberName(static_cast<int64_t>(value))) return *name;
    return std::to_string(static_cast<int64_t>(value));
}

template <class T>
T To(const SerialValue& v);

// What a field, map value or list element takes from a value read for it.
template <class T>
T FromValue(const SerialValue& v) {
    if constexpr (Serial<T>::Convertible) {
        if (v.IsConvertible()) return To<T>(v);
    }
    if constexpr (Serial<T>::Nullable) {
        if (v.IsNull()) return T{};
    }
    return Serial<T>::Unbox(v);
}

template <class T>
T To(const SerialValue& v) {
    if constexpr (Serial<T>::Convertible) {
        return Serial<T>::Convert(v);
    } else {
        throw SerialCastError("cannot convert " + (v.IsNull() ? std::string("null") : v.Type()->name) + " to " +
                              Serial<T>::Desc().name);
    }
}

template <class T>
constexpr bool kBareJson = std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
                           std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string>;

// Appends the JSON text of `value` standing where `declared` is expected: the text of
// ObjectJson::Write(Serial<T>::Box(value), declared), with built-in values and records written
// straight from the C++ value rather than through a boxed copy.
template <class T>
void AppendJson(std::string& out, const T& value, const TypeDesc& declared) {
    if constexpr (kBareJson<T>) {
        if (&declared == &Serial<T>::Desc()) return ObjectJson::AppendBare(out, value);
        if (&declared == &TypeRegistry::Object()) return ObjectJson::AppendBoxed(out, value);
        ObjectJson::Append(out, Serial<T>::Box(value), declared);
    } else if constexpr (SerialRecord<T>) {
        ObjectJson::AppendRecord(out, &value, Serial<T>::Desc(), declared);
    } else {
        ObjectJson::Append(out, Serial<T>::Box(value), declared);
    }
}

template <class T>
class RecordBuilder {
public:
    explicit RecordBuilder(TypeDesc& desc) : desc_(desc) {}

    RecordBuilder& Name(std::string name) {
        desc_.name = std::move(name);
        return *this;
    }

    template <class F>
    RecordBuilder& Field(std::string name, F T::*member) {
        SerialField field;
        field.name = std::move(name);
        field.type = &Serial<F>::Desc();
        field.get = [member](const void* record) { return Serial<F>::Box(static_cast<const T*>(record)->*member); };
        field.set = [member](void* record, const SerialValue& value) {
            static_cast<T*>(record)->*member = FromValue<F>(value);
        };
        field.write = [member](const void* record, std::string& out) {
            AppendJson(out, static_cast<const T*>(record)->*member, Serial<F>::Desc());
        };
        desc_.fields.push_back(std::move(field));
        return *this;
    }

    // A field declared in a base class of T.
    template <class F, class B>
        requires(!std::is_same_v<B, T> && std::is_base_of_v<B, T>)
    RecordBuilder& Field(std::string name, F B::*member) {
        return Field(std::move(name), static_cast<F T::*>(member));
    }

    // T derives from the record B: B's fields come first, and T may stand where B is declared.
    template <class B>
    RecordBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>, "a record's base must be one of its base classes");
        const TypeDesc& base = Serial<B>::Desc();
        desc_.base = &base;
        desc_.toBase = [](void* record) { return static_cast<void*>(static_cast<B*>(static_cast<T*>(record))); };
        for (const SerialField& f : base.fields) {
            SerialField copy;
            copy.name = f.name;
            copy.type = f.type;
            copy.get = [get = f.get](const void* record) { return get(static_cast<const B*>(static_cast<const T*>(record))); };
            copy.set = [set = f.set](void* record, const SerialValue& value) {
                set(static_cast<B*>(static_cast<T*>(record)), value);
            };
            if (f.write)
                copy.write = [write = f.write](const void* record, std::string& out) {
                    write(static_cast<const B*>(static_cast<const T*>(record)), out);
                };
            desc_.fields.push_back(std::move(copy));
        }
        return *this;
    }

private:
    TypeDesc& desc_;
};

template <class T>
struct Serial<T, std::enable_if_t<SerialRecord<T>>> {
    static constexpr bool Convertible = false;
    static constexpr bool Nullable = true;
    static const TypeDesc& Desc() {
        if (TypeDesc* describing = Describing()) return *describing;  // a field that refers to T itself
        static const TypeDesc& desc = Make();
        return desc;
    }
    static const TypeDesc& Make() {
        TypeDesc& d = TypeRegistry::Reserve();
        d.kind = SerialKind::Record;
        Describing() = &d;
        RecordBuilder<T> builder(d);
        try {
            T::Describe(builder);
        } catch (...) {
            Describing() = nullptr;
            throw;
        }
        Describing() = nullptr;
        if constexpr (!std::is_abstract_v<T>)
            d.create = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        const TypeDesc& added = TypeRegistry::Publish(d);
        TypeRegistry::Bind(typeid(T), added);
        return added;
    }
    static TypeDesc*& Describing() {
        static TypeDesc* describing = nullptr;
        return describing;
    }
    static SerialValue Box(const T& record) {
        SerialValue v = SerialValue::Object(Desc());
        v.GetMembers().reserve(Desc().fields.size());
        for (auto& field : Desc().fields) v.GetMembers().emplace_back(field.name, field.get(&record));
        return v;
    }
    // Takes a record of this type (or one derived from it) or an untyped map; fields it does
    // not hold keep their defaults.
    static T Unbox(const SerialValue& v) {
        if (v.IsNull()) return T{};
        bool untyped = v.Type() == &TypeRegistry::ObjectMap();
        if (!untyped && (v.Kind() != SerialKind::Record || !Desc().Accepts(*v.Type())))
            throw SerialCastError("cannot read " + v.Type()->name + " as " + Desc().name);
        T record{};
        size_t index = 0;
        for (auto& [name, member] : v.GetMembers())
            if (const SerialField* field = Desc().FindField(name, index++)) field->set(&record, member);
        return record;
    }
};

template <class V>
struct Serial<std::map<std::string, V>> {
    using Map = std::map<std::string, V>;
    static constexpr bool Convertible = false;
    static constexpr bool Nullable = true;
    static const TypeDesc& Desc() {
        // The element first: a record that holds a list of itself describes this list meanwhile.
        (void)Serial<V>::Desc();
        static const TypeDesc& desc = Make();
        return desc;
    }
    static const TypeDesc& Make() {
        const TypeDesc& element = Serial<V>::Desc();
        if (&element == &TypeRegistry::Object()) return TypeRegistry::ObjectMap();
        TypeDesc d;
        d.name = TypeRegistry::MapName(element);
        d.kind = SerialKind::Map;
        d.element = &element;
        return TypeRegistry::Add(std::move(d));
    }
    static SerialValue Box(const Map& map) {
        SerialValue v = SerialValue::Object(Desc());
        for (auto& [key, value] : map) v.GetMembers().emplace_back(key, Serial<V>::Box(value));
        return v;
    }
    static Map Unbox(const SerialValue& v) {
        if (v.IsNull()) return {};
        if (v.Kind() != SerialKind::Map)
            throw SerialCastError("cannot read " + v.Type()->name + " as " + Desc().name);
        Map map;
        for (auto& [key, value] : v.GetMembers()) map[key] = FromValue<V>(value);
        return map;
    }
};

template <class V>
struct Serial<std::vector<V>> {
    using List = std::vector<V>;
    static constexpr bool Convertible = false;
    static constexpr bool Nullable = true;
    static const TypeDesc& Desc() {
        // The element first: a record that holds a list of itself describes this list meanwhile.
        (void)Serial<V>::Desc();
        static const TypeDesc& desc = Make();
        return desc;
    }
    static const TypeDesc& Make() {
        const TypeDesc& element = Serial<V>::Desc();
        if (&element == &TypeRegistry::Object()) return TypeRegistry::ObjectList();
        TypeDesc d;
        d.name = TypeRegistry::ListName(element);
        d.kind = SerialKind::List;
        d.element = &element;
        return TypeRegistry::Add(std::move(d));
    }
    static SerialValue Box(const List& list) {
        SerialValue v = SerialValue::List(Desc());
        for (const V& element : list) v.Add(Serial<V>::Box(element));
        return v;
    }
    static List Unbox(const SerialValue& v) {
        if (v.IsNull()) return {};
        if (v.Kind() != SerialKind::List)
            throw SerialCastError("cannot read " + v.Type()->name + " as " + Desc().name);
        List list;
        for (auto& element : v.GetElements()) list.push_back(FromValue<V>(element));
        return list;
    }
};

template <class T>
struct Serial<std::shared_ptr<T>, std::enable_if_t<SerialRecord<T>>> {
    static constexpr bool Convertible = false;
    static constexpr bool Nullable = true;
    static const TypeDesc& Desc() { return Serial<T>::Desc(); }

    static SerialValue Box(const std::shared_ptr<T>& object) {
        if (!object) return {};
        SharedGraph::Scope scope;
        SharedGraph& graph = SharedGraph::Current();
        const TypeDesc* actual = &Desc();
        const void* record = object.get();
        const void* identity = record;
        if constexpr (std::is_polymorphic_v<T>) {
            identity = dynamic_cast<const void*>(object.get());
            if (const TypeDesc* dynamic = TypeRegistry::ForType(typeid(*object))) {
                actual = dynamic;
                record = identity;
            }
        }
        if (auto it = graph.written.find(identity); it != graph.written.end())
            return SerialValue::Reference(*actual, it->second);
        std::string id = std::to_string(++graph.lastId);
        graph.written.emplace(identity, id);
        SerialValue v = SerialValue::Object(*actual);
        v.SetGraphId(std::move(id));
        v.GetMembers().reserve(actual->fields.size());
        for (auto& field : actual->fields) v.GetMembers().emplace_back(field.name, field.get(record));
        return v;
    }

    // Builds the record as the registered type the value carries (T or a record derived from
    // it), or resolves a reference to one built before.
    static std::shared_ptr<T> Unbox(const SerialValue& v) {
        if (v.IsNull()) return nullptr;
        SharedGraph::Scope scope;
        SharedGraph& graph = SharedGraph::Current();
        if (v.IsReference()) {
            auto it = graph.read.find(v.ReferenceId());
            if (it == graph.read.end()) throw SerialCastError("the reference \"" + v.ReferenceId() + "\" names no object read before");
            return Cast(it->second.first, *it->second.second);
        }
        const TypeDesc* actual = v.Type() == &TypeRegistry::ObjectMap() ? &Desc() : v.Type();
        if (actual->kind != SerialKind::Record || !Desc().Accepts(*actual) || !actual->create)
            throw SerialCastError("cannot read " + actual->name + " as " + Desc().name);
        std::shared_ptr<void> object = actual->create();
        if (!v.GraphId().empty()) graph.read[v.GraphId()] = {object, actual};
        size_t index = 0;
        for (auto& [name, member] : v.GetMembers())
            if (const SerialField* field = actual->FindField(name, index++)) field->set(object.get(), member);
        return Cast(object, *actual);
    }

private:
    static std::shared_ptr<T> Cast(const std::shared_ptr<void>& object, const TypeDesc& actual) {
        void* record = actual.CastTo(object.get(), Desc());
        if (!record) throw SerialCastError("cannot read " + actual.name + " as " + Desc().name);
        return std::shared_ptr<T>(object, static_cast<T*>(record));
    }
};

// A back link of a graph (a parent, a previous step): written and read like a shared record,
// owned elsewhere in the graph.
template <class T>
struct Serial<std::weak_ptr<T>, std::enable_if_t<SerialRecord<T>>> {
    static constexpr bool Convertible = false;
    static constexpr bool Nullable = true;
    static const TypeDesc& Desc() { return Serial<T>::Desc(); }
    static SerialValue Box(const std::weak_ptr<T>& object) { return Serial<std::shared_ptr<T>>::Box(object.lock()); }
    static std::weak_ptr<T> Unbox(const SerialValue& v) { return Serial<std::shared_ptr<T>>::Unbox(v); }
};

// A nullable value: stored as the value itself, or null.
template <class V>
struct Serial<std::optional<V>> {
    static constexpr bool Convertible = Serial<V>::Convertible;
    static constexpr bool Nullable = true;
    static const TypeDesc& Desc() { return Serial<V>::Desc(); }
    static SerialValue Box(const std::optional<V>& v) { return v ? Serial<V>::Box(*v) : SerialValue(); }
    static std::optional<V> Unbox(const SerialValue& v) {
        if (v.IsNull()) return std::nullopt;
        return Serial<V>::Unbox(v);
    }
    static std::optional<V> Convert(const SerialValue& v) {
        if (v.IsNull()) return std::nullopt;
        return To<V>(v);
    }
};

}  // namespace engine
