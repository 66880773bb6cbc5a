#include "game/session/SaveCodec.hpp"

#include <fmt/format.h>

#include <bit>
#include <cstring>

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

struct Damaged {
  std::string why;
};

Value AddArray(Graph& g, ArrayObject array) {
  return Value::Ref(g.Add(Object{0, std::move(array)}));
}

ArrayObject PrimitiveArray(PrimitiveType type, std::size_t count) {
  ArrayObject a;
  a.lengths.push_back(static_cast<std::int32_t>(count));
  a.element = TypeInfo::Primitive(type);
  return a;
}

void Put(Member& m, std::string_view name, TypeInfo type, Value value) {
  m.name = name;
  m.type = std::move(type);
  m.value = value;
}

std::int32_t Int(const Member& m) {
  if (!m.value.IsPrimitive(PrimitiveType::Int32))
    throw Damaged{fmt::format("member {}: expected a 32-bit integer", m.name)};
  return m.value.AsInt32();
}
bool Bool(const Member& m) {
  if (!m.value.IsPrimitive(PrimitiveType::Boolean))
    throw Damaged{fmt::format("member {}: expected a boolean", m.name)};
  return m.value.AsBool();
}
float Float(const Member& m) {
  if (!m.value.IsPrimitive(PrimitiveType::Single))
    throw Damaged{fmt::format("member {}: expected a 32-bit float", m.name)};
  return m.value.AsSingle();
}

// A one-dimensional array of `type` elements, as `what` says in errors.
const ArrayObject& VectorOf(const Graph& g, const Value& v, PrimitiveType type,
                            const std::string& what) {
  const ArrayObject* a = v.kind == Value::Kind::Object ? g.At(v).AsArray() : nullptr;
  const bool single = a && a->lengths.size() == 1 &&
                      (a->shape == ArrayShape::Single || a->shape == ArrayShape::SingleOffset);
  if (!single || a->element.binary != BinaryType::Primitive || a->element.primitive != type) {
    throw Damaged{fmt::format("{}: expected an array of {}", what,
                              type == PrimitiveType::Boolean ? "booleans" : "32-bit integers")};
  }
  return *a;
}

MemorySystemData::Tabs ReadTabs(const Graph& g, const Member& m) {
  const ArrayObject* outer =
      m.value.kind == Value::Kind::Object ? g.At(m.value).AsArray() : nullptr;
  if (!outer || outer->lengths.size() != 1 || outer->HoldsRaw() ||
      outer->element.binary == BinaryType::Primitive) {
    throw Damaged{"member tabs: expected an array of boolean arrays"};
  }
  MemorySystemData::Tabs tabs(outer->items.size());
  for (std::size_t t = 0; t < tabs.size(); ++t) {
    const Value& v = outer->items[t];
    if (v.IsNull()) continue;
    const ArrayObject& inner = VectorOf(g, v, PrimitiveType::Boolean, fmt::format("tabs[{}]", t));
    tabs[t].emplace(inner.raw.begin(), inner.raw.end());
  }
  return tabs;
}

std::vector<std::int32_t> ReadIndices(const Graph& g, const Member& m) {
  const ArrayObject& a = VectorOf(g, m.value, PrimitiveType::Int32, "member seletectedIndex");
  std::vector<std::int32_t> out(a.Count());
  if (!out.empty()) std::memcpy(out.data(), a.raw.data(), out.size() * sizeof(std::int32_t));
  return out;
}

}  // namespace

Graph SaveGraph(const MemorySystemData& d) {
  Graph g;
  ClassObject root;
  root.name = kSaveClass;
  root.library = kSaveLibrary;
  root.members.resize(12);
  g.root = g.Add(Object{0, ClassObject{}});

  const auto i32 = TypeInfo::Primitive(PrimitiveType::Int32);
  const auto boolean = TypeInfo::Primitive(PrimitiveType::Boolean);
  auto* m = root.members.data();
  Put(m[0], "money", i32, Value::Of(d.money));
  Put(m[1], "keys", i32, Value::Of(d.keys));
  Put(m[2], "level", i32, Value::Of(d.level));
  Put(m[3], "levelDisplay", i32, Value::Of(d.levelDisplay));
  Put(m[4], "isNewSession", boolean, Value::Of(d.isNewSession));
  Put(m[5], "isNewSave", boolean, Value::Of(d.isNewSave));
  Put(m[6], "isHapticsOn", boolean, Value::Of(d.isHapticsOn));
  Put(m[7], "boughtNoAds", boolean, Value::Of(d.boughtNoAds));
  Put(m[8], "costumeIndex", i32, Value::Of(d.costumeIndex));
  Put(m[9], "nextCostumeProgression", TypeInfo::Primitive(PrimitiveType::Single),
      Value::Of(d.nextCostumeProgression));

  Value tabs;
  if (d.tabs) {
    ArrayObject outer;
    outer.shape = ArrayShape::Jagged;
    outer.lengths.push_back(static_cast<std::int32_t>(d.tabs->size()));
    outer.element = TypeInfo::PrimitiveArray(PrimitiveType::Boolean);
    outer.items.reserve(d.tabs->size());
    for (const auto& tab : *d.tabs) {
      if (!tab) {
        outer.items.push_back(Value::Null());
        continue;
      }
      ArrayObject inner = PrimitiveArray(PrimitiveType::Boolean, tab->size());
      inner.raw.assign(tab->begin(), tab->end());
      outer.items.push_back(AddArray(g, std::move(inner)));
    }
    tabs = AddArray(g, std::move(outer));
  }
  Put(m[10], "tabs", TypeInfo::SystemClass("System.Boolean[][]"), tabs);

  Value selected;
  if (d.seletectedIndex) {
    ArrayObject a = PrimitiveArray(PrimitiveType::Int32, d.seletectedIndex->size());
    a.raw.resize(d.seletectedIndex->size() * sizeof(std::int32_t));
    if (!a.raw.empty()) std::memcpy(a.raw.data(), d.seletectedIndex->data(), a.raw.size());
    selected = AddArray(g, std::move(a));
  }
  Put(m[11], "seletectedIndex", TypeInfo::PrimitiveArray(PrimitiveType::Int32), selected);

  g.objects[g.root].body = std::move(root);
  return g;
}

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
    for (const Member& m : root->members) {
      const std::string& n = m.name;
      if (n == "money")
        d.money = Int(m);
      else if (n == "keys")
        d.keys = Int(m);
      else if (n == "level")
        d.level = Int(m);
      else if (n == "levelDisplay")
        d.levelDisplay = Int(m);
      else if (n == "isNewSession")
        d.isNewSession = Bool(m);
      else if (n == "isNewSave")
        d.isNewSave = Bool(m);
      else if (n == "isHapticsOn")
        d.isHapticsOn = Bool(m);
      else if (n == "boughtNoAds")
        d.boughtNoAds = Bool(m);
      else if (n == "costumeIndex")
        d.costumeIndex = Int(m);
      else if (n == "nextCostumeProgression")
        d.nextCostumeProgression = Float(m);
      else if (n == "tabs")
        d.tabs = m.value.IsNull() ? std::nullopt : std::optional(ReadTabs(g, m));
      else if (n == "seletectedIndex")
        d.seletectedIndex = m.value.IsNull() ? std::nullopt : std::optional(ReadIndices(g, m));
    }
    result.status = SaveDecode::Status::Record;
    result.record = std::move(d);
  } catch (const Damaged& e) {
    result.status = SaveDecode::Status::Damaged;
    result.error = e.why;
  }
  return result;
}

SaveDecode DecodeSave(std::span<const std::uint8_t> bytes) {
  if (auto direct = layout::Decode(bytes)) {
    SaveDecode result;
    result.status = SaveDecode::Status::Record;
    result.record = std::move(direct);
    return result;
  }
  engine::nrbf::DecodeResult decoded = engine::nrbf::Decode(bytes);
  if (!decoded.graph) {
    SaveDecode result;
    result.error = std::move(decoded.error);
    return result;
  }
  return SaveFromGraph(*decoded.graph);
}

}  // namespace game
