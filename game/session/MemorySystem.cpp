#include "game/session/MemorySystem.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"
#include "game/session/SaveCodec.hpp"

namespace game {

namespace {

std::string NameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// Save files that were there but could not be read in this run: they are
// left as they are (never saved over or deleted), since what they hold is
// unknown.
std::set<std::string>& Unreadable() {
  static std::set<std::string> paths;
  return paths;
}

struct Read {
  enum class Status { Missing, Unreadable, Read };
  Status status = Status::Missing;
  std::vector<std::uint8_t> bytes;  // with Read
  std::string why;                  // with Unreadable
};

Read ReadBytes(const std::string& path) {
  Read r;
  if (auto bytes = engine::ReadFileBytes(path)) {
    r.status = Read::Status::Read;
    r.bytes = std::move(*bytes);
  } else if (errno != ENOENT && errno != ENOTDIR) {
    r.status = Read::Status::Unreadable;
    r.why = std::strerror(errno);
  }
  return r;
}

// The damaged copy's name: path.damaged-<UTC time>, with a number after it
// when that is taken, so that every damaged file is kept.
std::string DamagedName(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
  const std::string base = path + ".damaged-" + stamp;
  std::string name = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name, ec)); ++n)
    name = base + "-" + std::to_string(n);
  return name;
}

// Moves a damaged file aside; returns the part of the error line that says
// where it went, or why it stayed.
std::string MoveAside(const std::string& path, bool& moved) {
  const std::string damaged = DamagedName(path);
  moved = std::rename(path.c_str(), damaged.c_str()) == 0;
  if (moved) return fmt::format("moved it to {}", NameOf(damaged));
  return fmt::format("could not move it to {} ({})", NameOf(damaged), std::strerror(errno));
}

}  // namespace

std::string MemorySystem::Path() {
  return engine::DataFolder::File("save.bin");
}

std::optional<MemorySystemData> MemorySystem::LoadFile() {
  return LoadFileAt(Path());
}
bool MemorySystem::SaveFile(const MemorySystemData& p_data) {
  return SaveFileAt(Path(), p_data);
}
void MemorySystem::DeleteFile() {
  DeleteFileAt(Path());
}

std::optional<MemorySystemData> MemorySystem::LoadFileAt(const std::string& path) {
  // Writes killed midway leave their temporary files behind.
  const std::filesystem::path p(path);
  const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
  engine::RemoveStaleTempFiles(folder, p.filename().string());
  engine::RemoveStaleTempFiles(folder, p.filename().string() + ".bak");
  Read main = ReadBytes(path);
  if (main.status == Read::Status::Missing) return std::nullopt;
  std::string line;
  bool movedAside = false;
  if (main.status == Read::Status::Unreadable) {
    Unreadable().insert(path);
    line = fmt::format("{} cannot be read ({}); left it as it is and will not save over it",
                       NameOf(path), main.why);
  } else {
    SaveDecode decoded = DecodeSave(main.bytes);
    switch (decoded.status) {
      case SaveDecode::Status::Record:
        return std::move(decoded.record);
      case SaveDecode::Status::OtherClass:
        engine::Log::Info("{} holds {}, not a save record: starting a fresh record", NameOf(path),
                          decoded.error);
        return std::nullopt;
      case SaveDecode::Status::Damaged:
        break;
    }
    // Keep the damaged file for inspection, out of the way of the next save.
    line = fmt::format("{} cannot be decoded ({}); {}", NameOf(path), decoded.error,
                       MoveAside(path, movedAside));
  }

  const std::string backup = path + ".bak";
  const Read old = ReadBytes(backup);
  SaveDecode fromBackup;
  if (old.status == Read::Status::Read) fromBackup = DecodeSave(old.bytes);
  if (fromBackup.status == SaveDecode::Status::Record) {
    // Put the backup in place, so that a crash before the next save still
    // finds the player's progress.
    if (movedAside) engine::WriteFileAtomic(path, std::span<const std::uint8_t>(old.bytes));
    engine::Log::Error("{}; loaded {}", line, NameOf(backup));
    return std::move(fromBackup.record);
  }
  if (old.status == Read::Status::Missing) {
    line += fmt::format("; no {}", NameOf(backup));
  } else {
    const std::string why = old.status == Read::Status::Unreadable ? "cannot be read: " + old.why
                            : fromBackup.status == SaveDecode::Status::OtherClass
                                ? std::string("not a save record")
                                : fromBackup.error;
    line += fmt::format("; {} cannot be used either ({})", NameOf(backup), why);
  }
  engine::Log::Error("{}: starting a fresh record", line);
  return std::nullopt;
}

bool MemorySystem::SaveFileAt(const std::string& path, const MemorySystemData& p_data) {
  if (!p_data.WithinLimits()) {
    engine::Log::Error(
        "The save record has more than {} tabs or selections, or a tab of more than {} slots, "
        "which no file may hold: not saved",
        MemorySystemData::kMaxTabs, MemorySystemData::kMaxSlots);
    return false;
  }
  if (Unreadable().count(path)) {
    engine::Log::Error("{} could not be read in this run; not saving over it", NameOf(path));
    return false;
  }
  const Read old = ReadBytes(path);
  if (old.status == Read::Status::Unreadable) {
    Unreadable().insert(path);
    engine::Log::Error("{} cannot be read ({}); not saving over it", NameOf(path), old.why);
    return false;
  }
  const std::vector<std::uint8_t> bytes = EncodeSave(p_data);
  // Keep the previous file as the backup when it is a good record, and a
  // damaged one aside rather than overwrite it.
  if (old.status == Read::Status::Read) {
    if (old.bytes == bytes) return true;
    const SaveDecode previous = DecodeSave(old.bytes);
    if (previous.status == SaveDecode::Status::Record) {
      engine::WriteFileAtomic(path + ".bak", std::span<const std::uint8_t>(old.bytes));
    } else if (previous.status == SaveDecode::Status::Damaged) {
      bool moved = false;
      const std::string where = MoveAside(path, moved);
      if (!moved) {
        engine::Log::Error("{} cannot be decoded ({}) and {}; not saving over it", NameOf(path),
                           previous.error, where);
        return false;
      }
      engine::Log::Error("{} cannot be decoded ({}); {} before saving", NameOf(path),
                         previous.error, where);
    }
  }
  return engine::WriteFileAtomic(path, std::span<const std::uint8_t>(bytes));
}

void MemorySystem::DeleteFileAt(const std::string& path) {
  for (const std::string& p : {path, path + ".bak"}) {
    if (Unreadable().count(p)) {
      engine::Log::Error("{} could not be read in this run; not deleting it", NameOf(p));
      continue;
    }
    std::error_code ec;
    std::filesystem::remove(p, ec);
    if (ec) engine::Log::Error("Cannot delete {}: {}", p, ec.message());
  }
}

}  // namespace game
