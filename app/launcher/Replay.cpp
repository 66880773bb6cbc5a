/*
 * Ties an input recording to the state its session began in. BeginRecording stores the build, the
 * asset digest, the seed and the starting files, as hex text, in the header. To play one back,
 * LoadReplay parses the file and compares build and digest, then PrepareReplay writes the stored
 * files into a new folder and makes it the data folder, which has to happen before the session
 * reads its save or settings. ReplaySeed and ReplayStartFrame only read numbers from the header.
 */
#include "app/launcher/Replay.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

#include "app/launcher/BuildId.hpp"
#include "engine/core/Hash.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"
#include "game/data/AssetFolder.hpp"
#include "game/data/LevelSettingsLoader.hpp"

namespace game {

namespace {

namespace fs = std::filesystem;

// The files a session starts from, by their names in the data folder.
constexpr const char* kStartFiles[] = {"save.bin", "settings.json"};

// Two lower-case digits per byte: 0x0a 0xff becomes "0aff". The loop variable is unsigned because
// a negative char would be printed with a minus sign.
std::string Hex(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) out += fmt::format("{:02x}", c);
  return out;
}

// Reverses Hex. Empty text gives empty bytes and true; after a bad digit `bytes` keeps the pairs
// converted so far, so use it only on true.
bool Unhex(const std::string& hex, std::string& bytes) {
  if (hex.size() % 2) return false;
  bytes.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    const char* b = hex.data() + i;
    // from_chars stops at the first character that is no digit and still reports success, so "4g"
    // would pass as 4; hence both characters are tested first.
    if (!std::isxdigit(static_cast<unsigned char>(b[0])) ||
        !std::isxdigit(static_cast<unsigned char>(b[1])) ||
        std::from_chars(b, b + 2, value, 16).ec != std::errc())
      return false;
    bytes += char(value);
  }
  return true;
}

bool WriteBytes(const std::string& path, const std::string& bytes, std::string& why) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  return engine::WriteFileAtomic(path, std::span(p, bytes.size()), why);
}

}  // namespace

std::string AssetDigest() {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(AssetFolder(), ec), end; !ec && it != end;
       it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path());
  // Directory iteration has no fixed order and the hash depends on order, so the paths are sorted
  // first.
  std::sort(files.begin(), files.end());
  std::uint64_t h = engine::kFnv1aStart;
  for (const fs::path& f : files) {
    // The path goes in relative to the asset folder and with forward slashes: renaming a file
    // changes the digest, moving the whole folder does not.
    h = engine::Fnv1a(h, fs::relative(f, AssetFolder()).generic_string());
    h = engine::Fnv1a(h, engine::ReadFileText(f.string()).value_or(""));
  }
  return fmt::format("{:016x}", h);
}

void BeginRecording(engine::Recording& r, std::uint64_t seed, const std::string& levelAsset) {
  r = engine::Recording{};
  r.header["build"] = BuildId();
  r.header["data"] = AssetDigest();
  r.header["seed"] = std::to_string(seed);
  for (const char* name : kStartFiles) {
    const auto bytes = engine::ReadFileText(engine::DataFolder::File(name));
    // "none" marks a file that could not be read, while an empty file is stored as "". The two
    // can't be confused with contents, as Hex never writes an "n".
    r.header[name] = bytes ? Hex(*bytes) : "none";
  }
  if (!levelAsset.empty()) {
    // Only the file name is kept; PrepareReplay recreates the asset under it in the temporary
    // folder.
    r.header["level-asset"] = fs::path(levelAsset).filename().string();
    r.header["level-asset-text"] = Hex(engine::ReadFileText(levelAsset).value_or(""));
  }
}

bool WriteRecording(const std::string& path, const engine::Recording& recording) {
  std::string why;
  if (WriteBytes(path, recording.Text(), why)) return true;
  engine::Log::Error("cannot write the replay {}: {}", path, why);
  return false;
}

bool LoadReplay(const std::string& path, engine::Recording& recording, std::string& error) {
  const auto text = engine::ReadFileText(path);
  if (!text) {
    error = fmt::format("cannot read the replay {}", path);
    return false;
  }
  std::string why;
  if (!engine::Recording::Parse(*text, recording, why)) {
    error = fmt::format("{} is not a replay: {}", path, why);
    return false;
  }
  // A header without a build reads as "?" and goes through the same comparison and message; the
  // data digest below is treated alike.
  const std::string build = recording.header.count("build") ? recording.header.at("build") : "?";
  if (build != BuildId()) {
    error = fmt::format("{} was recorded by another build ({}; this is {})", path, build, BuildId());
    return false;
  }
  const std::string data = recording.header.count("data") ? recording.header.at("data") : "?";
  if (data != AssetDigest()) {
    error = fmt::format("{} was recorded with other designer data ({}; these are {})", path, data,
                        AssetDigest());
    return false;
  }
  return true;
}

bool PrepareReplay(const engine::Recording& r, std::shared_ptr<const LevelSettings>& only,
                   std::string& error) {
  std::string folder = (fs::temp_directory_path() / "hexcape-replay-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `folder` holds the real name from here on.
  if (!mkdtemp(folder.data())) {
    error = "cannot make a temporary data folder for the replay";
    return false;
  }
  // Set before the files are written, so that DataFolder::File below gives paths in the new
  // folder. It stays set if a later step fails.
  engine::DataFolder::SetOverride(folder);
  std::string why;
  for (const char* name : kStartFiles) {
    const auto it = r.header.find(name);
    // No file is written here, so the replay starts without it, as the recorded session did.
    if (it == r.header.end() || it->second == "none") continue;
    std::string bytes;
    if (!Unhex(it->second, bytes) || !WriteBytes(engine::DataFolder::File(name), bytes, why)) {
      error = fmt::format("the replay's {} cannot be restored {}", name, why);
      return false;
    }
  }
  const auto asset = r.header.find("level-asset");
  if (asset != r.header.end()) {
    std::string text;
    const std::string path = (fs::path(folder) / fs::path(asset->second).filename()).string();
    if (!Unhex(r.header.count("level-asset-text") ? r.header.at("level-asset-text") : "", text) ||
        !WriteBytes(path, text, why)) {
      error = fmt::format("the replay's level asset cannot be restored {}", why);
      return false;
    }
    // Loaded from the restored copy, so the original asset need not exist any more. Without a
    // level asset `only` is left as the caller passed it.
    only = std::make_shared<const LevelSettings>(LoadLevelSettings(path));
  }
  return true;
}

namespace {
// A missing entry, or one that does not start with a digit, gives 0; "12x" gives 12, as parsing
// stops at the first other character.
std::uint64_t Whole(const engine::Recording& r, const char* name) {
  const auto it = r.header.find(name);
  std::uint64_t v = 0;
  if (it != r.header.end()) std::from_chars(it->second.data(), it->second.data() + it->second.size(), v);
  return v;
}
}  // namespace

std::uint64_t ReplaySeed(const engine::Recording& r) {
  return Whole(r, "seed");
}

std::size_t ReplayStartFrame(const engine::Recording& r) {
  return std::size_t(Whole(r, "start-frame"));
}

}  // namespace game
