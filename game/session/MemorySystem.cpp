#include "game/session/MemorySystem.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

struct Read {
  bool found = false;
  SaveDecode decoded;
};

Read ReadSave(const std::string& path) {
  Read r;
  if (!Exists(path)) return r;
  r.found = true;
  const auto bytes = engine::ReadFileBytes(path);
  if (!bytes) {
    r.decoded.error = fmt::format("cannot be read ({})", std::strerror(errno));
    return r;
  }
  r.decoded = DecodeSave(*bytes);
  return r;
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
  Read main = ReadSave(path);
  if (!main.found) return std::nullopt;
  switch (main.decoded.status) {
    case SaveDecode::Status::Record:
      return std::move(main.decoded.record);
    case SaveDecode::Status::OtherClass:
      engine::Log::Info("{} holds {}, not a save record: starting a fresh record", NameOf(path),
                        main.decoded.error);
      return std::nullopt;
    case SaveDecode::Status::Damaged:
      break;
  }

  // Keep the damaged file for inspection, out of the way of the next save.
  const std::string damaged = path + ".damaged";
  std::string line = fmt::format("{} cannot be decoded ({}); ", NameOf(path), main.decoded.error);
  const bool movedAside = std::rename(path.c_str(), damaged.c_str()) == 0;
  if (movedAside) {
    line += fmt::format("moved it to {}", NameOf(damaged));
  } else {
    line += fmt::format("could not move it to {} ({})", NameOf(damaged), std::strerror(errno));
  }

  const std::string backup = path + ".bak";
  Read old = ReadSave(backup);
  if (old.found && old.decoded.status == SaveDecode::Status::Record) {
    // Put the backup in place, so that a crash before the next save still
    // finds the player's progress.
    const auto bytes = engine::ReadFileBytes(backup);
    if (bytes && movedAside) engine::WriteFileAtomic(path, std::span<const std::uint8_t>(*bytes));
    engine::Log::Error("{}; loaded {}", line, NameOf(backup));
    return std::move(old.decoded.record);
  }
  if (!old.found) {
    line += fmt::format("; no {}", NameOf(backup));
  } else {
    line += fmt::format("; {} cannot be used either ({})", NameOf(backup),
                        old.decoded.status == SaveDecode::Status::OtherClass ? "not a save record"
                                                                             : old.decoded.error);
  }
  engine::Log::Error("{}: starting a fresh record", line);
  return std::nullopt;
}

bool MemorySystem::SaveFileAt(const std::string& path, const MemorySystemData& p_data) {
  const std::vector<std::uint8_t> bytes = EncodeSave(p_data);
  // Keep the previous file as the backup when it is a good record, and a
  // damaged one aside rather than overwrite it.
  if (const auto old = engine::ReadFileBytes(path)) {
    if (*old == bytes) return true;
    const SaveDecode previous = DecodeSave(*old);
    if (previous.status == SaveDecode::Status::Record) {
      engine::WriteFileAtomic(path + ".bak", std::span<const std::uint8_t>(*old));
    } else if (previous.status == SaveDecode::Status::Damaged &&
               std::rename(path.c_str(), (path + ".damaged").c_str()) == 0) {
      engine::Log::Error("{} cannot be decoded ({}); moved it to {}.damaged before saving",
                         NameOf(path), previous.error, NameOf(path));
    }
  }
  return engine::WriteFileAtomic(path, std::span<const std::uint8_t>(bytes));
}

void MemorySystem::DeleteFileAt(const std::string& path) {
  for (const std::string& p : {path, path + ".bak"}) {
    std::error_code ec;
    std::filesystem::remove(p, ec);
    if (ec) engine::Log::Error("Cannot delete {}: {}", p, ec.message());
  }
}

}  // namespace game
