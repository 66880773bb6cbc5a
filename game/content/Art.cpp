/*
 * Loads the scene lighting, the named colours and the character looks from a JSON file, and hands
 * the colours out as shared materials. Load gives either a fully checked Art or nothing, with the
 * first bad field described in the error text. Get keeps one Art for the whole program and falls
 * back to a default one when loading fails. Material builds on Color and caches what it makes, so
 * two requests for the same name and variant get the same object.
 */
#include "game/content/Art.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "engine/core/Log.hpp"

namespace game {

namespace {

using nlohmann::json;

// "#RRGGBB" or "#RRGGBBAA", or an array of 3 or 4 numbers in 0..1.
bool ParseColor(const json& v, engine::Vec4& out) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // The digits are checked before the conversion because std::stoul throws on text without a
    // leading number and would read "1g" as 1.
    for (std::size_t i = 1; i < s.size(); ++i) {
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    // Each pair of digits becomes a share of 255: "#FF8000" gives 1, 128/255 = 0.502 and 0, with
    // alpha 1 because the fourth pair is absent.
    auto byte = [&](std::size_t at) { return float(std::stoul(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    out = engine::Vec4(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
    return true;
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      // A bad element can leave the output partly written. The callers parse into a local colour
      // and drop it on failure.
      if (!v[i].is_number() || v[i].get<float>() < 0 || v[i].get<float>() > 1) return false;
      out[int(i)] = v[i].get<float>();
    }
    if (v.size() == 3) out.w = 1;
    return true;
  }
  return false;
}

}  // namespace

std::string Art::DefaultPath() { return std::string(HEXCAPE_DATA_SOURCE_DIR) + "/art.json"; }

std::optional<Art> Art::Load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& field, const std::string& expected) -> std::optional<Art> {
    if (error) *error = field.empty() ? fmt::format("{}: {}", path, expected)
                                      : fmt::format("{}: field '{}': expected {}", path, field, expected);
    return std::nullopt;
  };
  std::ifstream in(path);
  if (!in) return fail("", "cannot open the file");
  // The last argument turns parse exceptions off; invalid text comes back as a discarded value,
  // tested on the next line.
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("", "not a JSON object");

  Art art;
  const json* env = doc.contains("environment") ? &doc["environment"] : nullptr;
  if (!env || !env->is_object()) return fail("environment", "an object");
  auto color3 = [&](const char* name, engine::Vec3& out) {
    engine::Vec4 c;
    if (!env->contains(name) || !ParseColor((*env)[name], c)) return false;
    out = engine::Vec3(c);
    return true;
  };
  // Writes the value before testing its range, which is harmless because a false result makes Load
  // drop the whole Art. Both bounds are allowed.
  auto number = [&](const char* name, float& out, float lo, float hi) {
    if (!env->contains(name) || !(*env)[name].is_number()) return false;
    out = (*env)[name].get<float>();
    return out >= lo && out <= hi;
  };
  engine::Environment& e = art.environment;
  // An absent field becomes a null value, which then fails the array test below with the same
  // message as a wrong type.
  const json& dir = env->contains("lightDirection") ? (*env)["lightDirection"] : json();
  if (!dir.is_array() || dir.size() != 3 || !dir[0].is_number() || !dir[1].is_number() || !dir[2].is_number() ||
      dir[1].get<float>() >= 0) {
    return fail("environment.lightDirection", "three numbers pointing downward (y < 0)");
  }
  e.lightDirection = engine::Vec3(dir[0].get<float>(), dir[1].get<float>(), dir[2].get<float>());
  for (auto [name, out] : {std::pair{"lightColor", &e.lightColor}, std::pair{"skyAmbient", &e.skyAmbient},
                           std::pair{"groundAmbient", &e.groundAmbient}, std::pair{"fogColor", &e.fogColor}}) {
    if (!color3(name, *out)) return fail(std::string("environment.") + name, "a colour \"#RRGGBB\"");
  }
  if (!number("fogStart", e.fogStart, 0, 1e4f)) return fail("environment.fogStart", "a distance of 0 or more");
  // Needs fogStart to be read first. With a fogStart of 20 the end must be at least 20.01, so the
  // fog's range has a length above zero.
  if (!number("fogEnd", e.fogEnd, e.fogStart + 0.01f, 1e5f)) {
    return fail("environment.fogEnd", "a distance beyond fogStart");
  }
  if (!number("shadowStrength", e.shadowStrength, 0, 1)) return fail("environment.shadowStrength", "a number in 0..1");

  if (!doc.contains("colors") || !doc["colors"].is_object()) return fail("colors", "an object of named colours");
  // The colours are read before the skins, because each look names its colours and those names are
  // checked against this table.
  for (auto& [name, value] : doc["colors"].items()) {
    engine::Vec4 c;
    if (!ParseColor(value, c)) return fail("colors." + name, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    art.colors_[name] = c;
  }
  if (doc.contains("skins")) {
    const json& list = doc["skins"];
    if (!list.is_array() || list.empty()) return fail("skins", "a non-empty list of looks");
    // The file's list replaces the looks an Art starts with; without a "skins" field those stay.
    // An empty list was refused above, since Skin falls back on the first entry.
    art.skins_.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& e = list[i];
      const std::string at = fmt::format("skins[{}]", i);
      if (!e.is_object()) return fail(at, "an object");
      CharacterLook look;
      for (auto [key, out] : {std::pair{"body", &look.body}, std::pair{"accent", &look.accent},
                              std::pair{"pants", &look.pants}, std::pair{"skin", &look.skin},
                              std::pair{"hatColor", &look.hatColor}}) {
        // A colour the file leaves out keeps the default of CharacterLook.
        if (!e.contains(key)) continue;
        if (!e[key].is_string() || !art.colors_.count(e[key].get<std::string>())) {
          return fail(at + "." + key, "the name of a colour in 'colors'");
        }
        *out = e[key].get<std::string>();
      }
      if (e.contains("hat")) {
        static const char* const hats[] = {"", "PlayerCap", "ChefHat", "NinjaBand", "RobotAntenna"};
        if (!e["hat"].is_string() ||
            std::find(std::begin(hats), std::end(hats), e["hat"].get<std::string>()) == std::end(hats)) {
          return fail(at + ".hat", "one of \"\", PlayerCap, ChefHat, NinjaBand, RobotAntenna");
        }
        look.hat = e["hat"].get<std::string>();
      }
      if (e.contains("backpack")) {
        if (!e["backpack"].is_boolean()) return fail(at + ".backpack", "true or false");
        look.backpack = e["backpack"].get<bool>();
      }
      art.skins_.push_back(look);
    }
  }
  return art;
}

// An index outside the list, negative ones included, gives the first look. This needs at least one
// look in the list.
const CharacterLook& Art::Skin(int index) const {
  return index >= 0 && index < int(skins_.size()) ? skins_[std::size_t(index)] : skins_.front();
}

const Art& Art::Get() {
  // Being a static local, the Art is loaded on the first call and kept; a failed load is logged
  // once and not tried again.
  static const Art art = [] {
    std::string error;
    if (auto loaded = Load(DefaultPath(), &error)) return std::move(*loaded);
    engine::Log::Error("{}", error);
    return Art{};
  }();
  return art;
}

// An unknown name is logged and gives an opaque grey, so that a misspelt colour shows up without
// stopping the program.
engine::Vec4 Art::Color(std::string_view name) const {
  auto it = colors_.find(name);
  if (it != colors_.end()) return it->second;
  engine::Log::Error("{}: no colour named '{}'", DefaultPath(), name);
  return engine::Vec4(0.6f, 0.6f, 0.6f, 1);
}

// The cache key joins name and variant, as in "Phantom:glass"; an empty variant uses the name
// alone. A variant other than the three below gives the plain material under its own key.
engine::MaterialRef Art::Material(std::string_view name, std::string_view variant) const {
  const std::string key = variant.empty() ? std::string(name) : fmt::format("{}:{}", name, variant);
  auto it = materials_.find(key);
  if (it != materials_.end()) return it->second;
  engine::Material m;
  m.name = key;
  m.color = Color(name);
  if (variant == "glass") {
    m.transparent = true;
    // Caps the alpha and doesn't set it: an opaque colour drops to 0.55, while one at 0.3 stays at
    // 0.3.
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
