// Load, save and delete of the save record, in the data folder's save.bin.
//
// Every save goes through the crash-safe writer and first keeps the
// previous good file as save.bin.bak. A save.bin that cannot be decoded is
// moved aside to save.bin.damaged-<UTC time> (each one kept; one error line)
// and the backup is loaded and put back in its place. A save.bin that is
// there but cannot be read (no permission, not a regular file) is reported
// in one line and left alone: the backup is loaded, and for the rest of the
// run nothing saves over it or deletes it.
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
  // line is logged. Returns whether the record reached the disk. A damaged
  // file in place is moved aside first (one error line); a file that cannot
  // be read, or a damaged one that cannot be moved, is not saved over. A
  // record past MemorySystemData's limits is not saved.
  static bool SaveFile(const MemorySystemData& p_data);
  // Deletes save.bin and its backup, if present.
  static void DeleteFile();

  // The same for a save file at any path (its backup and damaged copies lie
  // beside it, named path + ".bak" and path + ".damaged-<UTC time>").
  static std::optional<MemorySystemData> LoadFileAt(const std::string& path);
  static bool SaveFileAt(const std::string& path, const MemorySystemData& p_data);
  static void DeleteFileAt(const std::string& path);

  // DataFolder's save.bin.
  static std::string Path();
};

}  // namespace game
