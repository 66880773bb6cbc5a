// The save record in the .NET Remoting Binary Format, exactly as .NET's
// BinaryFormatter writes a `MemorySystemData` of the game's library.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Nrbf.hpp"
#include "game/session/MemorySystemData.hpp"

namespace game {

// The library the class record names (readers ignore it).
inline constexpr std::string_view kSaveLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kSaveClass = "MemorySystemData";

struct SaveDecode {
  enum class Status { Record, OtherClass, Damaged };
  Status status = Status::Damaged;
  std::optional<MemorySystemData> record;  // with Record
  std::string error;                       // with Damaged: why; with OtherClass: what the root is
};

engine::nrbf::Graph SaveGraph(const MemorySystemData& data);
std::vector<std::uint8_t> EncodeSave(const MemorySystemData& data);
void EncodeSaveInto(const MemorySystemData& data, std::vector<std::uint8_t>& out);

// Decodes a stream and maps its root onto the record by member name and
// type (files in the writer's own layout take a direct path with the same
// result): members of other names are skipped, missing ones keep the values of
// MemorySystemData(), a member of the wrong type or an array past the
// record's limits (MemorySystemData::kMaxTabs, kMaxSlots) makes the stream
// damaged.
SaveDecode DecodeSave(std::span<const std::uint8_t> bytes);
// The same for an already decoded graph.
SaveDecode SaveFromGraph(const engine::nrbf::Graph& graph);

}  // namespace game
