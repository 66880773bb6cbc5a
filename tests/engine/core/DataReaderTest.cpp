/*
 * Checks how JSON data is read into typed values and what is said when it does not fit. DataFile
 * parses a text or opens a file, Root gives a reader, and [] leads to readers that carry the path
 * of their field. The typed getters test the value against the kind and range asked for and throw
 * a DataError, whose message names the file, the path and the expectation. The later tests cover
 * what fails before any field is read: files that cannot be opened, lists nested too deep and
 * tokens too long to print whole.
 */
#include "engine/core/DataReader.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "tests/support/TempDir.hpp"

using engine::DataError;
using engine::DataFile;
using engine::DataReader;

namespace {

// The caller of Enum supplies the text for each value, so the names here do not have to match the
// data.
enum class Shape { Box, Ball };

// The message of the DataError that `read` throws for `json`, or "" if none.
std::string ErrorOf(const std::string& json, const std::function<void(const DataReader&)>& read) {
  // Parsing and reading share one try, so broken JSON and a bad field come back the same way. An
  // exception of another type is not caught here and fails the test.
  try {
    const DataFile file = DataFile::Parse(json, "data/x.json");
    read(file.Root());
  } catch (const DataError& e) {
    EXPECT_EQ(e.file(), "data/x.json");
    return e.what();
  }
  return "";
}

}  // namespace

TEST(DataReader, ReadsEveryKindOfValue) {
  const DataFile file = DataFile::Parse(R"({
    "name": "Guard", "speed": 2.5, "count": 3, "on": true, "at": [1, 2, 3], "range": [0, 4],
    "tint": "#ff0080", "glass": [1, 0, 0, 0.5], "shape": "Ball",
    "states": [ { "to": "Idle" }, { "to": "Run" } ], "colors": { "A": "#000000" } })",
                                        "data/x.json");
  const DataReader r = file.Root();
  EXPECT_EQ(r["name"].Text(), "Guard");
  EXPECT_FLOAT_EQ(r["speed"].Number(0, 10), 2.5f);
  EXPECT_EQ(r["count"].Int(0, 5), 3);
  EXPECT_TRUE(r["on"].Bool());
  EXPECT_EQ(r["at"].Vector3(), engine::Vec3(1, 2, 3));
  EXPECT_EQ(r["at"].BoxSize(), engine::Vec3(1, 2, 3));
  EXPECT_EQ(r["range"].Vector2(), engine::Vec2(0, 4));
  // Pairs of hex digits are divided by 255: ff gives 1, 00 gives 0 and 80 gives 128 / 255. Alpha
  // is 1 because the text has none.
  EXPECT_EQ(r["tint"].Colour(), engine::Vec4(1, 0, 128 / 255.0f, 1));
  // A colour written as a list is read with kColourList; its fourth number is the alpha.
  EXPECT_EQ(r["glass"].Colour(engine::kColourList), engine::Vec4(1, 0, 0, 0.5f));
  EXPECT_EQ(r["shape"].Enum<Shape>({{"Box", Shape::Box}, {"Ball", Shape::Ball}}), Shape::Ball);
  // The argument is the least number of items allowed. The size is asserted before states[1] is
  // used.
  const auto states = r["states"].Items(1);
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[1]["to"].Text(), "Run");
  EXPECT_EQ(states[1]["to"].path(), "states[1].to");
  EXPECT_TRUE(r.Has("colors"));
  EXPECT_FALSE(r.Has("missing"));
  // Asking for an absent field does not throw; it gives a reader marked as missing, and the error
  // comes when a value is read from it.
  EXPECT_TRUE(r["missing"].missing());
  ASSERT_EQ(r["colors"].Entries().size(), 1u);
  EXPECT_EQ(r["colors"].Entries()[0].second.path(), "colors.A");
}

// Several numbers sit just past a limit: 5000000000 does not fit 32 bits, 18446744073709551615 is
// 2^64 - 1 and would wrap to -1 as a signed number, and 1e300 and -1e39 are valid doubles beyond
// the largest float, about 3.4e38. In the colour [1, 2, 0] the 2 is above the range of 0 to 1.
TEST(DataReader, AnErrorIsOneLineNamingTheFileTheFieldAndTheExpectation) {
  const struct {
    const char* json;
    std::function<void(const DataReader&)> read;
    const char* error;
  } cases[] = {
      {R"({})", [](const DataReader& r) { r["name"].Text(); },
       "data/x.json: field 'name': expected a non-empty text, but it is missing"},
      {R"({"n": "7"})", [](const DataReader& r) { r["n"].Number(0, 1); },
       "data/x.json: field 'n': expected a number from 0 to 1, got \"7\""},
      {R"({"n": -1})", [](const DataReader& r) { r["n"].Number(0); },
       "field 'n': expected a number of 0 or more, got -1"},
      {R"({"n": 1.5})", [](const DataReader& r) { r["n"].Int(0, 31); },
       "field 'n': expected a whole number from 0 to 31, got 1.5"},
      {R"({"n": 5000000000})", [](const DataReader& r) { r["n"].Int(); },
       "field 'n': expected a whole number, got 5000000000"},
      {R"({"n": 18446744073709551615})", [](const DataReader& r) { r["n"].Int(0); },
       "field 'n': expected a whole number of 0 or more"},
      {R"({"s": [{"t": [{}, {"to": 1}]}]})",
       [](const DataReader& r) {
         // Walks the whole structure without reading a value. The first item of t has no "to", and
         // that must not throw, so the error can only come from the read after the loops.
         for (const DataReader& s : r["s"].Items())
           for (const DataReader& t : s["t"].Items()) t.Object()["to"];
         // Each [] adds its step to the path, which ends as s[0].t[1].to. The value found there is
         // the number 1, not a text.
         r["s"][0]["t"][1]["to"].Text();
       },
       "field 's[0].t[1].to': expected a non-empty text, got 1"},
      {R"({"shape": "Cube"})",
       [](const DataReader& r) {
         r["shape"].Enum<Shape>({{"Box", Shape::Box}, {"Ball", Shape::Ball}});
       },
       "field 'shape': expected one of \"Box\" or \"Ball\", got \"Cube\""},
      {R"({"c": "#12345g"})", [](const DataReader& r) { r["c"].Colour(); },
       "field 'c': expected a colour \"#rrggbb\""},
      {R"({"c": [1, 2, 0]})",
       [](const DataReader& r) { r["c"].Colour(engine::kColourList, "a colour"); },
       "field 'c': expected a colour, got [1,2,0]"},
      {R"({"v": [1, 2]})", [](const DataReader& r) { r["v"].Vector3(); },
       "field 'v': expected a list of three numbers, got [1,2]"},
      {R"({"size": [1, 0, 2]})", [](const DataReader& r) { r["size"].BoxSize(); },
       "field 'size': expected three sizes greater than 0, got [1,0,2]"},
      {R"({"size": [1, 2]})", [](const DataReader& r) { r["size"].BoxSize(); },
       "field 'size': expected three sizes greater than 0, got [1,2]"},
      {R"({"n": 1e300})", [](const DataReader& r) { r["n"].Number(); },
       "field 'n': expected a number, got 1e+300"},
      {R"({"v": [0, -1e39, 0]})", [](const DataReader& r) { r["v"].Vector3(); },
       "field 'v': expected a list of three numbers, got [0,-1e+39,0]"},
      {R"({"l": []})", [](const DataReader& r) { r["l"].Items(1); },
       "field 'l': expected a list of at least 1, got []"},
      {R"({"a": 1, "b": 2})", [](const DataReader& r) { r.OnlyFields({"a"}); },
       "field 'b': expected a known field (one of a)"},
      {R"({"o": 3})", [](const DataReader& r) { r["o"]["x"]; },
       "field 'o': expected an object, got 3"},
      {R"({"b": "yes"})", [](const DataReader& r) { r["b"].Bool(); },
       "field 'b': expected true or false, got \"yes\""},
      {R"([1])", [](const DataReader&) {},
       "data/x.json: expected a JSON object at the top level, got [1]"},
      {R"({"x": )", [](const DataReader&) {}, "data/x.json: not valid JSON ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const std::string error = ErrorOf(c.json, c.read);
    // Looks for a part of the message, so a case can leave out the file name or an ending that
    // comes from the parser.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(DataReader, AMissingFileIsOneError) {
  try {
    DataFile::Open("/nonexistent/x.json");
    // Reached only when Open does not throw; without it the test would pass with nothing checked.
    ADD_FAILURE() << "opened";
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(), "/nonexistent/x.json: cannot open the file");
  }
}

// A FIFO would block a plain open until a writer came; a folder reads as
// an error only after the open.
TEST(DataReader, AFileThatIsNotARegularFileIsOneErrorNotAWait) {
  hexcape::testing::TempDir dir;
  // Nothing ever writes to this FIFO, so an open that waited for a writer would hang the test
  // instead of failing it.
  ASSERT_EQ(::mkfifo(dir.File("fifo.json").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(dir.File("folder.json").c_str(), 0755), 0);
  for (const char* name : {"fifo.json", "folder.json"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.File(name);
    try {
      DataFile::Open(path);
      ADD_FAILURE() << "opened";
    } catch (const DataError& e) {
      // Both kinds get the same message, the folder too, so the check is on the type of the file
      // and not on a failed read.
      EXPECT_EQ(std::string(e.what()), path + ": cannot open the file (not a regular file)");
    }
  }
}

TEST(DataReader, AFileNestedTooDeepIsOneErrorNamingTheFile) {
  auto nested = [](int depth) {
    // Gives an object whose field a holds `depth` lists, one inside the other.
    return R"({"a": )" + std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']') + "}";
  };
  // The object is level 1: 63 lists inside it reach level 64.
  const DataFile deepest = DataFile::Parse(nested(63), "data/x.json");
  // 63 opening and 63 closing brackets make 126 characters, so the deepest text allowed is kept
  // whole.
  EXPECT_EQ(deepest.Root()["a"].json().dump().size(), 126u);
  // One list more reaches level 65 and is refused.
  EXPECT_EQ(ErrorOf(nested(64), [](const DataReader&) {}),
            "data/x.json: not valid JSON (nested more than 64 levels deep)");

  const hexcape::testing::TempDir dir;
  const std::string path = dir.File("deep.json");
  // The stream is a temporary, closed at the end of this statement, so the text is in the file
  // before Open reads it. The depth of 100000 would be a danger to code that makes a nested call
  // for each level.
  std::ofstream(path) << nested(100000);
  try {
    DataFile::Open(path);
    ADD_FAILURE() << "opened";
  } catch (const DataError& e) {
    EXPECT_EQ(std::string(e.what()), path + ": not valid JSON (nested more than 64 levels deep)");
  }
}

TEST(DataReader, AHugeTokenIsCutShortInTheErrorLine) {
  const std::string digits = "1" + std::string(400, '0');
  const std::string text(100000, 'x');
  const struct {
    std::string json;
    const char* error;
  } cases[] = {
      {R"({"n": )" + digits + "}",
       "number overflow parsing '100000000000000000000000...' (401 characters)"},
      {R"({"s": ")" + text + R"(\u00)",
       "last read: '\"xxxxxxxxxxxxxxxxxxxxxxx...' (100005 characters)"},
      {R"({"n": 1e400})", "number overflow parsing '1e400'"},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorOf(c.json, [](const DataReader&) {});
    // The failure message is cut as well, so that a token printed whole does not flood the test
    // log.
    EXPECT_NE(error.find(c.error), std::string::npos) << error.substr(0, 300);
    EXPECT_LT(error.size(), 300u);
  }
}
