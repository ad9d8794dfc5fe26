/*
 * Passes no declared type, leaving the choice to the text itself.
 */
#include "framework/ZelvanSerializier.h"

engine::SerialValue ZelvanSerializier::JSONDeserialize(std::string_view text) { return engine::ObjectJson::Read(text); }
