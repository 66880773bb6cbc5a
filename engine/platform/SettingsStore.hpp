// SettingsStore: persistent key-value texts in the data folder
// ("settings.json", a JSON object of strings). The file is read when the
// store opens and rewritten crash-safely after every change, so a change
// survives a crash right after it.
//
// A damaged file (not a JSON object of texts) is never overwritten: it is
// renamed aside to "settings.damaged-<time>.json" with one error line, and
// the store goes on empty. If it cannot be moved aside, or the file is there
// but cannot be read (no permission, not a regular file), the store stays
// read-only for the run (every change is kept in memory and refused on disk
// with an error line) rather than lose it.
//
// Opening the store also removes temporary files that killed writes left.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class SettingsStore {
 public:
  static constexpr const char* kFileName = "settings.json";

  // The store of the current data folder, opened on first use (and again
  // when the data folder moves, as between tests).
  static SettingsStore& Shared();

  // Opens the store kept in `path`.
  explicit SettingsStore(std::string path);

  std::optional<std::string> Get(std::string_view key) const;
  // The text under `key`, or `fallback` when there is none.
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  // The whole number under `key`, if its text is exactly one in int range
  // ("42", "-7"); none when the key is missing or holds anything else.
  std::optional<int> GetInt(std::string_view key) const;
  bool Has(std::string_view key) const;
  // Stores `value` under `key` and writes the file. Returns false, with an
  // error line, when the file could not be written (the value is still kept
  // for this run) or when key or value is not valid UTF-8 (nothing changes).
  bool Set(std::string_view key, std::string_view value);
  // Removes `key`; true when it was there and the file was written.
  bool Delete(std::string_view key);
  void DeleteAll();

  const std::string& path() const { return path_; }
  std::size_t size() const { return values_.size(); }
  // False while the file on disk is left alone: damaged and not moved
  // aside, or unreadable.
  bool writable() const { return keptBecause_.empty(); }

 private:
  void Load();
  bool Save();

  std::string path_;
  std::map<std::string, std::string, std::less<>> values_;
  std::string keptBecause_;  // why the file is left alone, for error lines
  bool unsaved_ = false;     // the last write failed
};

}  // namespace engine
