#pragma once
#include <stdexcept>

namespace engine {

// Base of the object-graph serializer's errors.
class SerialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text is not JSON: empty, malformed, or nested deeper than the reader allows.
class JsonParseError : public SerialError {
public:
    using SerialError::SerialError;
};

// A value cannot be converted or cast to the type asked for.
class SerialCastError : public SerialError {
public:
    using SerialError::SerialError;
};

}  // namespace engine
