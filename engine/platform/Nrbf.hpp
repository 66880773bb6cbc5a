// The .NET Remoting Binary Format (MS-NRBF), as .NET's BinaryFormatter
// writes it: an object graph of classes, arrays and strings.
//
// Decode() reads any valid stream (every record type of an object graph,
// references in either direction, libraries anywhere) into a Graph, and
// rejects malformed input with a reason: it never reads past the data, and
// what it builds follows the input's size, not the counts the input declares
// (array elements: one per input byte plus 65,536 for runs of nulls; class
// records: 64 bytes per input byte plus 16 MB); a stream describing more is
// rejected. Encode() writes a
// graph with BinaryFormatter's record sequence for one root object: header,
// the root's library and class record with member types, the member values,
// then every referenced object in first-reference order, message end.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::nrbf {

enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

// Wire codes 0 to 7, in this order.
enum class BinaryType : std::uint8_t {
  Primitive,
  String,
  Object,
  SystemClass,
  Class,
  ObjectArray,
  StringArray,
  PrimitiveArray
};

// Wire codes 0 to 5, in this order.
enum class ArrayShape : std::uint8_t {
  Single,
  Jagged,
  Rectangular,
  SingleOffset,
  JaggedOffset,
  RectangularOffset
};

// Bytes of one value of a fixed-size primitive type; 0 for Char, Decimal,
// Null and String, whose encodings vary in length.
std::size_t FixedSize(PrimitiveType type);

// Index of an object in Graph::objects.
using ObjectIndex = std::uint32_t;

// A member or array element: null, an inline primitive, or an object.
struct Value {
  enum class Kind : std::uint8_t { Null, Primitive, Object };
  Kind kind = Kind::Null;
  PrimitiveType type = PrimitiveType::Null;  // for Primitive
  ObjectIndex object = 0;                    // for Object
  // For Primitive: the value's little-endian bits, zero-extended (a Char's
  // code point; a Decimal's index in Graph::texts).
  std::uint64_t bits = 0;

  static Value Null() { return {}; }
  static Value Ref(ObjectIndex index) { return {Kind::Object, PrimitiveType::Null, index, 0}; }
  static Value Of(bool b) { return {Kind::Primitive, PrimitiveType::Boolean, 0, b ? 1u : 0u}; }
  static Value Of(std::int32_t i) {
    return {Kind::Primitive, PrimitiveType::Int32, 0, static_cast<std::uint32_t>(i)};
  }
  static Value Of(float f);

  bool IsNull() const { return kind == Kind::Null; }
  bool IsPrimitive(PrimitiveType t) const { return kind == Kind::Primitive && type == t; }
  bool AsBool() const { return bits != 0; }
  std::int32_t AsInt32() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
  }
  float AsSingle() const;
};

// The declared type of a member or of array elements.
struct TypeInfo {
  BinaryType binary = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Null;  // for Primitive, PrimitiveArray
  std::string className;                          // for SystemClass, Class
  std::int32_t libraryId = 0;                     // for Class

  static TypeInfo Primitive(PrimitiveType t) { return {BinaryType::Primitive, t, {}, 0}; }
  static TypeInfo PrimitiveArray(PrimitiveType t) { return {BinaryType::PrimitiveArray, t, {}, 0}; }
  static TypeInfo SystemClass(std::string name) {
    return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), 0};
  }
};

struct Member {
  std::string name;
  // Absent for members of records without type information.
  std::optional<TypeInfo> type;
  Value value;
};

struct ClassObject {
  std::string name;
  std::string library;  // empty for system classes
  std::vector<Member> members;

  const Member* Find(std::string_view memberName) const;
};

struct ArrayObject {
  ArrayShape shape = ArrayShape::Single;
  std::vector<std::int32_t> lengths;      // one per dimension
  std::vector<std::int32_t> lowerBounds;  // empty, or one per dimension
  TypeInfo element;
  // Fixed-size primitive elements, as they lie in the stream.
  std::vector<std::uint8_t> raw;
  // Every other kind of element (objects, strings, nulls, Char, Decimal).
  std::vector<Value> items;

  bool HoldsRaw() const {
    return element.binary == BinaryType::Primitive && FixedSize(element.primitive) != 0;
  }
  std::size_t Count() const;
};

struct Object {
  std::int32_t id = 0;
  std::variant<ClassObject, ArrayObject, std::string> body;

  const ClassObject* AsClass() const { return std::get_if<ClassObject>(&body); }
  const ArrayObject* AsArray() const { return std::get_if<ArrayObject>(&body); }
  const std::string* AsString() const { return std::get_if<std::string>(&body); }
};

struct Graph {
  std::vector<Object> objects;
  ObjectIndex root = 0;
  std::vector<std::string> texts;  // Decimal values, as written

  const Object& Root() const { return objects.at(root); }
  const Object& At(const Value& v) const { return objects.at(v.object); }
  ObjectIndex Add(Object object);
};

struct DecodeResult {
  std::optional<Graph> graph;
  std::string error;  // why the stream was rejected, with the byte offset
};

// What a reader expects of a stream beyond its own size: a stream past a
// limit is rejected.
struct DecodeLimits {
  std::size_t maxObjects = SIZE_MAX;  // objects of the graph (about 170 bytes each)
};

DecodeResult Decode(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {});

// Writes `graph` from its root. Object ids are assigned as BinaryFormatter
// assigns them (one counter from 1, in order of first encounter; libraries
// share the counter); Graph::objects ids are ignored. Strings are written
// inline where first met. Members without type information get one from
// their value.
std::vector<std::uint8_t> Encode(const Graph& graph);
void EncodeInto(const Graph& graph, std::vector<std::uint8_t>& out);

}  // namespace engine::nrbf
