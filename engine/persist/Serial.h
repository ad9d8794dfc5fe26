#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/persist/Convert.h"
#include "engine/persist/DateTime.h"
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
namespace engine {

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
        desc_.fields.push_back(std::move(field));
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
        static const TypeDesc& desc = Make();
        return desc;
    }
    static const TypeDesc& Make() {
        TypeDesc d;
        d.kind = SerialKind::Record;
        RecordBuilder<T> builder(d);
        T::Describe(builder);
        d.create = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        return TypeRegistry::Add(std::move(d));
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
