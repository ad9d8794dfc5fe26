#pragma once
#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/persist/Serial.h"
#include "framework/ZelvanSerializier.h"

// The save layer: typed values and arrays in the preference store, each value as the JSON text
// of ZelvanSerializier under "v1_3_" + its name. No cache: every read parses the stored text
// again and every store saves the preference store at once.
class BaseProfile {
public:
    static constexpr const char* SerializationPrefix = "v1_3_";
    static constexpr const char* ArrayLengthInteline = "Length";

    // Raised by GetValue when nothing usable is stored; it carries no message.
    class NullValueStoredExeption : public std::exception {
    public:
        const char* what() const noexcept override { return "BaseProfile.NullValueStoredExeption"; }
    };

    static std::string Key(std::string_view name) { return std::string(SerializationPrefix).append(name); }

    template <class T>
    static void StoreValue(const T& value, std::string_view name) {
        Write(value, name);
        (void)engine::PlayerPrefs::Save();  // a failure is logged by the store and retried at the next save
    }

    // The stored value converted to T. When reading or converting fails (absent, malformed,
    // impossible conversion), the default is stored in its place and returned; a malformed or
    // unconvertible text is logged as an error together with the text it replaced.
    template <class T>
    static T ResolveValue(std::string_view name, const T& defaultValue) {
        (void)engine::Serial<T>::Desc();  // registers T, so its name is known to the reader
        engine::SerialValue object;
        try {
            object = ReadObject(name);
            if (object.IsConvertible()) return engine::To<T>(object);
        } catch (const engine::SerialError& e) {
            ReportReplaced(name, e.what());
            StoreValue(defaultValue, name);
            return defaultValue;
        }
        if (object.IsNull()) {
            ReportReplacedIfNotNull(name);
            StoreValue(defaultValue, name);
            return defaultValue;
        }
        return engine::Serial<T>::Unbox(object);
    }

    // The stored value converted to T. A value that cannot be read is logged; then a string,
    // record, map or list reads as empty, and any other type raises NullValueStoredExeption.
    // A failed conversion or cast goes to the caller as engine::SerialCastError.
    template <class T>
    static T ResolveValueWitoutDefault(std::string_view name) {
        (void)engine::Serial<T>::Desc();
        engine::SerialValue object;
        try {
            object = ReadObject(name);
        } catch (const engine::JsonParseError&) {
            engine::Log::Info("BaseProfile: Error loading value with key = " + Key(name));
        }
        if (object.IsConvertible()) return engine::To<T>(object);
        if (object.IsNull()) {
            if constexpr (engine::Serial<T>::Nullable) return T{};
            else throw NullValueStoredExeption();
        }
        return engine::Serial<T>::Unbox(object);
    }

    template <class T>
    static T GetValue(std::string_view name) {
        (void)engine::Serial<T>::Desc();
        engine::SerialValue object;
        try {
            object = ReadObject(name);
        } catch (const engine::JsonParseError&) {
            throw NullValueStoredExeption();
        }
        if (object.IsNull()) throw NullValueStoredExeption();
        if (object.IsConvertible()) return engine::To<T>(object);
        return engine::Serial<T>::Unbox(object);
    }

    template <class T>
    static T To(const engine::SerialValue& convertible) {
        return engine::To<T>(convertible);
    }

    // The elements, then the count, in one save: a reader never finds the new count over old
    // elements, even when the process dies while saving. Elements beyond the count stay.
    template <class T>
    static void StoreArray(const std::vector<T>& values, std::string_view name) {
        if (values.size() > static_cast<size_t>(kMaxArrayLength)) return RefuseLongArray(name, values.size());
        for (size_t i = 0; i < values.size(); ++i) Write(values[i], ElementName(name, static_cast<int>(i)));
        Write(static_cast<int32_t>(values.size()), LengthName(name));
        (void)engine::PlayerPrefs::Save();  // a failure is logged by the store and retried at the next save
    }

    // None when the stored count is 0 or absent (an absent count is stored as 0); a negative count
    // reads as an empty array.
    template <class T>
    static std::optional<std::vector<T>> ResolveArray(std::string_view name) {
        int32_t count = StoredCount(name);
        if (count == 0) return std::nullopt;
        std::vector<T> values;
        if (count < 0) return values;
        for (int32_t i = 0; i < count; ++i) values.push_back(ResolveValueWitoutDefault<T>(ElementName(name, i)));
        return values;
    }

    // The new element and the longer count in one save.
    template <class T>
    static void StoreLastElementOfArray(const T& value, std::string_view name) {
        int32_t count = std::max<int32_t>(StoredCount(name), 0);
        // One more would write a count the next read refuses, losing the whole array.
        if (count >= kMaxArrayLength) return RefuseLongArray(name, static_cast<size_t>(count) + 1);
        Write(value, ElementName(name, count));
        Write(count + 1, LengthName(name));
        (void)engine::PlayerPrefs::Save();  // a failure is logged by the store and retried at the next save
    }

    template <class T>
    static void ClearArray(std::string_view name) {
        int32_t count = StoredCount(name);
        if (count == 0) return;
        count = std::max<int32_t>(count, 0);
        for (int32_t i = 0; i < count; ++i) ClearValue(ElementName(name, i));
        StoreValue<int32_t>(0, LengthName(name));
    }

    // Deletes the key; the deletion reaches the file with the next save.
    static void ClearValue(std::string_view name);
    static bool HasKey(std::string_view name);
    // Deletes every key of the preference store, prefixed or not.
    static void ClearProfile();
    // The reset of the saved game: deletes the stat, weapon-name and quest-status values and
    // "SkipTraining", then runs the owners' clear operations in the order of GameHooks::ResetStep.
    // Settings and every other key stay.
    static void ClearBaseProfileWithoutSystemSettings();
    // The value names the reset deletes itself, in order.
    static const std::vector<std::string>& ResetValueNames();

    static float SoundVolume();
    static void SetSoundVolume(float value);
    static float MusicVolume();
    static void SetMusicVolume(float value);
    static bool SkipTraining();
    static void SetSkipTraining(bool value);

private:
    template <class T>
    static void Write(const T& value, std::string_view name) {
        // The text goes into the store's own copy at once: one buffer serves every write.
        thread_local std::string text;
        ZelvanSerializier::JSONSerializeInto(text, value);
        engine::PlayerPrefs::SetString(Key(name), text);
        if (text.capacity() > kKeptTextBuffer) std::string().swap(text);  // a large record's text is not kept
    }
    static constexpr size_t kKeptTextBuffer = 4096;
    static std::string LengthName(std::string_view name) { return std::string(name) + ArrayLengthInteline; }
    // The stored element count, never a loop bound it cannot be: a count above kMaxArrayLength, or
    // one whose last element is not stored, is unreadable (logged, 0); a negative one is kept and
    // returned as -1 (an empty array).
    static constexpr int32_t kMaxArrayLength = 65535;
    static int32_t StoredCount(std::string_view name);
    // Logs that an array of `length` elements is not stored; what is stored stays.
    static void RefuseLongArray(std::string_view name, size_t length);
    static std::string ElementName(std::string_view name, int index) { return std::string(name) + std::to_string(index); }
    // Raises engine::JsonParseError when the key is absent or its text is not JSON.
    static engine::SerialValue ReadObject(std::string_view name);
    static void ReportReplaced(std::string_view name, const char* reason);
    // A text other than null that reads as nothing names a type this program does not know.
    static void ReportReplacedIfNotNull(std::string_view name);
};
