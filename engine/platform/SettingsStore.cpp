/*
 * Keeps an in-memory map of texts in step with one JSON file. Opening a store loads the file once;
 * after that the getters answer from the map alone, while a change edits the map first and then
 * has Save write the whole map out again. Load may decide that the file must be left alone, and it
 * records the reason in keptBecause_, which turns every later Save into a logged refusal. A failed
 * Save sets unsaved_, so that a later Set tries the disk again even when its value is unchanged.
 */
#include "engine/platform/SettingsStore.hpp"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"

namespace engine {

namespace {

// Set needs this check because nlohmann's dump throws on text that is not UTF-8, and Save does not
// catch that. The lead byte gives the number of continuation bytes, and each of those adds six
// bits: C3 A9 starts with cp = 3 and ends as (3 << 6) | 0x29 = 0xE9.
bool IsUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    unsigned cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
      if (i + k >= s.size()) return false;
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr unsigned kMin[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values past the Unicode range. C0 80, for instance,
    // decodes to 0, which is below the minimum of 0x80 for two bytes.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::string DamagedName(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  const std::filesystem::path p(path);
  std::string base = (p.parent_path() / p.stem()).string() + ".damaged-" + stamp;
  std::string name = base + p.extension().string();
  std::error_code ec;
  // A rename can replace an existing file, so a name already taken gets "-2", then "-3", before
  // the extension. If the existence check itself fails, it yields false and the loop ends.
  for (int n = 2; std::filesystem::exists(name, ec); ++n) {
    name = base + "-" + std::to_string(n) + p.extension().string();
  }
  return name;
}

}  // namespace

SettingsStore& SettingsStore::Shared() {
  static std::unique_ptr<SettingsStore> shared;
  const std::string path = DataFolder::File(kFileName);
  // A changed path destroys the previous store, so a reference from an earlier call must not be
  // kept across a move of the data folder.
  if (!shared || shared->path() != path) shared = std::make_unique<SettingsStore>(path);
  return *shared;
}

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {
  Load();
}

void SettingsStore::Load() {
  const std::filesystem::path p(path_);
  RemoveStaleTempFiles(p.has_parent_path() ? p.parent_path().string() : ".", p.filename().string());
  const FileRead file = ReadFile(path_);
  if (file.missing()) return;  // no store yet
  // Returning before any parsing leaves the map empty and the reason set, so no later change can
  // write over contents that were never seen.
  if (file.unreadable()) {
    keptBecause_ = "cannot be read";
    Log::Error(
        "Settings store {} cannot be read ({}); running on defaults and leaving the file "
        "untouched",
        path_, file.reason);
    return;
  }
  std::string problem;
  try {
    const nlohmann::json doc = nlohmann::json::parse(file.bytes);
    if (!doc.is_object()) {
      problem = "expected a JSON object of texts";
    } else {
      for (const auto& [key, value] : doc.items()) {
        if (!value.is_string()) {
          problem = "the value of \"" + key + "\" is not a text";
          break;
        }
        values_.emplace(key, value.get<std::string>());
      }
    }
  } catch (const nlohmann::json::exception& e) {
    // An empty file ends up here too, since it is not valid JSON.
    problem = e.what();
  }
  if (problem.empty()) return;

  // Entries read before the bad one are dropped as well, so the store holds either the whole file
  // or nothing.
  values_.clear();
  const std::string aside = DamagedName(path_);
  std::error_code ec;
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    keptBecause_ = "is damaged and was not moved aside";
    Log::Error(
        "Settings store {} is damaged ({}) and could not be moved aside ({}); starting empty and "
        "leaving the file untouched",
        path_, problem, ec.message());
  } else {
    Log::Error("Settings store {} is damaged ({}); kept as {}, starting empty", path_, problem,
               aside);
  }
}

bool SettingsStore::Save() {
  if (!writable()) {
    unsaved_ = true;
    Log::Error("Settings store {} {}; the change is kept for this run only", path_, keptBecause_);
    return false;
  }
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values_) doc[key] = value;
  unsaved_ = !WriteFileAtomic(path_, doc.dump(1, '\t') + "\n");
  return !unsaved_;
}

std::optional<std::string> SettingsStore::Get(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
  const auto it = values_.find(key);
  return it == values_.end() ? std::string(fallback) : it->second;
}

// from_chars skips no spaces and takes no plus sign, and the end check refuses leftovers: "42"
// gives 42, while "+7", " 7", "7.5" and a number too large for int give none.
std::optional<int> SettingsStore::GetInt(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  const std::string& text = it->second;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool SettingsStore::Has(std::string_view key) const {
  return values_.find(key) != values_.end();
}

bool SettingsStore::Set(std::string_view key, std::string_view value) {
  if (!IsUtf8(key) || !IsUtf8(value)) {
    Log::Error("Settings store: the key or value for \"{}\" is not valid UTF-8 text; not stored",
               IsUtf8(key) ? key : std::string_view("?"));
    return false;
  }
  const auto it = values_.find(key);
  if (it != values_.end()) {
    // An equal value skips the write only if the last one succeeded; otherwise the file may still
    // lack it.
    if (it->second == value && !unsaved_) return true;
    it->second = std::string(value);
  } else {
    values_.emplace(std::string(key), std::string(value));
  }
  return Save();
}

bool SettingsStore::Delete(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return false;
  // The key stays gone for this run even if the write then fails and false is returned.
  values_.erase(it);
  return Save();
}

void SettingsStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  Save();
}

}  // namespace engine
