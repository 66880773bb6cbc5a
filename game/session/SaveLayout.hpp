// The record laid out exactly as the game's writer (and BinaryFormatter)
// lays it out, read and written without building a graph. DecodeSave and
// EncodeSave use these; the graph codec stays the reference they must match.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/session/MemorySystemData.hpp"

namespace game::layout {

// Appends the same bytes as nrbf::Encode(SaveGraph(data)).
void Encode(const MemorySystemData& data, std::vector<std::uint8_t>& out);

// The record, when `bytes` is a valid stream in the writer's layout (the
// game's library and class record, then the arrays as records of their
// own, with any ids, in any order) within the record's limits; none for
// anything else, which the graph decoder then reads or rejects with a reason.
std::optional<MemorySystemData> Decode(std::span<const std::uint8_t> bytes);

}  // namespace game::layout
