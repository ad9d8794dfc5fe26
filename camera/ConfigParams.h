#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/persist/SerialValue.h"

// The typed parameters of the camera configuration store (camera/Config.h).
namespace camera {

// The parameter kinds; the names are the ones the configuration files carry.
enum class ConfigValue : int32_t { Bool = 0, Range = 1, Vector3 = 2, Vector2 = 3, String = 4, Selection = 5 };

const char* ToString(ConfigValue kind);
// Exact names only ("Range", not "range").
std::optional<ConfigValue> ParseConfigValue(std::string_view name);

// One named, typed value of a sub-mode table.
class Param {
public:
    virtual ~Param() = default;

    virtual ConfigValue Type() const = 0;
    // A list of the general object type: the kind's name, then the values.
    virtual engine::SerialValue Serialize() const = 0;
    // Fills the record from such a list. False, with the record unchanged, when the list is too
    // short or an element has the wrong type.
    virtual bool Deserialize(const engine::SerialValue& list) = 0;
    // This record becomes the eased blend of p0 and p1 at t. Records of another kind are ignored.
    virtual void Interpolate(const Param& p0, const Param& p1, float t) = 0;
    // Copies the value fields of a record of the same kind (others are ignored).
    virtual void Set(const Param& p) = 0;
    virtual std::unique_ptr<Param> Clone() const = 0;
    // A full copy, options included: what copying a whole table uses.
    virtual std::unique_ptr<Param> Copy() const = 0;

    // A new record of the kind with default values.
    static std::unique_ptr<Param> Make(ConfigValue kind);
};

// Switches take the target at once.
struct BoolParam final : Param {
    bool value = false;

    BoolParam() = default;
    explicit BoolParam(bool v) : value(v) {}
    ConfigValue Type() const override { return ConfigValue::Bool; }
    engine::SerialValue Serialize() const override;
    bool Deserialize(const engine::SerialValue& list) override;
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;
    std::unique_ptr<Param> Clone() const override;
    std::unique_ptr<Param> Copy() const override { return std::make_unique<BoolParam>(*this); }
};

// min and max are what an editor offers; nothing clamps value to them.
struct RangeParam final : Param {
    float value = 0, min = 0, max = 0;

    RangeParam() = default;
    RangeParam(float v, float lo, float hi) : value(v), min(lo), max(hi) {}
    ConfigValue Type() const override { return ConfigValue::Range; }
    engine::SerialValue Serialize() const override;
    bool Deserialize(const engine::SerialValue& list) override;
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;
    std::unique_ptr<Param> Clone() const override;
    std::unique_ptr<Param> Copy() const override { return std::make_unique<RangeParam>(*this); }
};

struct Vector3Param final : Param {
    engine::Vector3 value;

    Vector3Param() = default;
    explicit Vector3Param(const engine::Vector3& v) : value(v) {}
    ConfigValue Type() const override { return ConfigValue::Vector3; }
    engine::SerialValue Serialize() const override;
    bool Deserialize(const engine::SerialValue& list) override;
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;
    std::unique_ptr<Param> Clone() const override;
    std::unique_ptr<Param> Copy() const override { return std::make_unique<Vector3Param>(*this); }
};

struct Vector2Param final : Param {
    engine::Vector2 value;

    Vector2Param() = default;
    explicit Vector2Param(const engine::Vector2& v) : value(v) {}
    ConfigValue Type() const override { return ConfigValue::Vector2; }
    engine::SerialValue Serialize() const override;
    bool Deserialize(const engine::SerialValue& list) override;
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;
    std::unique_ptr<Param> Clone() const override;
    std::unique_ptr<Param> Copy() const override { return std::make_unique<Vector2Param>(*this); }
};

struct StringParam final : Param {
    std::string value;

    StringParam() = default;
    explicit StringParam(std::string v) : value(std::move(v)) {}
    ConfigValue Type() const override { return ConfigValue::String; }
    engine::SerialValue Serialize() const override;
    bool Deserialize(const engine::SerialValue& list) override;
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;
    std::unique_ptr<Param> Clone() const override;
    std::unique_ptr<Param> Copy() const override { return std::make_unique<StringParam>(*this); }
};

// An index into a list of option texts. Set and Clone copy only the index: the options are read
// from the sub-mode tables, never from the blended set.
struct SelectionParam final : Param {
    int32_t index = 0;
    std::vector<std::string> value;  // the options

    SelectionParam() = default;
    SelectionParam(int32_t i, std::vector<std::string> options) : index(i), value(std::move(options)) {}
    ConfigValue Type() const override { return ConfigValue::Selection; }
    engine::SerialValue Serialize() const override;
    bool Deserialize(const engine::SerialValue& list) override;
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;
    std::unique_ptr<Param> Clone() const override;
    std::unique_ptr<Param> Copy() const override { return std::make_unique<SelectionParam>(*this); }

    // Position of the first option equal to the text, else -1.
    int32_t Find(std::string_view text) const;
    // The option at the index, or empty when the index is out of range.
    std::string Selected() const;
};

// A map from text keys to values that keeps insertion order, with its keys indexed: the blend
// looks every key up each step, and override files may hold many.
template <class V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;

    V* Find(std::string_view key) { return FindIn(*this, key); }
    const V* Find(std::string_view key) const { return FindIn(*this, key); }
    bool Contains(std::string_view key) const { return index_.find(key) != index_.end(); }
    // The value under the key, appended with a default value when missing.
    V& operator[](std::string_view key) {
        if (V* v = Find(key)) return *v;
        index_.emplace(std::string(key), entries_.size());
        entries_.emplace_back(std::string(key), V{});
        return entries_.back().second;
    }
    // Replaces the value in place, or appends it.
    V& Put(std::string_view key, V value) {
        V& slot = (*this)[key];
        slot = std::move(value);
        return slot;
    }
    bool Erase(std::string_view key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        for (size_t i = at; i < entries_.size(); ++i) index_.find(entries_[i].first)->second = i;
        return true;
    }
    void Clear() {
        entries_.clear();
        index_.clear();
    }
    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    // Entries are reached in order; their keys are read, never changed, through these.
    Entry& At(size_t i) { return entries_.at(i); }
    const Entry& At(size_t i) const { return entries_.at(i); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    // The body of both Find overloads; Self carries the constness.
    template <class Self>
    static auto FindIn(Self& map, std::string_view key) -> decltype(&map.entries_[0].second) {
        auto it = map.index_.find(key);
        return it == map.index_.end() ? nullptr : &map.entries_[it->second].second;
    }
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> index_;  // key -> position
};

// One sub-mode's parameters in table order. Each table owns its records; copying a table copies
// them in full (selections keep their options).
class ParamTable {
public:
    ParamTable() = default;
    ParamTable(const ParamTable& other);
    ParamTable& operator=(const ParamTable& other);
    ParamTable(ParamTable&&) noexcept = default;
    ParamTable& operator=(ParamTable&&) noexcept = default;

    Param* Find(std::string_view key) const;
    // Null when the key is missing or holds another kind.
    template <class P>
    P* FindAs(std::string_view key) const {
        return dynamic_cast<P*>(Find(key));
    }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // Replaces the record under the key in place, or appends it.
    Param& Put(std::string_view key, std::unique_ptr<Param> param);
    // Appends (or replaces) a new record: table.Add<RangeParam>("FOV", 60, 20, 100).
    template <class P, class... Args>
    P& Add(std::string_view key, Args&&... args) {
        return static_cast<P&>(Put(key, std::make_unique<P>(std::forward<Args>(args)...)));
    }
    bool Erase(std::string_view key) { return entries_.Erase(key); }
    size_t Size() const { return entries_.Size(); }
    bool Empty() const { return entries_.Empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    OrderedMap<std::unique_ptr<Param>> entries_;
};

}  // namespace camera
