// Load, save and delete of the save record, in the data folder's save.bin.
//
// Every save goes through the crash-safe writer and first keeps the
// previous good file as save.bin.bak. A save.bin that cannot be decoded is
// moved aside to save.bin.damaged (one error line) and the backup is loaded
// and put back in its place.
#pragma once

#include <optional>
#include <string>

#include "game/session/MemorySystemData.hpp"

namespace game {

class MemorySystem {
 public:
  // The record of save.bin (or of its backup when save.bin is damaged);
  // none when there is no file, its root is of another class, or neither
  // the file nor the backup decodes.
  static std::optional<MemorySystemData> LoadFile();
  // Writes the record; on failure the previous file stays and one error
  // line is logged. Returns whether the record reached the disk.
  static bool SaveFile(const MemorySystemData& p_data);
  // Deletes save.bin and its backup, if present.
  static void DeleteFile();

  // The same for a save file at any path (its backup and damaged copy lie
  // beside it, named path + ".bak" and path + ".damaged").
  static std::optional<MemorySystemData> LoadFileAt(const std::string& path);
  static bool SaveFileAt(const std::string& path, const MemorySystemData& p_data);
  static void DeleteFileAt(const std::string& path);

  // DataFolder's save.bin.
  static std::string Path();
};

}  // namespace game
