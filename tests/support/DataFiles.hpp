// Designer files written for a test into its data folder, and the check
// that a bad one is refused with one line naming the file.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/DataReader.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"

namespace hexcape::testing {

// Writes `j` as `name` in the data folder; returns its path.
inline std::string WriteJson(const nlohmann::json& j, const std::string& name) {
  const std::string path = engine::DataFolder::File(name);
  EXPECT_TRUE(engine::WriteFileAtomic(path, std::string_view(j.dump())));
  return path;
}

// Registers an empty template under each of `names` not yet registered.
inline void RegisterEmptyTemplates(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (!engine::PrefabCatalogue::Find(name))
      engine::PrefabCatalogue::Register(name, [](engine::GameObject&) {});
  }
}

// load(path) throws a DataError whose message is one line that starts with
// the path and holds `error`.
template <class Load>
void ExpectDataError(Load&& load, const std::string& path, std::string_view error) {
  try {
    load(path);
    ADD_FAILURE() << "loaded, expected: " << error;
  } catch (const engine::DataError& e) {
    const std::string line = e.what();
    EXPECT_EQ(line.rfind(path + ": ", 0), 0u) << line;
    EXPECT_NE(line.find(error), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
}

}  // namespace hexcape::testing
