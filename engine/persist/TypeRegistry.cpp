/*
 * Keeps one process-wide table of type descriptions, found by text name or by C++ type. The table
 * is built on first use and starts with the built-in types. Other types come in through Add in one
 * step, or through Reserve, filling in and Publish when a description must be pointed to before it
 * is complete. Bind then ties a description to a C++ type for ForType. Descriptions are handed out
 * by address and compared by address, so they must never move or be duplicated.
 */
#include "engine/persist/TypeRegistry.h"

#include <deque>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace engine {
namespace {

struct Registry {
    // Guards the deque and both maps. It is not recursive, so code that holds it must not call the
    // locking TypeRegistry methods.
    std::mutex mutex;
    std::deque<TypeDesc> types;  // a deque keeps the references stable
    std::unordered_map<std::string, const TypeDesc*> byName;
    std::unordered_map<std::type_index, const TypeDesc*> byType;
    // These pointers are set in the constructor and not written afterwards, which is why the
    // built-in accessors read them without the lock.
    const TypeDesc* object;
    const TypeDesc* boolean;
    const TypeDesc* int32;
    const TypeDesc* int64;
    const TypeDesc* single;
    const TypeDesc* dbl;
    const TypeDesc* string;
    const TypeDesc* dateTime;
    const TypeDesc* objectMap;
    const TypeDesc* objectList;

    // Takes no lock itself: Add calls it with the mutex held, and the constructor runs before the
    // table can be reached. emplace keeps an existing name, so the caller must have ruled out a
    // duplicate first.
    const TypeDesc* Put(TypeDesc desc) {
        types.push_back(std::move(desc));
        const TypeDesc* added = &types.back();
        byName.emplace(added->name, added);
        return added;
    }

    const TypeDesc* Builtin(const char* name, SerialKind kind) {
        TypeDesc d;
        d.name = name;
        d.kind = kind;
        return Put(std::move(d));
    }

    // Runs inside the initialisation of the static in Reg(), so nothing here may call Reg() again.
    // MapName and ListName qualify because they only join strings. object has to come first, since
    // both containers use its name and address.
    Registry() {
        object = Builtin("System.Object", SerialKind::Object);
        boolean = Builtin("System.Boolean", SerialKind::Bool);
        int32 = Builtin("System.Int32", SerialKind::Int32);
        int64 = Builtin("System.Int64", SerialKind::Int64);
        single = Builtin("System.Single", SerialKind::Single);
        dbl = Builtin("System.Double", SerialKind::Double);
        string = Builtin("System.String", SerialKind::String);
        dateTime = Builtin("System.DateTime", SerialKind::DateTime);
        TypeDesc map;
        map.name = TypeRegistry::MapName(*object);
        map.kind = SerialKind::Map;
        map.element = object;
        objectMap = Put(std::move(map));
        TypeDesc list;
        list.name = TypeRegistry::ListName(*object);
        list.kind = SerialKind::List;
        list.element = object;
        objectList = Put(std::move(list));
    }
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

}  // namespace

bool TypeDesc::IsConvertible() const {
    switch (kind) {
        case SerialKind::Bool:
        case SerialKind::Int32:
        case SerialKind::Int64:
        case SerialKind::Single:
        case SerialKind::Double:
        case SerialKind::String:
        case SerialKind::DateTime:
        case SerialKind::Enum: return true;
        default: return false;
    }
}

bool TypeDesc::Accepts(const TypeDesc& actual) const {
    if (kind == SerialKind::Object || this == &actual) return true;
    if (kind != SerialKind::Record) return false;
    // The type itself was matched above, so the walk starts at the first base. With C derived from
    // B and B from A, A accepts C on the second step, while C does not accept A.
    for (const TypeDesc* b = actual.base; b; b = b->base)
        if (b == this) return true;
    return false;
}

void* TypeDesc::CastTo(void* record, const TypeDesc& target) const {
    const TypeDesc* at = this;
    // Converts one base at a time because a base part may lie at another address than the whole
    // record. A null record ends the loop and is returned as null; running out of bases before the
    // target also gives null.
    while (record && at != &target) {
        if (!at->base || !at->toBase) return nullptr;
        record = at->toBase(record);
        at = at->base;
    }
    return record;
}

const SerialField* TypeDesc::FindField(std::string_view fieldName, size_t hint) const {
    // Members read in field order hit here with a single comparison. A wrong or too large hint
    // only costs the linear search below.
    if (hint < fields.size() && fields[hint].name == fieldName) return &fields[hint];
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const std::string* TypeDesc::MemberName(int64_t value) const {
    // When several names share a value, the first one listed is returned. The pointer leads into
    // members and lasts only as long as that list is unchanged.
    for (auto& [name, v] : members)
        if (v == value) return &name;
    return nullptr;
}

std::optional<int64_t> TypeDesc::MemberValue(std::string_view memberName) const {
    for (auto& [name, v] : members)
        if (name == memberName) return v;
    return std::nullopt;
}

const TypeDesc& TypeRegistry::Object() { return *Reg().object; }
const TypeDesc& TypeRegistry::Bool() { return *Reg().boolean; }
const TypeDesc& TypeRegistry::Int32() { return *Reg().int32; }
const TypeDesc& TypeRegistry::Int64() { return *Reg().int64; }
const TypeDesc& TypeRegistry::Single() { return *Reg().single; }
const TypeDesc& TypeRegistry::Double() { return *Reg().dbl; }
const TypeDesc& TypeRegistry::String() { return *Reg().string; }
const TypeDesc& TypeRegistry::DateTime() { return *Reg().dateTime; }
const TypeDesc& TypeRegistry::ObjectMap() { return *Reg().objectMap; }
const TypeDesc& TypeRegistry::ObjectList() { return *Reg().objectList; }

const TypeDesc* TypeRegistry::Find(std::string_view name) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    // The map is keyed by std::string, so the view is copied for the lookup. The lock is needed
    // for reading too, as an insertion on another thread may rehash the map.
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}

// The new description is in the deque but in neither map, so Find cannot return it half filled.
// The caller fills it in after the lock is released, and its fields may already hold its address.
TypeDesc& TypeRegistry::Reserve() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    return r.types.emplace_back();
}

const TypeDesc& TypeRegistry::Publish(TypeDesc& reserved) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    if (reserved.name.empty()) throw std::logic_error("a serializable type needs a name");
    // The name is copied as the key here, so it must be final before this call. Unlike Add, a
    // repeated name is refused for every kind, containers included.
    if (!r.byName.emplace(reserved.name, &reserved).second)
        throw std::logic_error("the serializable type name " + reserved.name + " is registered twice");
    return reserved;
}

void TypeRegistry::Bind(std::type_index type, const TypeDesc& desc) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    // A second call for the same C++ type replaces the earlier binding. Only the address is
    // stored, so desc must outlive the table's use of it.
    r.byType[type] = &desc;
}

const TypeDesc* TypeRegistry::ForType(std::type_index type) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

const TypeDesc& TypeRegistry::Add(TypeDesc desc) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    if (desc.name.empty()) throw std::logic_error("a serializable type needs a name");
    auto it = r.byName.find(desc.name);
    if (it != r.byName.end()) {
        const TypeDesc& known = *it->second;
        bool container = desc.kind == SerialKind::Map || desc.kind == SerialKind::List;
        // Element types are compared by address. Adding the list of System.Int32 twice returns the
        // first description and drops the second, which keeps the address test in Accepts valid
        // for containers.
        if (container && known.kind == desc.kind && known.element == desc.element) return known;
        throw std::logic_error("the serializable type name " + desc.name + " is registered twice");
    }
    return *r.Put(std::move(desc));
}

std::string TypeRegistry::MapName(const TypeDesc& element) {
    return "System.Collections.Generic.Dictionary<System.String," + element.name + ">";
}

// Names nest through the element: Int32() gives "System.Collections.Generic.List<System.Int32>",
// and a list of that type wraps the whole name again.
std::string TypeRegistry::ListName(const TypeDesc& element) {
    return "System.Collections.Generic.List<" + element.name + ">";
}

}  // namespace engine
