/*
 * Converts the save record to and from a BinaryFormatter stream or its object graph. Writing goes
 * straight to layout::Encode; reading tries layout::Decode first, then the general graph decoder
 * and SaveFromGraph. Overloads of ToMember and FromMember, chosen by field type, translate the
 * fields that ForEachSaveField visits. layout takes its fixed prefix from the encoded SaveGraph of
 * a record without arrays, so a change to the graph's class record changes what the direct path
 * writes and accepts.
 */
#include "game/session/SaveCodec.hpp"

#include <fmt/format.h>

#include <bit>
#include <cstring>
#include <type_traits>

#include "game/session/SaveLayout.hpp"

namespace game {

namespace {

// Integer arrays are copied as they lie in the stream (little-endian).
static_assert(std::endian::native == std::endian::little);

using engine::nrbf::ArrayObject;
using engine::nrbf::ArrayShape;
using engine::nrbf::BinaryType;
using engine::nrbf::ClassObject;
using engine::nrbf::Graph;
using engine::nrbf::Member;
using engine::nrbf::Object;
using engine::nrbf::ObjectIndex;
using engine::nrbf::PrimitiveType;
using engine::nrbf::TypeInfo;
using engine::nrbf::Value;

// Thrown by FromMember and its helpers and caught in SaveFromGraph, so calls to them belong inside
// its try block.
struct Damaged {
  std::string why;
};

// A number or a flag, stored inline.
template <class T>
concept Scalar = std::is_arithmetic_v<T>;

// Each type of field as a member of the graph, its declared type and value,
// and back (a member of another type makes the stream damaged).
template <Scalar T>
Member ToMember(Graph&, std::string_view name, T v) {
  const Value value = Value::Of(v);
  // The declared type is taken from the value itself, so the two cannot disagree.
  return Member{std::string(name), TypeInfo::Primitive(value.type), value};
}

void FromMember(const Graph&, const Member& m, std::int32_t& out) {
  // The type must match exactly: an integer of another width is refused even when its number would
  // fit.
  if (!m.value.IsPrimitive(PrimitiveType::Int32))
    throw Damaged{fmt::format("member {}: expected a 32-bit integer", m.name)};
  out = m.value.AsInt32();
}
void FromMember(const Graph&, const Member& m, bool& out) {
  if (!m.value.IsPrimitive(PrimitiveType::Boolean))
    throw Damaged{fmt::format("member {}: expected a boolean", m.name)};
  out = m.value.AsBool();
}
void FromMember(const Graph&, const Member& m, float& out) {
  if (!m.value.IsPrimitive(PrimitiveType::Single))
    throw Damaged{fmt::format("member {}: expected a 32-bit float", m.name)};
  out = m.value.AsSingle();
}

// Makes only the description of the array. The caller must fill `raw` to match `count`: one byte
// per boolean, four per Int32.
ArrayObject PrimitiveArray(PrimitiveType type, std::size_t count) {
  ArrayObject a;
  a.lengths.push_back(static_cast<std::int32_t>(count));
  a.element = TypeInfo::Primitive(type);
  return a;
}

Value AddArray(Graph& g, ArrayObject array) {
  return Value::Ref(g.Add(Object{0, std::move(array)}));
}

// Refuses an array of more than `max` elements: `what` names it and
// `elements` says what it holds, in the error.
void CheckCount(std::size_t count, std::size_t max, const std::string& what, const char* elements) {
  if (count > max)
    throw Damaged{fmt::format("{}: expected at most {} {}, got {}", what, max, elements, count)};
}

// A one-dimensional array of at most `max` elements of `type`, as `what`
// says in errors.
const ArrayObject& VectorOf(const Graph& g, const Value& v, PrimitiveType type, std::size_t max,
                            const std::string& what) {
  // The kind is tested before g.At, so a null or an inline number ends in the error below instead
  // of being looked up as an object.
  const ArrayObject* a = v.kind == Value::Kind::Object ? g.At(v).AsArray() : nullptr;
  const bool single = a && a->lengths.size() == 1 &&
                      (a->shape == ArrayShape::Single || a->shape == ArrayShape::SingleOffset);
  const char* elements = type == PrimitiveType::Boolean ? "booleans" : "32-bit integers";
  // Callers copy `raw` as elements of `type` without looking again, so this check has to come
  // before any use of the bytes.
  if (!single || a->element.binary != BinaryType::Primitive || a->element.primitive != type)
    throw Damaged{fmt::format("{}: expected an array of {}", what, elements)};
  CheckCount(a->Count(), max, what, elements);
  return *a;
}

// Store tabs: declared as the system class bool[][], a jagged array of
// boolean arrays (BinaryFormatter's own choice, which its reader needs).
Member ToMember(Graph& g, std::string_view name,
                const std::optional<MemorySystemData::Tabs>& tabs) {
  // The declared type is set even when the value is null, so the class record reads the same with
  // or without tabs; the prefix in layout depends on that.
  Member m{std::string(name), TypeInfo::SystemClass("System.Boolean[][]"), Value::Null()};
  if (!tabs) return m;
  ArrayObject outer;
  outer.shape = ArrayShape::Jagged;
  outer.lengths.push_back(static_cast<std::int32_t>(tabs->size()));
  outer.element = TypeInfo::PrimitiveArray(PrimitiveType::Boolean);
  outer.items.reserve(tabs->size());
  for (const auto& tab : *tabs) {
    if (!tab) {
      // A missing tab keeps its place as a null, so later tabs keep their index. An empty tab is
      // different: it becomes an array of length 0.
      outer.items.push_back(Value::Null());
      continue;
    }
    ArrayObject inner = PrimitiveArray(PrimitiveType::Boolean, tab->size());
    inner.raw.assign(tab->begin(), tab->end());
    // Inner arrays join the graph before the outer one, because the outer array's items need their
    // references.
    outer.items.push_back(AddArray(g, std::move(inner)));
  }
  m.value = AddArray(g, std::move(outer));
  return m;
}

void FromMember(const Graph& g, const Member& m, std::optional<MemorySystemData::Tabs>& out) {
  if (m.value.IsNull()) {
    out.reset();
    return;
  }
  const ArrayObject* outer =
      m.value.kind == Value::Kind::Object ? g.At(m.value).AsArray() : nullptr;
  // The shape is not tested: one dimension holding references is enough here, and each element is
  // checked in the loop below.
  if (!outer || outer->lengths.size() != 1 || outer->HoldsRaw() ||
      outer->element.binary == BinaryType::Primitive) {
    throw Damaged{fmt::format("member {}: expected an array of boolean arrays", m.name)};
  }
  CheckCount(outer->items.size(), MemorySystemData::kMaxTabs, "member " + m.name, "tabs");
  // Filled aside and moved to `out` at the end, so a bad element leaves `out` as it was. Tabs
  // start out absent, which is why null elements are just skipped.
  MemorySystemData::Tabs tabs(outer->items.size());
  for (std::size_t t = 0; t < tabs.size(); ++t) {
    const Value& v = outer->items[t];
    if (v.IsNull()) continue;
    const ArrayObject& inner = VectorOf(g, v, PrimitiveType::Boolean, MemorySystemData::kMaxSlots,
                                        fmt::format("{}[{}]", m.name, t));
    // One byte becomes one flag, and any byte but 0 counts as true.
    tabs[t].emplace(inner.raw.begin(), inner.raw.end());
  }
  out = std::move(tabs);
}

// Integer arrays: a primitive array of Int32.
Member ToMember(Graph& g, std::string_view name,
                const std::optional<std::vector<std::int32_t>>& ints) {
  Member m{std::string(name), TypeInfo::PrimitiveArray(PrimitiveType::Int32), Value::Null()};
  if (!ints) return m;
  ArrayObject a = PrimitiveArray(PrimitiveType::Int32, ints->size());
  a.raw.resize(ints->size() * sizeof(std::int32_t));
  // An empty vector's data() may be null, which memcpy does not allow even for 0 bytes. Three
  // integers give 12 bytes.
  if (!a.raw.empty()) std::memcpy(a.raw.data(), ints->data(), a.raw.size());
  m.value = AddArray(g, std::move(a));
  return m;
}

void FromMember(const Graph& g, const Member& m, std::optional<std::vector<std::int32_t>>& out) {
  if (m.value.IsNull()) {
    out.reset();
    return;
  }
  // Integer arrays share the limit on tabs, which also bounds the allocation below.
  const ArrayObject& a =
      VectorOf(g, m.value, PrimitiveType::Int32, MemorySystemData::kMaxTabs, "member " + m.name);
  std::vector<std::int32_t> ints(a.Count());
  if (!ints.empty()) std::memcpy(ints.data(), a.raw.data(), ints.size() * sizeof(std::int32_t));
  out = std::move(ints);
}

}  // namespace

Graph SaveGraph(const MemorySystemData& d) {
  Graph g;
  // The root takes its place before any array is added; its body is still empty at this point.
  g.root = g.Add(Object{0, ClassObject{}});
  ClassObject root;
  root.name = kSaveClass;
  root.library = kSaveLibrary;
  root.members.reserve(kSaveFieldCount);
  ForEachSaveField(
      [&](const auto& field) { root.members.push_back(ToMember(g, field.name, d.*field.member)); });
  // ToMember adds objects to `g` while the members are built, so the root is put together in a
  // local and stored only now, when the graph has stopped growing.
  g.objects[g.root].body = std::move(root);
  return g;
}

// Appends to `out` without clearing it, so a caller that reuses a buffer must empty it first.
void EncodeSaveInto(const MemorySystemData& data, std::vector<std::uint8_t>& out) {
  layout::Encode(data, out);
}

std::vector<std::uint8_t> EncodeSave(const MemorySystemData& data) {
  std::vector<std::uint8_t> out;
  EncodeSaveInto(data, out);
  return out;
}

SaveDecode SaveFromGraph(const Graph& g) {
  SaveDecode result;
  // The status is still Damaged here, the default of SaveDecode.
  if (g.root >= g.objects.size()) {
    result.error = "the graph has no root";
    return result;
  }
  const ClassObject* root = g.Root().AsClass();
  if (!root || root->name != kSaveClass) {
    result.status = SaveDecode::Status::OtherClass;
    result.error = root ? fmt::format("an object of class {}", root->name)
                        : std::string(g.Root().AsArray() ? "an array" : "a string");
    return result;
  }
  try {
    MemorySystemData d;
    // The stream's members lead, so their order does not matter. If a name occurs twice, the later
    // member overwrites the earlier one.
    for (const Member& m : root->members) {
      ForEachSaveField([&](const auto& field) {
        if (m.name == field.name) FromMember(g, m, d.*field.member);
      });
    }
    result.status = SaveDecode::Status::Record;
    // Reached only when every known member was read, so a damaged stream never hands out a
    // half-filled record.
    result.record = std::move(d);
  } catch (const Damaged& e) {
    result.status = SaveDecode::Status::Damaged;
    result.error = e.why;
  }
  return result;
}

// A record within MemorySystemData's limits is a few thousand objects;
// this bounds the decoded graph of any stream to about 11 MB beyond what
// its size allows.
constexpr engine::nrbf::DecodeLimits kSaveStreamLimits{65536};

SaveDecode DecodeSave(std::span<const std::uint8_t> bytes) {
  // No result here is not yet a verdict: the stream may come from another writer or break a limit.
  // The general path below decides, and supplies the error text; an array that is too long, for
  // example, is refused there by CheckCount.
  if (auto direct = layout::Decode(bytes)) {
    SaveDecode result;
    result.status = SaveDecode::Status::Record;
    result.record = std::move(direct);
    return result;
  }
  engine::nrbf::DecodeResult decoded = engine::nrbf::Decode(bytes, kSaveStreamLimits);
  // Bytes that do not decode to a graph are reported as Damaged, the default status, with the
  // decoder's own error.
  if (!decoded.graph) {
    SaveDecode result;
    result.error = std::move(decoded.error);
    return result;
  }
  return SaveFromGraph(*decoded.graph);
}

}  // namespace game
