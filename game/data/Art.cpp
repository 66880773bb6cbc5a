/*
 * Reads the art file into colours, skins and character looks, then hands out colours and shared
 * materials by name. Reading runs in a fixed order, because looks refer to colours and character
 * names are checked against the skins. The parsed data stays as read, while materials are built on
 * first request and kept for later ones.
 */
#include "game/data/Art.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <iterator>

#include "engine/core/DataReader.hpp"
#include "engine/core/Log.hpp"
#include "game/data/AssetFolder.hpp"

namespace game {

namespace {

using engine::DataFile;
using engine::DataReader;

// "#RRGGBB" or "#RRGGBBAA", or an array of 3 or 4 numbers in 0..1.
constexpr unsigned kAnyColour = engine::kColourHex | engine::kColourHexAlpha | engine::kColourList;

}  // namespace

std::string Art::DefaultPath() {
  return DataPath("art.json");
}

// Turns the DataError that Read throws into a nullopt and a message; other exceptions pass
// through. `error` may be null when the caller does not need the text.
std::optional<Art> Art::Load(const std::string& path, std::string* error) {
  try {
    return Read(path);
  } catch (const engine::DataError& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

Art Art::Read(const std::string& path) {
  const DataFile file = DataFile::Open(path);
  const DataReader doc = file.Root();
  Art art;
  const DataReader env = doc["environment"].Object();
  engine::Environment& e = art.environment;
  const DataReader dir = env["lightDirection"];
  const char* downward = "three numbers pointing downward (y < 0)";
  e.lightDirection = dir.Vector3(downward);
  dir.Check(e.lightDirection.y < 0, downward);
  for (auto [name, out] :
       {std::pair{"lightColor", &e.lightColor}, std::pair{"skyAmbient", &e.skyAmbient},
        std::pair{"groundAmbient", &e.groundAmbient}, std::pair{"fogColor", &e.fogColor}}) {
    *out = engine::Vec3(env[name].Colour(kAnyColour, "a colour \"#RRGGBB\""));
  }
  e.fogStart = env["fogStart"].Number(0, 1e4f, "a distance of 0 or more");
  // The lower limit follows from the start just read: a fogStart of 10 needs a fogEnd of at least
  // 10.01, so the fog's range never has zero length.
  e.fogEnd = env["fogEnd"].Number(e.fogStart + 0.01f, 1e5f, "a distance beyond fogStart");
  e.shadowStrength = env["shadowStrength"].Number(0, 1, "a number in 0..1");

  // Must come before the skins and characters, since ReadLook accepts only names already in
  // colors_.
  for (const auto& [name, value] : doc["colors"].Entries("an object of named colours"))
    art.colors_[name] = value.Colour(kAnyColour, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
  if (doc.Has("skins")) {
    // Drops the built-in default look, which remains when the file has no skins. As the list read
    // here needs at least one entry, skins_ is never left empty, and Skin relies on that.
    art.skins_.clear();
    for (const DataReader& item : doc["skins"].Items(1, "a non-empty list of looks")) {
      CharacterLook look = art.ReadLook(item);
      const DataReader name = item["name"];
      look.name = name.Text("a skin's display name");
      // The new look is not in skins_ yet, so a match can only be an earlier skin with the same
      // name.
      name.Check(look.name != "Player" && art.FindSkin(look.name) < 0,
                 "a display name no other skin has (and not \"Player\")");
      art.skins_.push_back(std::move(look));
    }
  }
  if (doc.Has("characters")) {
    for (const auto& [name, item] : doc["characters"].Entries("an object of named looks")) {
      item.Check(art.FindSkin(name) < 0, "a character name that is not a skin's name");
      CharacterLook look = art.ReadLook(item);
      look.name.clear();
      // The cast takes the result of Choice as the enumerator's value, so these names must stay in
      // the order of CharacterKind.
      look.kind =
          static_cast<CharacterKind>(item["kind"].Choice({"Player", "Guard", "Hostage", "Boss"}));
      art.characters_.emplace(name, std::move(look));
    }
  }
  return art;
}

CharacterLook Art::ReadLook(const engine::DataReader& item) const {
  item.Object();
  CharacterLook look;
  for (auto [key, out] : {std::pair{"body", &look.body}, std::pair{"accent", &look.accent},
                          std::pair{"pants", &look.pants}, std::pair{"skin", &look.skin},
                          std::pair{"hatColor", &look.hatColor}}) {
    const DataReader colour = item[key];
    // An absent colour keeps the default from CharacterLook, which is not checked against colors_
    // here.
    if (colour.missing()) continue;
    *out = colour.Text("the name of a colour in 'colors'", true);
    colour.Check(colors_.count(*out) > 0, "the name of a colour in 'colors'");
  }
  if (item.Has("hat")) {
    const DataReader hat = item["hat"];
    static const std::string expected =
        fmt::format("one of \"{}\"", fmt::join(std::begin(kHats), std::end(kHats), "\", \""));
    look.hat = hat.Text(expected, true);
    hat.Check(std::find(std::begin(kHats), std::end(kHats), look.hat) != std::end(kHats), expected);
  }
  if (item.Has("backpack")) look.backpack = item["backpack"].Bool();
  if (item.Has("scale")) look.scale = item["scale"].Number(0.5f, 2, "a size from 0.5 to 2");
  return look;
}

// A negative index is allowed, so the -1 of a failed FindSkin leads to the first skin.
const CharacterLook& Art::Skin(int index) const {
  return index >= 0 && index < int(skins_.size()) ? skins_[std::size_t(index)] : skins_.front();
}

int Art::FindSkin(std::string_view name) const {
  for (std::size_t i = 0; i < skins_.size(); ++i)
    if (skins_[i].name == name) return int(i);
  return -1;
}

const Art& Art::Get() {
  // Initialised once, even with several threads calling. If Read throws, the static stays
  // uninitialised and the next call reads the file again.
  static const Art art = Read(DefaultPath());
  return art;
}

engine::Vec4 Art::Color(std::string_view name) const {
  auto it = colors_.find(name);
  if (it != colors_.end()) return it->second;
  engine::Log::Error("{}: no colour named '{}'", DefaultPath(), name);
  return engine::Vec4(0.6f, 0.6f, 0.6f, 1);
}

// Materials are cached under the name, or "name:variant" when there is a variant, so repeated
// requests share one object. An unknown variant gives the plain colour, cached under its own key.
// The cache is mutable because filling it happens inside a const method.
engine::MaterialRef Art::Material(std::string_view name, std::string_view variant) const {
  const std::string key = variant.empty() ? std::string(name) : fmt::format("{}:{}", name, variant);
  auto it = materials_.find(key);
  if (it != materials_.end()) return it->second;
  engine::Material m;
  m.name = key;
  m.color = Color(name);
  if (variant == "glass") {
    m.transparent = true;
    // Caps the opacity without raising it: an alpha of 1 becomes 0.55, while 0.3 stays 0.3.
    m.color.w = std::min(m.color.w, 0.55f);
  } else if (variant == "glow") {
    m.emission = engine::Vec3(m.color) * 0.6f;
  } else if (variant == "unlit") {
    m.unlit = true;
  }
  auto ref = std::make_shared<const engine::Material>(m);
  materials_.emplace(key, ref);
  return ref;
}

}  // namespace game
