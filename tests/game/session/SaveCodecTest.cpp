/*
 * Checks the translation between MemorySystemData and the bytes of a save in .NET's binary format.
 * There are two ways to read: layout::Decode takes the plain layout that EncodeSave writes, while
 * the graph codec turns the bytes into objects and picks the members out by name. DecodeSave gives
 * a record, another class, or damage with an error text. Most tests change a record, its bytes or
 * its Graph, encode where needed, and look at what DecodeSave makes of the result.
 */
#include "game/session/SaveCodec.hpp"

#include "game/session/SaveLayout.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.hpp"
#include "tests/game/session/SaveFiles.hpp"

namespace {

using engine::nrbf::Graph;
using engine::nrbf::PrimitiveType;
using engine::nrbf::TypeInfo;
using engine::nrbf::Value;
using game::MemorySystemData;
using game::SaveDecode;
using hexcape::testing::CorpusBytes;
using hexcape::testing::FreshRecord;
using hexcape::testing::VariedRecord;

TEST(MemorySystemData, AFreshRecordOwnsAndSelectsTheFirstSlotOfEveryTab) {
  const MemorySystemData d = FreshRecord();
  EXPECT_EQ(d.money, 0);
  EXPECT_EQ(d.keys, 0);
  EXPECT_EQ(d.level, 0);
  EXPECT_EQ(d.levelDisplay, 1);
  EXPECT_TRUE(d.isNewSession);
  EXPECT_TRUE(d.isNewSave);
  EXPECT_FALSE(d.isHapticsOn);
  EXPECT_FALSE(d.boughtNoAds);
  EXPECT_EQ(d.costumeIndex, 0);
  EXPECT_EQ(d.nextCostumeProgression, 0.0f);
  // Tabs of 4, 2 and 5 slots, each with its first slot owned and selected.
  const MemorySystemData::Tabs want = {MemorySystemData::Slots{true, false, false, false},
                                       MemorySystemData::Slots{true, false},
                                       MemorySystemData::Slots{true, false, false, false, false}};
  EXPECT_EQ(d.tabs, want);
  EXPECT_EQ(d.seletectedIndex, (std::vector<std::int32_t>{0, 0, 0}));
}

TEST(MemorySystemData, ATabWithoutSlotsStaysEmptyWithOneErrorLine) {
  engine::Log::Capture log;
  const int slots[] = {2, 0};
  // Three tabs but two counts: the second tab has a count of zero, the third has none. Both are
  // covered by one error line.
  const MemorySystemData d(3, slots);  // the third tab has no count either
  EXPECT_EQ(log.errors(), 1);
  ASSERT_EQ(d.tabs->size(), 3u);
  EXPECT_EQ((*d.tabs)[0], (MemorySystemData::Slots{true, false}));
  // The tabs are present and empty rather than null, which is what makes the dereference valid.
  EXPECT_TRUE((*d.tabs)[1]->empty());
  EXPECT_TRUE((*d.tabs)[2]->empty());
}

TEST(SaveCodec, WritesTheBytesBinaryFormatterWrites) {
  // Both arrays are null, not empty, and the numbers are awkward ones: the smallest 32-bit
  // integer, and a fraction that binary floats cannot hold exactly.
  MemorySystemData absent = FreshRecord();
  absent.tabs.reset();
  absent.seletectedIndex.reset();
  // Written as a subtraction because 2147483648 does not fit an int, so negating it would not give
  // an int literal.
  absent.money = -2147483647 - 1;
  absent.nextCostumeProgression = -0.1f;
  MemorySystemData holes = FreshRecord();
  // Nulls stand alone at both ends and three in a row at indexes 2 to 4. A later test rewrites
  // that run of three.
  holes.tabs = MemorySystemData::Tabs{std::nullopt, MemorySystemData::Slots{},
                                      std::nullopt, std::nullopt,
                                      std::nullopt, MemorySystemData::Slots{false, true},
                                      std::nullopt};
  // An empty selection, unlike the null one in the record above.
  holes.seletectedIndex.emplace();

  const std::pair<const char*, MemorySystemData> cases[] = {{"bf-fresh.bin", FreshRecord()},
                                                            {"bf-varied.bin", VariedRecord()},
                                                            {"bf-absent.bin", absent},
                                                            {"bf-holes.bin", holes}};
  for (const auto& [file, record] : cases) {
    const auto want = CorpusBytes(file);
    ASSERT_FALSE(want.empty()) << file;
    // Compared byte for byte with the corpus file, then read back from that file, so an error
    // shared by writer and reader cannot hide.
    EXPECT_EQ(game::EncodeSave(record), want) << file;
    const SaveDecode back = game::DecodeSave(want);
    ASSERT_EQ(back.status, SaveDecode::Status::Record) << file << ": " << back.error;
    EXPECT_EQ(*back.record, record) << file;
  }
  EXPECT_EQ(game::EncodeSave(FreshRecord()).size(), 432u);
}

TEST(SaveCodec, ReadsOtherLayoutsOfTheRecordByMemberName) {
  // Another library, members in another order among strings, a string
  // array with null runs, a long, a double and a date.
  const SaveDecode reordered = game::DecodeSave(CorpusBytes("bf-reordered.bin"));
  ASSERT_EQ(reordered.status, SaveDecode::Status::Record) << reordered.error;
  EXPECT_EQ(*reordered.record, VariedRecord());

  // One inner array shared by two tabs.
  const SaveDecode shared = game::DecodeSave(CorpusBytes("bf-shared.bin"));
  ASSERT_EQ(shared.status, SaveDecode::Status::Record) << shared.error;
  // Tabs 0 and 2 refer to the same array in the file. In the record each gets its own equal list
  // of slots.
  const MemorySystemData::Tabs want = {MemorySystemData::Slots{true, true, false},
                                       MemorySystemData::Slots{true},
                                       MemorySystemData::Slots{true, true, false}};
  EXPECT_EQ(shared.record->tabs, want);

  const SaveDecode other = game::DecodeSave(CorpusBytes("bf-other.bin"));
  // Another class is a result of its own, apart from damage: it carries no record, and
  // MemorySystem leaves such a file in place.
  EXPECT_EQ(other.status, SaveDecode::Status::OtherClass);
  EXPECT_FALSE(other.record.has_value());
}

// Swaps the first occurrence of one byte sequence for another, which may differ in length. That
// works because objects in this format refer to each other by id and not by offset. When the
// sequence is missing the test fails and the bytes come back unchanged.
std::vector<std::uint8_t> Replaced(std::vector<std::uint8_t> bytes,
                                   const std::vector<std::uint8_t>& from,
                                   const std::vector<std::uint8_t>& to) {
  const auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  EXPECT_NE(at, bytes.end());
  if (at == bytes.end()) return bytes;
  // Kept as a number because the erase and the insert invalidate the iterator.
  const auto offset = at - bytes.begin();
  bytes.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
  bytes.insert(bytes.begin() + offset, to.begin(), to.end());
  return bytes;
}

TEST(SaveCodec, ReadsArraysAsOtherWritersLayThemOut) {
  // The last tab (id 7, five slots) as a one-dimensional BinaryArray.
  const auto binaryArray =
      Replaced(CorpusBytes("bf-fresh.bin"), {0x0F, 7, 0, 0, 0, 5, 0, 0, 0, 0x01},
               {0x07, 7, 0, 0, 0, 0x00, 1, 0, 0, 0, 5, 0, 0, 0, 0x00, 0x01});
  // The new header keeps id 7 and length 5, so the reference to the array and the flags after it
  // still hold.
  const SaveDecode a = game::DecodeSave(binaryArray);
  ASSERT_EQ(a.status, SaveDecode::Status::Record) << a.error;
  EXPECT_EQ(*a.record, FreshRecord());

  // Three null tabs as one ObjectNullMultiple256 run, then as ObjectNullMultiple.
  const auto holes = CorpusBytes("bf-holes.bin");
  // The record read from the unchanged file is the measure for both rewritten runs.
  const SaveDecode want = game::DecodeSave(holes);
  ASSERT_EQ(want.status, SaveDecode::Status::Record);
  for (const std::vector<std::uint8_t>& run :
       {std::vector<std::uint8_t>{0x0D, 3}, {0x0E, 3, 0, 0, 0}}) {
    const SaveDecode b = game::DecodeSave(Replaced(holes, {0x0A, 0x0A, 0x0A}, run));
    ASSERT_EQ(b.status, SaveDecode::Status::Record) << b.error;
    EXPECT_EQ(b.record, want.record);
  }
}

TEST(SaveCodec, TheDirectLayoutMatchesTheGraphCodec) {
  // Null tabs first and fourth, with an empty tab at the end, so nulls and empty arrays mix within
  // one list.
  MemorySystemData sparse = VariedRecord();
  (*sparse.tabs)[0].reset();
  (*sparse.tabs)[3].reset();
  sparse.tabs->push_back(MemorySystemData::Slots{});
  MemorySystemData noTabs = VariedRecord();
  noTabs.tabs.reset();
  MemorySystemData noSelection = VariedRecord();
  noSelection.seletectedIndex.reset();
  // 200 tabs of 300 slots each. A length of 300 needs more than one byte, which the small records
  // do not test.
  MemorySystemData wide(200, std::vector<int>(200, 300));
  for (const MemorySystemData& d :
       {FreshRecord(), VariedRecord(), sparse, noTabs, noSelection, wide}) {
    // The general encoder, fed with the record's graph, must give the same bytes as EncodeSave.
    // Both readers must then return the same record from them.
    const auto bytes = engine::nrbf::Encode(game::SaveGraph(d));
    EXPECT_EQ(game::EncodeSave(d), bytes);
    EXPECT_EQ(game::layout::Decode(bytes), d);
    const auto graph = engine::nrbf::Decode(bytes);
    ASSERT_TRUE(graph.graph) << graph.error;
    EXPECT_EQ(game::SaveFromGraph(*graph.graph).record, d);
  }
  // Other layouts are left to the graph reader.
  EXPECT_FALSE(game::layout::Decode(CorpusBytes("bf-reordered.bin")));
  // The direct reader also gives no value for damaged input, leaving the error text to the graph
  // reader.
  EXPECT_FALSE(game::layout::Decode(CorpusBytes("damaged-cycle.bin")));
  EXPECT_FALSE(game::layout::Decode(CorpusBytes("damaged-dangling.bin")));
}

// Returns a reference into the graph, so a change through it edits the file to be written. An
// unknown name throws, which keeps a misspelled test case from passing unnoticed.
engine::nrbf::Member& MemberOf(Graph& g, const std::string& name) {
  auto& root = std::get<engine::nrbf::ClassObject>(g.objects[g.root].body);
  for (auto& m : root.members) {
    if (m.name == name) return m;
  }
  throw std::out_of_range(name);
}

TEST(SaveCodec, MissingMembersKeepTheirFreshValues) {
  Graph g = game::SaveGraph(VariedRecord());
  auto& members = std::get<engine::nrbf::ClassObject>(g.objects[g.root].body).members;
  // Works by position: the first three members of the root are the ones kept, and the tabs and
  // selections go with the rest.
  members.erase(members.begin() + 3, members.end());  // keeps money, keys, level
  const SaveDecode d = game::DecodeSave(engine::nrbf::Encode(g));
  ASSERT_EQ(d.status, SaveDecode::Status::Record) << d.error;
  // The expected base is a default record, not FreshRecord, because members missing from the file
  // keep their default values.
  MemorySystemData want;
  want.money = 123456;
  want.keys = -7;
  want.level = 12;
  EXPECT_EQ(*d.record, want);
}

TEST(SaveCodec, AMemberOfTheWrongTypeMakesTheFileDamaged) {
  struct Case {
    const char* what;
    void (*change)(Graph&);
    const char* error;
  };
  const Case cases[] = {
      {"money as an Int64",
       [](Graph& g) {
         // The declared type and the type of the value change together, so the file itself stays
         // consistent and is refused for what the record expects.
         auto& m = MemberOf(g, "money");
         m.type = engine::nrbf::TypeInfo::Primitive(PrimitiveType::Int64);
         m.value.type = PrimitiveType::Int64;
       },
       "member money"},
      {"isHapticsOn as a string",
       [](Graph& g) {
         // The string is added before MemberOf is called, because adding to the graph may move its
         // objects and leave an earlier reference dangling.
         const Value text = Value::Ref(g.Add({0, std::string("yes")}));
         auto& m = MemberOf(g, "isHapticsOn");
         m.type = engine::nrbf::TypeInfo{engine::nrbf::BinaryType::String};
         m.value = text;
       },
       "member isHapticsOn"},
      {"tabs as the int array",
       [](Graph& g) { MemberOf(g, "tabs").value = MemberOf(g, "seletectedIndex").value; },
       "member tabs"},
      {"seletectedIndex as the tabs",
       [](Graph& g) { MemberOf(g, "seletectedIndex").value = MemberOf(g, "tabs").value; },
       "member seletectedIndex"},
      {"a tab holding the tabs (a cycle)",
       [](Graph& g) {
         // Tab 1 now refers to the list that contains it. A reader that followed references
         // without checking the kind of array would go round in circles.
         const Value tabs = MemberOf(g, "tabs").value;
         std::get<engine::nrbf::ArrayObject>(g.objects[tabs.object].body).items[1] = tabs;
       },
       "tabs[1]"},
      {"tabs holding the root",
       [](Graph& g) {
         const Value tabs = MemberOf(g, "tabs").value;
         std::get<engine::nrbf::ArrayObject>(g.objects[tabs.object].body).items[0] =
             Value::Ref(g.root);
       },
       "tabs[0]"},
  };
  for (const Case& c : cases) {
    // A new graph for each case, so one change cannot cause the error of the next.
    Graph g = game::SaveGraph(FreshRecord());
    c.change(g);
    const SaveDecode d = game::DecodeSave(engine::nrbf::Encode(g));
    EXPECT_EQ(d.status, SaveDecode::Status::Damaged) << c.what;
    // Looks for part of the text: the error must name the member or the tab at fault.
    EXPECT_NE(d.error.find(c.error), std::string::npos) << c.what << ": " << d.error;
  }
}

}  // namespace

namespace {

using Slots = MemorySystemData::Slots;

// Lowest byte first. Going through unsigned gives negative numbers well-defined shifts. For
// example, 4097 is 0x1001 and becomes 01 10 00 00.
std::vector<std::uint8_t> Int32Bytes(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
          static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

// A file whose tabs are `count` nulls, written as one run of nulls: the
// graph reader's layout, small whatever the count.
std::vector<std::uint8_t> NullTabs(std::int32_t count) {
  MemorySystemData d;
  // Three null tabs are written out one by one, which gives Replaced a known sequence to find. The
  // new header and the null run both carry the count, and the two must agree.
  d.tabs.emplace(3);
  std::vector<std::uint8_t> from = {0x01, 1, 0, 0, 0, 3, 0, 0, 0, 0x07, 0x01, 0x0A, 0x0A, 0x0A};
  std::vector<std::uint8_t> to = {0x01, 1, 0, 0, 0};  // jagged, rank 1, then the length
  for (std::uint8_t b : Int32Bytes(count)) to.push_back(b);
  to.insert(to.end(), {0x07, 0x01, 0x0E});  // boolean arrays, then ObjectNullMultiple
  for (std::uint8_t b : Int32Bytes(count)) to.push_back(b);
  return Replaced(game::EncodeSave(d), from, to);
}

TEST(SaveCodec, ArraysPastTheRecordsLimitsHoldNoRecord) {
  static_assert(MemorySystemData::kMaxTabs == 4096 && MemorySystemData::kMaxSlots == 4096);
  MemorySystemData full;  // every array at its longest
  // The limits are inclusive: 4096 tabs, a tab of 4096 slots and 4096 selections must all still
  // make a record.
  full.tabs.emplace(4096, Slots{true});
  (*full.tabs)[2] = Slots(4096, true);
  full.seletectedIndex.emplace(4096, 1);
  const SaveDecode fits = game::DecodeSave(game::EncodeSave(full));
  ASSERT_EQ(fits.status, SaveDecode::Status::Record) << fits.error;
  EXPECT_EQ(*fits.record, full);

  // Each change adds a single element to the full record, so 4096 becomes 4097 in one array while
  // the others stay at their limit.
  const struct {
    const char* what;
    void (*change)(MemorySystemData&);
    const char* error;
  } cases[] = {
      {"4,097 tabs", [](MemorySystemData& d) { d.tabs->emplace_back(); },
       "member tabs: expected at most 4096 tabs, got 4097"},
      {"a tab of 4,097 slots", [](MemorySystemData& d) { (*d.tabs)[2]->push_back(true); },
       "tabs[2]: expected at most 4096 booleans, got 4097"},
      {"4,097 selections", [](MemorySystemData& d) { d.seletectedIndex->push_back(0); },
       "member seletectedIndex: expected at most 4096 32-bit integers, got 4097"},
  };
  for (const auto& c : cases) {
    MemorySystemData d = full;
    c.change(d);
    const auto bytes = game::EncodeSave(d);
    // The direct reader refuses the record without an error text, so the message compared below
    // comes from the result of DecodeSave.
    EXPECT_FALSE(game::layout::Decode(bytes)) << c.what;
    const SaveDecode decoded = game::DecodeSave(bytes);
    EXPECT_EQ(decoded.status, SaveDecode::Status::Damaged) << c.what;
    EXPECT_FALSE(decoded.record) << c.what;
    EXPECT_EQ(decoded.error, c.error) << c.what;
  }

  // Tabs as a run of nulls, read by the graph decoder only.
  const SaveDecode nulls = game::DecodeSave(NullTabs(4096));
  ASSERT_EQ(nulls.status, SaveDecode::Status::Record) << nulls.error;
  // A run of nulls is expanded into that many null tabs.
  EXPECT_EQ(nulls.record->tabs, MemorySystemData::Tabs(4096));
  const SaveDecode more = game::DecodeSave(NullTabs(4097));
  EXPECT_EQ(more.status, SaveDecode::Status::Damaged);
  EXPECT_EQ(more.error, "member tabs: expected at most 4096 tabs, got 4097");
  // The size of a file says little about what it describes: under 500 bytes claim a million tabs
  // here, so the count itself has to be checked.
  const auto million = NullTabs(1000000);
  EXPECT_LT(million.size(), 500u);
  EXPECT_EQ(game::DecodeSave(million).status, SaveDecode::Status::Damaged);
}

// A small file can describe many small objects; the save reader stops at a
// count no record within the limits comes near, where the general reader
// goes on.
TEST(SaveCodec, AStreamOfMoreObjectsThanARecordHoldsIsDamaged) {
  // Adds to a valid record a member it does not know, an array of separate string objects, so the
  // number of objects can grow while the record stays the same.
  const auto withStrings = [](std::size_t count) {
    Graph g = game::SaveGraph(VariedRecord());
    engine::nrbf::ArrayObject crowd;
    crowd.lengths = {static_cast<std::int32_t>(count)};
    crowd.element = {engine::nrbf::BinaryType::String, PrimitiveType::Null, {}, 0};
    for (std::size_t i = 0; i < count; ++i) {
      engine::nrbf::Object text;
      text.body = std::string("x");
      // Each string is added as an object of its own, even though the texts are equal, so each one
      // counts toward the limit.
      crowd.items.push_back(Value::Ref(g.Add(std::move(text))));
    }
    engine::nrbf::Object array;
    array.body = std::move(crowd);
    const Value ref = Value::Ref(g.Add(std::move(array)));
    // The root is looked up after the last Add, so the reference to it cannot be outdated.
    std::get<engine::nrbf::ClassObject>(g.objects[g.root].body)
        .members.push_back({"crowd", TypeInfo{engine::nrbf::BinaryType::StringArray}, ref});
    return engine::nrbf::Encode(g);
  };
  // 60,000 strings and the record's few objects stay below 65,536, so the extra member is skipped
  // and the record is read as usual.
  const SaveDecode some = game::DecodeSave(withStrings(60000));
  ASSERT_EQ(some.status, SaveDecode::Status::Record) << some.error;
  EXPECT_EQ(*some.record, VariedRecord());

  const auto many = withStrings(70000);
  // Less than ten bytes per object, so a limit on file size alone would say little about the
  // number of objects.
  EXPECT_LT(many.size(), 700000u);
  // The general decoder accepts the same bytes, which shows that the refusal below comes from the
  // limit of the save reader and not from a malformed stream.
  EXPECT_TRUE(engine::nrbf::Decode(many).graph.has_value());
  const SaveDecode refused = game::DecodeSave(many);
  EXPECT_EQ(refused.status, SaveDecode::Status::Damaged);
  EXPECT_NE(refused.error.find("the data holds more than 65536 objects"), std::string::npos)
      << refused.error;
}

}  // namespace
