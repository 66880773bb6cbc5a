/*
 * Checks a save record's JSON form in both directions: the text SaveToJson gives, and what
 * SaveFromJson accepts, refuses and reports. The float tests compare bit patterns, because
 * comparison by value would take -0.0 for 0.0 and never match a NaN. To try a single value, a test
 * takes FreshRecord's JSON and replaces the known text of a zero field. Refusals are checked by
 * their message as well as by their result, and the last test takes the arrays to their limits and
 * then one past.
 */
#include "game/session/SaveJson.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "game/session/SaveCodec.hpp"
#include "tests/game/session/SaveFiles.hpp"

namespace {

using game::MemorySystemData;
using hexcape::testing::FreshRecord;

// Calls fn(member) for every float field of the record.
template <class Fn>
void ForEachFloatField(Fn&& fn) {
  // The generic lambda is compiled once per field type, and the constexpr test drops the call for
  // the others, so fn need only accept a float member. A float field added to the record's field
  // list joins the tests without a change here.
  game::ForEachSaveField([&](const auto& field) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(MemorySystemData{}.*field.member)>,
                                 float>) {
      fn(field.name, field.member);
    }
  });
}

std::uint32_t Bits(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

// The record print shows for `d` (read back from its file), read back as
// write reads it; fails the test when write refuses it.
MemorySystemData PrintThenWrite(const MemorySystemData& d) {
  // The record goes through the binary codec before the JSON, so bits lost in either step show up
  // in the caller's comparison. If decoding fails, the failure is recorded and value_or carries on
  // with the record as given.
  const game::SaveDecode file = game::DecodeSave(game::EncodeSave(d));
  EXPECT_EQ(file.status, game::SaveDecode::Status::Record) << file.error;
  const std::string json = game::SaveToJson(file.record.value_or(d));
  MemorySystemData back;
  std::string error;
  EXPECT_TRUE(game::SaveFromJson(json, back, error)) << json << ": " << error;
  return back;
}

TEST(SaveJson, WriteTakesBackEveryFloatPrintShowsBitForBit) {
  using L = std::numeric_limits<float>;
  // One NaN pattern, 0xFFC00000, prints as the bare name. Other NaNs carry their bits in the text,
  // since the name alone could not bring them back. The smallest denormal is about 1.4e-45, but
  // the single digit of 1e-45 is already nearer to it than to any other float.
  const struct {
    const char* what;
    std::uint32_t bits;
    const char* printed;  // in the JSON, or null to leave unchecked
  } cases[] = {
      {"zero", 0x00000000, "0.0"},
      {"negative zero", 0x80000000, "-0.0"},
      {"largest", Bits(L::max()), "3.4028235e+38"},
      {"most negative", Bits(L::lowest()), "-3.4028235e+38"},
      {"smallest normal", Bits(L::min()), "1.1754944e-38"},
      {"largest denormal", 0x007FFFFF, "1.1754942e-38"},
      {"smallest denormal", Bits(L::denorm_min()), "1e-45"},
      {"negative denormal", 0x80000001, "-1e-45"},
      {"a tenth, shortest", Bits(0.1f), "0.1"},
      {"one bit off when the double is cast", 0x15AE43FD, "7.038531e-26"},
      {"infinity", Bits(L::infinity()), "\"Infinity\""},
      {"negative infinity", Bits(-L::infinity()), "\"-Infinity\""},
      {".NET's float.NaN", 0xFFC00000, "\"NaN\""},
      {"another quiet NaN", 0x7FC00000, "\"NaN(0x7FC00000)\""},
      {"a signalling NaN with a payload", 0x7F800001, "\"NaN(0x7F800001)\""},
  };
  ForEachFloatField([&](std::string_view name, float MemorySystemData::*member) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.what);
      MemorySystemData d = FreshRecord();
      d.*member = std::bit_cast<float>(c.bits);
      const std::string json = game::SaveToJson(d);
      // The pattern runs from the quoted name to the comma after the value, so a longer number
      // that merely starts with the same digits does not match. It relies on another field
      // following this one in the JSON.
      const std::string printed = fmt::format("\"{}\":{},", name, c.printed);
      EXPECT_NE(json.find(printed), std::string::npos) << json;
      EXPECT_EQ(Bits(PrintThenWrite(d).*member), c.bits);
    }
    // A sweep across every exponent and sign, from denormals to infinities.
    int wrong = 0;
    // The step is just under 2^16, so each of the 65,536 values of the upper half (sign, exponent
    // and top mantissa bits) is met at least once while the lower half varies too. The counter has
    // 64 bits because a 32-bit one would wrap and never exceed 0xFFFFFFFF.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFF; bits += 65521) {
      MemorySystemData d;
      d.*member = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
      // The counter moves only on a mismatch, so this line reports at most five per field instead
      // of tens of thousands.
      if (Bits(PrintThenWrite(d).*member) != bits && ++wrong <= 5) ADD_FAILURE() << bits;
    }
  });
}

TEST(SaveJson, AFloatFieldTakesNumbersWithinFloatRangeAndTheNonFiniteTexts) {
  // 16777217 is 2^24 + 1, halfway between two floats; the tie goes to the even one, 2^24, whose
  // bits are 0x4B800000. The refused NaN texts have, in turn, the bits of a non-NaN, seven digits,
  // a letter outside hex, and no 0x.
  const struct {
    const char* json;
    bool ok;
    std::uint32_t bits;  // when ok
  } cases[] = {
      {"3.4028235e+38", true, 0x7F7FFFFF},
      {"3.4028236e+38", false, 0},  // past halfway to 2^128: rounds to infinity
      {"-1e39", false, 0},
      {"1e-50", true, 0x00000000},  // below the least float: a zero of its sign
      {"-1e-50", true, 0x80000000},
      {"16777217", true, 0x4B800000},  // integers round to the nearest float
      {"\"Infinity\"", true, 0x7F800000},
      {"\"inf\"", false, 0},
      {"\"nan\"", false, 0},
      {"\"NaN(0x7F800000)\"", false, 0},  // the bits of infinity
      {"\"NaN(0x7FC0000)\"", false, 0},
      {"\"NaN(0x7FC0000G)\"", false, 0},
      {"\"NaN(7FC00000)\"", false, 0},
      {"null", false, 0},
  };
  const std::string fresh = game::SaveToJson(FreshRecord());
  const std::string zero = R"("nextCostumeProgression":0.0)";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::string json = fresh;
    // This needs the fresh record to print the field as exactly 0.0; if it did not, find would
    // return npos and replace would throw.
    json.replace(json.find(zero), zero.size(),
                 std::string(R"("nextCostumeProgression":)") + c.json);
    MemorySystemData d;
    std::string error;
    // A wrong verdict ends the test here, because neither the value nor the message checked below
    // would mean anything.
    ASSERT_EQ(game::SaveFromJson(json, d, error), c.ok) << error;
    if (c.ok) {
      EXPECT_EQ(Bits(d.nextCostumeProgression), c.bits);
    } else {
      EXPECT_NE(error.find("field nextCostumeProgression: expected a number within the range"),
                std::string::npos)
          << error;
    }
  }
}

std::string Nested(int depth, const std::string& inner) {
  return std::string(static_cast<std::size_t>(depth), '[') + inner +
         std::string(static_cast<std::size_t>(depth), ']');
}

TEST(SaveJson, NestingDeeperThan64IsRefusedInOneLine) {
  const std::string fresh = game::SaveToJson(FreshRecord());
  const std::string money = R"("money":0)";
  // The record's own object counts as a level, so 64 brackets make 65 and are refused by the
  // parser, while 63 make exactly 64, parse, and fail only on the field's type.
  const struct {
    int depth;
    const char* error;
  } cases[] = {
      {200000, "not valid JSON: nested more than 64 levels deep"},
      {64, "not valid JSON: nested more than 64 levels deep"},
      {63, "field money: expected a 32-bit integer, got [[[["},  // the object is level 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    std::string json = fresh;
    json.replace(json.find(money), money.size(), R"("money":)" + Nested(c.depth, "0"));
    MemorySystemData d;
    std::string error;
    EXPECT_FALSE(game::SaveFromJson(json, d, error));
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error.substr(0, 200);
    // At 200,000 levels the value is 400,001 characters long, so the message must cut what it
    // quotes.
    EXPECT_LT(error.size(), 200u);
  }
}

TEST(SaveJson, ArraysPastTheRecordsLimitsAreRefused) {
  using Slots = MemorySystemData::Slots;
  const std::size_t most = MemorySystemData::kMaxTabs;
  static_assert(MemorySystemData::kMaxTabs == 4096 && MemorySystemData::kMaxSlots == 4096);

  MemorySystemData full;  // every array at its longest
  // Only tab 1 is filled to 4,096 slots. The other tabs hold one each, which reaches both limits
  // with 8,191 booleans instead of almost 17 million.
  full.tabs.emplace(most, Slots{true});
  (*full.tabs)[1] = Slots(4096, true);
  full.seletectedIndex.emplace(most, 0);
  MemorySystemData back;
  std::string error;
  ASSERT_TRUE(game::SaveFromJson(game::SaveToJson(full), back, error)) << error;
  EXPECT_EQ(back, full);

  const struct {
    const char* what;
    void (*change)(MemorySystemData&);
    const char* error;
  } cases[] = {
      {"4,097 tabs", [](MemorySystemData& d) { d.tabs->emplace_back(); },
       "field tabs: expected at most 4096 arrays of booleans, got 4097"},
      {"a tab of 4,097 slots", [](MemorySystemData& d) { (*d.tabs)[1]->push_back(false); },
       "field tabs[1]: expected at most 4096 booleans, got 4097"},
      {"4,097 selections", [](MemorySystemData& d) { d.seletectedIndex->push_back(0); },
       "field seletectedIndex: expected at most 4096 integers, got 4097"},
  };
  // Each case starts from a new copy of the full record and goes one past a single limit, so the
  // whole message can be compared.
  for (const auto& c : cases) {
    MemorySystemData d = full;
    c.change(d);
    EXPECT_FALSE(game::SaveFromJson(game::SaveToJson(d), back, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

}  // namespace
