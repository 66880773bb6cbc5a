/*
 * Checks the decoder and encoder of the .NET binary serialization format against streams assembled
 * byte by byte. Decoding gives either a graph, whose objects refer to each other by index, or an
 * error text; encoding turns a graph back into records. The valid streams cover in-place objects,
 * forward references, shared class layouts and runs of nulls. The bad ones each break one rule and
 * expect a particular reason. The last tests limit how much memory a small stream can claim.
 */
#include "engine/platform/Nrbf.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace engine::nrbf;

// Builds streams record by record.
struct Bytes {
  // The builder methods append here and return the same object, so a chained expression reads in
  // stream order.
  std::vector<std::uint8_t> b;
  Bytes& u8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  // Integers go out low byte first: 300 becomes 2C 01 00 00. The cast to unsigned keeps the shifts
  // well defined for negative values, so -1 gives four FF bytes.
  Bytes& i32(std::int32_t v) {
    for (int i = 0; i < 4; ++i)
      b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& i64(std::int64_t v) {
    for (int i = 0; i < 8; ++i)
      b.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
    return *this;
  }
  // The format stores string lengths in groups of 7 bits. One byte is enough only up to 127 bytes,
  // so longer names cannot be built with this.
  Bytes& str(const std::string& s) {
    u8(static_cast<std::uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& raw(std::initializer_list<std::uint8_t> bytes) {
    b.insert(b.end(), bytes);
    return *this;
  }
  // Record type 0, then the root id, a header id of -1 and format version 1.0.
  Bytes& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
  Bytes& library(std::int32_t id, const std::string& name = "Lib") {
    return u8(12).i32(id).str(name);
  }
  // Record type 9 refers to an object by id, which may be defined later in the stream.
  Bytes& ref(std::int32_t id) { return u8(9).i32(id); }
  Bytes& end() { return u8(11); }
};

// A failed decode is reported with its reason and gives an empty graph, which RootClass can
// handle.
Graph MustDecode(const Bytes& s) {
  DecodeResult r = Decode(s.b);
  EXPECT_TRUE(r.graph.has_value()) << r.error;
  return r.graph ? std::move(*r.graph) : Graph{};
}

// The result points into the graph, so the graph must outlive it. The static fallback lets a
// caller continue after a failure without a null or dangling reference.
const ClassObject& RootClass(const Graph& g) {
  static const ClassObject none;
  const ClassObject* c = g.objects.empty() ? nullptr : g.Root().AsClass();
  EXPECT_NE(c, nullptr);
  return c ? *c : none;
}

TEST(Nrbf, ReadsClassesWithAndWithoutTypesAndReusedLayouts) {
  // Root "Pair" (typed) holds two "Point"s: the first in place, the second a
  // forward reference to a ClassWithId reusing its layout; a library comes
  // between them; a system class without types holds a typed primitive.
  Bytes s;
  s.header(1).library(2, "Game, Version=1.0");
  // A class record with types: id 1 and three members. Type bytes 4, 4, 2 mean class, class and
  // object. Each class type then adds a name and library id, object adds nothing, and the final 2
  // is the library of Pair itself.
  s.u8(5)
      .i32(1)
      .str("Pair")
      .i32(3)
      .str("a")
      .str("b")
      .str("c")
      .raw({4, 4, 2})
      .str("Point")
      .i32(2)
      .str("Point")
      .i32(2)
      .i32(2);
  // Record type 3 carries no member types, so each value must announce its own.
  s.u8(3).i32(10).str("Point").i32(2).str("x").str("y").i32(2);  // member a, untyped, in place
  // The first 8 is the record for a typed primitive and the second is the code for Int32; the
  // value follows.
  s.u8(8).u8(8).i32(7).u8(8).u8(8).i32(-8);
  s.ref(11);  // member b: forward
  // Record type 2 is a system class, which has no library id; that is why its library is expected
  // to be empty.
  s.u8(2).i32(12).str("System.Version").i32(1).str("_Major").u8(8).u8(8).i32(4);  // member c
  s.library(30, "Unused");
  // The id of the new object, 11, comes first and then 10, the object whose names and library it
  // borrows. This also resolves the earlier forward reference.
  s.u8(1).i32(11).i32(10).u8(8).u8(8).i32(70).u8(8).u8(8).i32(80);
  s.end();

  const Graph g = MustDecode(s);
  const ClassObject& pair = RootClass(g);
  EXPECT_EQ(pair.name, "Pair");
  EXPECT_EQ(pair.library, "Game, Version=1.0");
  ASSERT_EQ(pair.members.size(), 3u);
  const ClassObject* a = g.At(pair.members[0].value).AsClass();
  const ClassObject* b = g.At(pair.members[1].value).AsClass();
  const ClassObject* c = g.At(pair.members[2].value).AsClass();
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->Find("x")->value.AsInt32(), 7);
  EXPECT_EQ(a->Find("y")->value.AsInt32(), -8);
  EXPECT_FALSE(a->Find("x")->type.has_value());
  EXPECT_EQ(b->name, "Point");
  EXPECT_EQ(b->Find("x")->value.AsInt32(), 70);
  EXPECT_EQ(b->Find("y")->value.AsInt32(), 80);
  EXPECT_EQ(c->name, "System.Version");
  EXPECT_TRUE(c->library.empty());
  EXPECT_EQ(c->Find("_Major")->value.AsInt32(), 4);
}

TEST(Nrbf, ReadsEveryPrimitiveType) {
  Bytes s;
  s.header().u8(4).i32(1).str("All").i32(15);
  const char* names[] = {"bo", "by", "ch", "de", "do",  "i16", "i32", "i64",
                         "sb", "si", "ts", "dt", "u16", "u32", "u64"};
  // Code 4 is not used by the format, so the list goes from 3 to 5.
  const std::uint8_t types[] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (const char* n : names) s.str(n);
  // First a type byte of 0, primitive, for each member, then all the primitive codes together; the
  // format does not interleave them.
  for (int i = 0; i < 15; ++i) s.u8(0);
  for (std::uint8_t t : types) s.u8(t);
  // Both numbers are exact in binary, so comparing the bits or the value involves no rounding.
  double d = -2.5;
  float f = 0.75f;
  std::uint64_t dbits = 0;
  std::uint32_t fbits = 0;
  std::memcpy(&dbits, &d, 8);
  std::memcpy(&fbits, &f, 4);
  // A char is stored as UTF-8, here three bytes, and a decimal as text. The double goes out as its
  // 64 raw bits.
  s.u8(1).u8(200).raw({0xE2, 0x82, 0xAC}).str("12.50").i64(static_cast<std::int64_t>(dbits));
  // FE FF is -2 as a little-endian Int16, and 80 is -128 as a signed byte.
  s.raw({0xFE, 0xFF}).i32(-3).i64(-4).u8(0x80).i32(static_cast<std::int32_t>(fbits)).i64(5).i64(6);
  s.raw({0xFF, 0xFF}).i32(-1).i64(-1).end();

  const Graph g = MustDecode(s);
  const ClassObject& c = RootClass(g);
  ASSERT_EQ(c.members.size(), 15u);
  EXPECT_TRUE(c.members[0].value.AsBool());
  EXPECT_EQ(c.members[1].value.bits, 200u);
  EXPECT_EQ(c.members[2].value.bits, 0x20ACu);  // the euro sign
  // A decimal does not fit in the value's bits, so they hold an index into the graph's texts.
  EXPECT_EQ(g.texts.at(c.members[3].value.bits), "12.50");
  EXPECT_EQ(c.members[4].value.bits, dbits);
  EXPECT_EQ(static_cast<std::int16_t>(c.members[5].value.bits), -2);
  EXPECT_EQ(c.members[6].value.AsInt32(), -3);
  EXPECT_EQ(static_cast<std::int64_t>(c.members[7].value.bits), -4);
  EXPECT_EQ(static_cast<std::int8_t>(c.members[8].value.bits), -128);
  EXPECT_EQ(c.members[9].value.AsSingle(), 0.75f);
  EXPECT_EQ(c.members[10].value.bits, 5u);
  EXPECT_EQ(c.members[11].value.bits, 6u);
  EXPECT_EQ(c.members[12].value.bits, 0xFFFFu);
  EXPECT_EQ(c.members[13].value.bits, 0xFFFFFFFFu);
  EXPECT_EQ(c.members[14].value.bits, ~std::uint64_t{0});
  EXPECT_EQ(Encode(g), s.b);  // and writes them back as they were
}

TEST(Nrbf, ReadsEveryArrayRecord) {
  // Root object[] holding: a string[] with null runs, a rectangular int[2,3]
  // with lower bounds, a jagged array, a single array of a class, a char[],
  // a string referenced twice.
  Bytes s;
  s.header(1);
  s.u8(16).i32(1).i32(7);
  // Five references to objects defined further down, then a string in place, then a reference to
  // that string: seven items.
  s.ref(2).ref(3).ref(4).ref(5).ref(6).u8(6).i32(7).str("shared").ref(7);
  // Type 13 counts nulls in one byte and type 14 in four. The runs must fill the declared length
  // exactly: 1 + 2 + 1 + 296 = 300.
  s.u8(17).i32(2).i32(300).u8(6).i32(20).str("first").u8(13).u8(2).ref(7).u8(14).i32(296);
  // Shape 5 with rank 2: lengths 2 and 3, then lower bounds 1 and -1, then the element type,
  // Int32. Only the offset shapes carry lower bounds.
  s.u8(7).i32(3).u8(5).i32(2).i32(2).i32(3).i32(1).i32(-1).u8(0).u8(8);
  for (int i = 0; i < 6; ++i) s.i32(i * 10);
  // Shape 1 is jagged, with Int64 arrays as elements. The first is written in place as object 40
  // holding 99, the second is null.
  s.u8(7).i32(4).u8(1).i32(1).i32(2).u8(7).u8(9).u8(15).i32(40).i32(1).u8(9).i64(99).u8(10);
  // The library record comes first because the element type names library 50.
  s.library(50).u8(7).i32(5).u8(0).i32(1).i32(2).u8(4).str("Thing").i32(50).u8(10).u8(10);
  // Four bytes but three characters, as C3 A9 is one two-byte character; the length counts
  // characters.
  s.u8(15).i32(6).i32(3).u8(3).raw({'a', 0xC3, 0xA9, 'z'});
  s.end();

  const Graph g = MustDecode(s);
  const ArrayObject* root = g.Root().AsArray();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->items.size(), 7u);
  // Equal indices show that the repeated string is one shared object and not two copies.
  EXPECT_EQ(root->items[5].object, root->items[6].object);
  EXPECT_EQ(*g.At(root->items[5]).AsString(), "shared");

  const ArrayObject* strings = g.At(root->items[0]).AsArray();
  ASSERT_EQ(strings->Count(), 300u);
  EXPECT_EQ(*g.At(strings->items[0]).AsString(), "first");
  EXPECT_TRUE(strings->items[1].IsNull() && strings->items[2].IsNull());
  EXPECT_EQ(*g.At(strings->items[3]).AsString(), "shared");
  EXPECT_TRUE(strings->items[299].IsNull());

  const ArrayObject* grid = g.At(root->items[1]).AsArray();
  EXPECT_EQ(grid->shape, ArrayShape::RectangularOffset);
  EXPECT_EQ(grid->lengths, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(grid->lowerBounds, (std::vector<std::int32_t>{1, -1}));
  ASSERT_EQ(grid->Count(), 6u);
  // Primitive elements are kept as bytes. The sixth Int32 starts at byte 20, and its value 50 fits
  // in that lowest byte.
  EXPECT_EQ(grid->raw[5 * 4], 50);

  const ArrayObject* jagged = g.At(root->items[2]).AsArray();
  EXPECT_EQ(jagged->shape, ArrayShape::Jagged);
  ASSERT_EQ(jagged->items.size(), 2u);
  const ArrayObject* inner = g.At(jagged->items[0]).AsArray();
  EXPECT_EQ(inner->element.primitive, PrimitiveType::Int64);
  EXPECT_EQ(inner->raw[0], 99);
  EXPECT_TRUE(jagged->items[1].IsNull());

  const ArrayObject* things = g.At(root->items[3]).AsArray();
  EXPECT_EQ(things->element.binary, BinaryType::Class);
  EXPECT_EQ(things->element.className, "Thing");
  EXPECT_EQ(things->items.size(), 2u);

  const ArrayObject* chars = g.At(root->items[4]).AsArray();
  ASSERT_EQ(chars->items.size(), 3u);
  EXPECT_EQ(chars->items[1].bits, 0xE9u);
}

TEST(Nrbf, WritesAGraphTheWayBinaryFormatterOrdersIt) {
  // Two objects of one class share a layout (the second gets ClassWithId),
  // a string met twice is written once, nulls in a plain array are batched.
  Graph g;
  // The root is added empty to reserve its index and gets its body last, once the indices it
  // refers to exist. Ids are left at 0 here; the expected stream numbers the objects from 1.
  g.root = g.Add(Object{0, ClassObject{}});
  const ObjectIndex text = g.Add(Object{0, std::string("hi")});
  ClassObject point{"Point", "Lib", {}};
  point.members.push_back(
      {"x", TypeInfo::Primitive(PrimitiveType::Int32), Value::Of(std::int32_t{1})});
  point.members.push_back({"label", TypeInfo{BinaryType::String}, Value::Ref(text)});
  const ObjectIndex p1 = g.Add(Object{0, point});
  // The first point was copied into the graph, so changing this one leaves p1 at 1.
  point.members[0].value = Value::Of(std::int32_t{2});
  const ObjectIndex p2 = g.Add(Object{0, point});
  ArrayObject list;
  list.lengths = {4};
  list.items = {Value::Ref(p1), Value::Null(), Value::Null(), Value::Ref(p2)};
  const ObjectIndex arr = g.Add(Object{0, list});
  ClassObject root{"Root", "Lib", {}};
  root.members.push_back({"items", TypeInfo{BinaryType::ObjectArray}, Value::Ref(arr)});
  // No type is given, so the encoder has to find one from the value; the expected type byte is 1,
  // string.
  root.members.push_back({"note", std::nullopt, Value::Ref(text)});
  g.objects[g.root].body = root;

  Bytes want;
  want.header(1).library(2, "Lib");
  want.u8(5).i32(1).str("Root").i32(2).str("items").str("note").raw({5, 1}).i32(2);
  // The array is only referenced and written later, while the string is written on the spot and so
  // takes id 4 before the points get 5 and 6.
  want.ref(3).u8(6).i32(4).str("hi");
  // The two neighbouring nulls become one run of 2.
  want.u8(16).i32(3).i32(4).ref(5).u8(13).u8(2).ref(6);
  want.u8(5).i32(5).str("Point").i32(2).str("x").str("label").raw({0, 1, 8}).i32(2).i32(1).ref(4);
  // Only the object id, the id of the point that defined the layout and the values are written;
  // names and types are not repeated.
  want.u8(1).i32(6).i32(5).i32(2).ref(4);
  want.end();
  const std::vector<std::uint8_t> bytes = Encode(g);
  EXPECT_EQ(bytes, want.b);

  const Graph back = MustDecode(Bytes{bytes});
  const ArrayObject* items = back.At(RootClass(back).members[0].value).AsArray();
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(back.At(items->items[3]).AsClass()->Find("x")->value.AsInt32(), 2);
}

// The last field is a fragment that must occur in the decoder's message, not the whole message.
struct BadStream {
  const char* what;
  Bytes bytes;
  const char* error;
};

// The chain returns a reference to a temporary; returning by value copies it before the temporary
// goes away.
Bytes Start() {
  return Bytes{}.header(1);
}

TEST(Nrbf, RejectsMalformedStreamsWithAReason) {
  Bytes nested = Start();
  // Each object holds the next one in place as its only member, 100 levels deep, and a null closes
  // the innermost. With references instead there would be no nesting while reading.
  for (int i = 0; i < 100; ++i) nested.u8(4).i32(i + 1).str("N").i32(1).str("n").u8(2);
  nested.u8(10);

  // Cases follow the header with one broken rule. The overflowing string length sets all seven
  // payload bits in its fifth byte, giving 35 bits where 32 fit. The rectangular array has 2^20 by
  // 2^20 elements, a product of 2^40 that would wrap to 0 in 32 bits. A run of 4 nulls cannot fit
  // an array of 3, and a null run is refused where a single member value is due.
  const std::vector<BadStream> cases = {
      {"empty", Bytes{}, "ends too early"},
      {"not a header", Bytes{}.u8(5).i32(1).i32(-1).i32(1).i32(0).end(), "serialization header"},
      {"version 2", Bytes{}.u8(0).i32(1).i32(-1).i32(2).i32(0).end(), "version 2"},
      {"no message end", Start().u8(6).i32(1).str("x"), "ends too early"},
      {"unknown record", Start().u8(99).end(), "record type 99"},
      {"value record at top", Start().u8(10).end(), "record type 10"},
      {"method call", Start().u8(21).end(), "method"},
      {"missing root", Start().u8(6).i32(2).str("x").end(), "root object (id 1)"},
      {"dangling reference", Start().u8(16).i32(1).i32(1).ref(9).end(), "object id 9"},
      {"duplicate id", Start().u8(6).i32(1).str("a").u8(6).i32(1).str("b").end(), "appears twice"},
      {"string past the end", Start().u8(6).i32(1).u8(50).raw({'a'}), "ends too early"},
      {"string length overflow", Start().u8(6).i32(1).raw({0xFF, 0xFF, 0xFF, 0xFF, 0x7F}).end(),
       "length"},
      {"negative array length", Start().u8(15).i32(1).i32(-1).u8(8).end(), "negative"},
      {"array longer than the data", Start().u8(15).i32(1).i32(1 << 30).u8(8).end(),
       "longer than the data"},
      {"rectangular array too large",
       Start().u8(7).i32(1).u8(2).i32(2).i32(1 << 20).i32(1 << 20).u8(0).u8(1).end(),
       "longer than the data"},
      {"bad array shape", Start().u8(7).i32(1).u8(6).i32(1).i32(0).u8(0).u8(8).end(), "shape"},
      {"bad rank", Start().u8(7).i32(1).u8(2).i32(0).u8(0).u8(8).end(), "rank"},
      {"bad binary type", Start().u8(4).i32(1).str("C").i32(1).str("m").u8(8).end(),
       "member type 8"},
      {"bad primitive type", Start().u8(15).i32(1).i32(1).u8(4).i32(0).end(), "primitive type 4"},
      {"string as primitive", Start().u8(15).i32(1).i32(1).u8(18).u8(0).end(), "primitive type 18"},
      {"null run outside an array",
       Start().u8(4).i32(1).str("C").i32(1).str("m").u8(2).u8(13).u8(2).end(), "outside"},
      {"null run too long", Start().u8(16).i32(1).i32(3).u8(13).u8(4).end(),
       "longer than its array"},
      {"zero null run", Start().u8(16).i32(1).i32(3).u8(13).u8(0).end(), "null run of 0"},
      {"huge null run", Start().u8(16).i32(1).i32(0x7FFFFFFF).u8(14).i32(0x7FFFFFFF).end(),
       "more objects"},
      {"layout never defined", Start().u8(1).i32(1).i32(5).end(), "layout 5"},
      {"library never defined", Start().u8(3).i32(1).str("C").i32(0).i32(7).end(), "library id 7"},
      {"member count past the data", Start().u8(2).i32(1).str("C").i32(1000).end(), "member count"},
      {"typed primitive at the top level", Start().u8(8).u8(8).i32(0).end(), "record type 8"},
      {"bad UTF-8 char", Start().u8(15).i32(1).i32(1).u8(3).u8(0xFF).end(), "UTF-8"},
      {"objects nested too deeply", nested, "nested too deeply"},
  };
  for (const BadStream& c : cases) {
    const DecodeResult r = Decode(c.bytes.b);
    EXPECT_FALSE(r.graph.has_value()) << c.what;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
  }
}

TEST(Nrbf, ToleratesWhatNetsReaderTolerates) {
  // Any non-zero byte reads as true; bytes after the message end are ignored.
  Bytes s = Start();
  // The byte 7 is stored as 1, so decoded booleans have one form for true.
  s.u8(15).i32(1).i32(2).u8(1).raw({0, 7}).end().raw({1, 2, 3});
  const Graph g = MustDecode(s);
  EXPECT_EQ(g.Root().AsArray()->raw, (std::vector<std::uint8_t>{0, 1}));
}

// Bytes the decoded graph holds: what decoding a stream costs in memory.
std::size_t Footprint(const Graph& g) {
  // Capacity is counted and not size, since memory reserved but unused is also a cost of decoding.
  std::size_t n = g.objects.capacity() * sizeof(Object);
  for (const Object& o : g.objects) {
    if (const ArrayObject* a = o.AsArray()) {
      n += a->items.capacity() * sizeof(Value) + a->raw.capacity();
    } else if (const ClassObject* c = o.AsClass()) {
      n += c->members.capacity() * sizeof(Member);
      for (const Member& m : c->members) n += m.name.capacity();
    } else {
      // What is neither an array nor a class is taken to be a string here.
      n += o.AsString()->capacity();
    }
  }
  return n;
}

// A jagged array of `length` bool arrays (the save's tabs), all null in runs
// of `run`, under a root class holding it.
Bytes JaggedNulls(std::int32_t length, std::int32_t run) {
  Bytes s = Start();
  // The member type is 3, a system class, which is followed by its type name but no library id;
  // the 2 at the end is the library of Record.
  s.library(2).u8(5).i32(1).str("Record").i32(1).str("tabs").u8(3).str("System.Boolean[][]").i32(2);
  // Type 7 with code 1 makes the elements boolean arrays.
  s.ref(3).u8(7).i32(3).u8(1).i32(1).i32(length).u8(7).u8(1);
  // The last run is cut to what is left: 60000 in runs of 255 gives 235 full runs and one of 75.
  // Every run costs five bytes, however many nulls it stands for.
  for (std::int32_t left = length; left > 0; left -= run) s.u8(14).i32(std::min(run, left));
  return s.end();
}

TEST(Nrbf, WhatAStreamDecodesToIsBoundedByItsSize) {
  // Runs of nulls and declared lengths can describe far more than the
  // stream holds: past a bound proportional to its size it is rejected,
  // before anything is allocated for it.
  Bytes nested = Start();  // 10 arrays of 100,000 nulls in 200 bytes
  nested.u8(16).i32(1).i32(10);
  // The root refers to ten arrays with ids 2 to 11. Together they claim 1,000,000 nulls, so the
  // limit has to hold across the stream and not just within one array.
  for (int i = 0; i < 10; ++i) nested.ref(2 + i);
  for (int i = 0; i < 10; ++i) nested.u8(16).i32(2 + i).i32(100000).u8(14).i32(100000);
  nested.end();
  const std::vector<BadStream> cases = {
      {"a million null tabs", JaggedNulls(1000000, 1000000), "more objects"},
      {"nested arrays of null runs", nested, "more objects"},
      {"a huge declared length", Start().u8(16).i32(1).i32(0x7FFFFFFF).u8(10).u8(10).end(),
       "more objects"},
      {"a huge jagged array", JaggedNulls(0x7FFFFFF0, 0x7FFFFFF0), "more objects"},
      {"a char array longer than the data", Start().u8(15).i32(1).i32(1000).u8(3).raw({'a'}).end(),
       "longer than the data"},
  };
  for (const BadStream& c : cases) {
    const DecodeResult r = Decode(c.bytes.b);
    EXPECT_FALSE(r.graph.has_value()) << c.what;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
  }

  // Batched nulls as older writers store them stay readable, and what the
  // largest accepted runs take stays within a small multiple of the input
  // plus a constant (a Value is 16 bytes).
  for (const auto& [length, run] : std::vector<std::pair<std::int32_t, std::int32_t>>{
           {4096, 4096}, {60000, 255}, {60000, 60000}}) {
    const Bytes s = JaggedNulls(length, run);
    const Graph g = MustDecode(s);
    const ArrayObject* tabs = g.At(RootClass(g).members[0].value).AsArray();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->Count(), static_cast<std::size_t>(length));
    // 60000 values of 16 bytes take 960,000 bytes, which the constant of 1,048,576 covers even
    // when the stream itself is tiny.
    EXPECT_LE(Footprint(g), 16 * s.b.size() + (std::size_t{1} << 20) + 4096) << length;
  }
}

}  // namespace
