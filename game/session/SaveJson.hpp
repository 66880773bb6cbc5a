// The save record as one JSON object: the record's field names, arrays as
// JSON arrays and an absent array as null; a float as its shortest text, or
// "Infinity", "-Infinity", "NaN" (.NET's float.NaN) or "NaN(0xBITS)" when it
// is not finite. Reading back what was written gives the record bit for bit.
// Used by the save tool.
#pragma once

#include <string>

#include "game/session/MemorySystemData.hpp"

namespace game {

// One line, without a newline.
std::string SaveToJson(const MemorySystemData& data);

// Reads an object with every field of the record and no other, within the
// record's limits (and JSON nested at most engine::kMaxJsonDepth deep); on
// failure returns false and sets `error` to one line naming the field and
// what was expected.
bool SaveFromJson(const std::string& text, MemorySystemData& data, std::string& error);

}  // namespace game
