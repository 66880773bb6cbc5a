#include "game/session/SaveLayout.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#include "engine/platform/Nrbf.hpp"
#include "game/session/SaveCodec.hpp"

namespace game::layout {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Tabs = MemorySystemData::Tabs;
using Ints = std::vector<std::int32_t>;

// Record codes, and the type codes the writer's arrays use.
constexpr std::uint8_t kBinaryArray = 0x07;
constexpr std::uint8_t kMemberReference = 0x09;
constexpr std::uint8_t kObjectNull = 0x0A;
constexpr std::uint8_t kMessageEnd = 0x0B;
constexpr std::uint8_t kArraySinglePrimitive = 0x0F;
constexpr std::uint8_t kJagged = 0x01;          // array shape
constexpr std::uint8_t kPrimitiveArray = 0x07;  // element type of a jagged array
constexpr std::uint8_t kBoolean = 0x01;         // primitive types
constexpr std::uint8_t kInt32 = 0x08;

// Integer arrays are copied as they lie in the stream (little-endian).
static_assert(std::endian::native == std::endian::little);

// Object ids after the root (1) and its library (2).
constexpr std::int32_t kFirstArrayId = 3;
constexpr std::int64_t kNull = INT64_MIN;  // a null reference

// A number or a flag, stored inline.
template <class T>
concept Scalar = std::is_arithmetic_v<T>;

void U8(Bytes& out, std::uint8_t b) {
  out.push_back(b);
}
void I32(Bytes& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                             static_cast<std::uint8_t>(u >> 16),
                             static_cast<std::uint8_t>(u >> 24)};
  out.insert(out.end(), b, b + 4);
}
// A reference to `id`, or a null for 0.
void Ref(Bytes& out, std::int32_t id) {
  if (id == 0) {
    U8(out, kObjectNull);
    return;
  }
  U8(out, kMemberReference);
  I32(out, id);
}

// The writer runs three passes over the fields, in BinaryFormatter's record
// order: the values (arrays as references), then the arrays the values refer
// to, then the arrays those refer to.
enum class Pass { Values, Arrays, Nested };

// Ids as BinaryFormatter gives them, one counter in order of first
// reference. Every pass meets the arrays in the order the values pass
// numbered them, so each pass counts them again from the same start.
struct Ids {
  std::int32_t array = kFirstArrayId;  // the next array a value refers to
  std::int32_t nested = 0;             // the next array an array refers to
};

// The header of a single primitive array; its elements follow.
void PrimitiveArray(Bytes& out, std::int32_t id, std::size_t length, std::uint8_t type) {
  U8(out, kArraySinglePrimitive);
  I32(out, id);
  I32(out, static_cast<std::int32_t>(length));
  U8(out, type);
}

// Each type of field in each pass.
template <Pass P, Scalar T>
void Put(Bytes& out, Ids&, T v) {
  if constexpr (P == Pass::Values && std::is_same_v<T, bool>) {
    U8(out, v);
  } else if constexpr (P == Pass::Values) {
    static_assert(sizeof(T) == 4);
    I32(out, std::bit_cast<std::int32_t>(v));
  }
}

template <Pass P>
void Put(Bytes& out, Ids& ids, const std::optional<Tabs>& tabs) {
  if constexpr (P == Pass::Values) {
    Ref(out, tabs ? ids.array++ : 0);
  } else if constexpr (P == Pass::Arrays) {
    if (!tabs) return;
    U8(out, kBinaryArray);
    I32(out, ids.array++);
    U8(out, kJagged);
    I32(out, 1);  // rank
    I32(out, static_cast<std::int32_t>(tabs->size()));
    U8(out, kPrimitiveArray);
    U8(out, kBoolean);
    for (const auto& tab : *tabs) Ref(out, tab ? ids.nested++ : 0);
  } else {
    if (!tabs) return;
    for (const auto& tab : *tabs) {
      if (!tab) continue;
      PrimitiveArray(out, ids.nested++, tab->size(), kBoolean);
      out.insert(out.end(), tab->begin(), tab->end());
    }
  }
}

template <Pass P>
void Put(Bytes& out, Ids& ids, const std::optional<Ints>& ints) {
  if constexpr (P == Pass::Values) {
    Ref(out, ints ? ids.array++ : 0);
  } else if constexpr (P == Pass::Arrays) {
    if (!ints) return;
    PrimitiveArray(out, ids.array++, ints->size(), kInt32);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(ints->data());
    out.insert(out.end(), bytes, bytes + ints->size() * 4);
  }
}

// Returns the ids left after the pass.
template <Pass P>
Ids PutFields(const MemorySystemData& d, Ids ids, Bytes& out) {
  ForEachSaveField([&](const auto& field) { Put<P>(out, ids, d.*field.member); });
  return ids;
}

// Header, library and class record: the same for every record. Taken from
// the graph codec's bytes for a record without arrays, where nothing but
// the message end follows the values.
const Bytes& Prefix() {
  static const Bytes prefix = [] {
    const MemorySystemData bare;
    Bytes bytes = engine::nrbf::Encode(SaveGraph(bare));
    Bytes values;
    PutFields<Pass::Values>(bare, Ids{}, values);
    bytes.resize(bytes.size() - values.size() - 1);
    return bytes;
  }();
  return prefix;
}

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> b, std::size_t pos) : b_(b), pos_(pos) {}
  bool Has(std::size_t n) const { return n <= b_.size() - pos_; }
  std::size_t Left() const { return b_.size() - pos_; }
  // Callers check Has() first.
  std::uint8_t U8() { return b_[pos_++]; }
  std::int32_t I32() {
    std::uint32_t u = 0;
    std::memcpy(&u, b_.data() + pos_, 4);
    pos_ += 4;
    return static_cast<std::int32_t>(u);
  }
  std::span<const std::uint8_t> Take(std::size_t n) {
    pos_ += n;
    return b_.subspan(pos_ - n, n);
  }

 private:
  std::span<const std::uint8_t> b_;
  std::size_t pos_;
};

// A reference to an id, or a null.
bool ReadRef(Reader& r, std::int64_t& ref) {
  if (!r.Has(1)) return false;
  const std::uint8_t tag = r.U8();
  if (tag == kObjectNull) {
    ref = kNull;
    return true;
  }
  if (tag != kMemberReference || !r.Has(4)) return false;
  ref = r.I32();
  return true;
}

// Each type of field among the values: numbers and flags inline, arrays as
// a reference kept in `ref`.
template <Scalar T>
bool ReadValue(Reader& r, T& v, std::int64_t&) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!r.Has(1)) return false;
    v = r.U8() != 0;
  } else {
    static_assert(sizeof(T) == 4);
    if (!r.Has(4)) return false;
    v = std::bit_cast<T>(r.I32());
  }
  return true;
}
template <class Array>
bool ReadValue(Reader& r, std::optional<Array>&, std::int64_t& ref) {
  return ReadRef(r, ref);
}

struct ArrayRecord {
  enum Kind { Jagged, Bools, Ints };
  std::int32_t id = 0;
  Kind kind = Jagged;
  std::int32_t length = 0;
  std::span<const std::uint8_t> elements;  // for Bools and Ints
  std::vector<std::int64_t> refs;          // for Jagged: element ids, or kNull
};

// The array records after the values, found by id.
class Arrays {
 public:
  // Reads records up to the message end. False for a record other than the
  // writer's (a jagged array of boolean arrays, a boolean or integer array),
  // an id used twice or the root's, or a jagged array's element that is not
  // a boolean array.
  bool Read(Reader& r) {
    for (;;) {
      if (!r.Has(1)) return false;
      const std::uint8_t tag = r.U8();
      if (tag == kMessageEnd) return Index();
      if (tag == kBinaryArray) {
        if (!ReadJagged(r)) return false;
      } else if (tag != kArraySinglePrimitive || !ReadPrimitive(r)) {
        return false;
      }
    }
  }

  const ArrayRecord* Find(std::int64_t id, ArrayRecord::Kind kind) const {
    const auto it =
        std::lower_bound(byId_.begin(), byId_.end(),
                         std::pair<std::int32_t, std::size_t>(static_cast<std::int32_t>(id), 0));
    if (it == byId_.end() || it->first != id || records_[it->second].kind != kind) return nullptr;
    return &records_[it->second];
  }

 private:
  // Id, shape, rank, length, element type, then a reference per element.
  bool ReadJagged(Reader& r) {
    if (!r.Has(15)) return false;
    ArrayRecord a;
    a.id = r.I32();
    if (r.U8() != kJagged || r.I32() != 1) return false;
    a.length = r.I32();
    if (a.length < 0 || r.U8() != kPrimitiveArray || r.U8() != kBoolean) return false;
    if (static_cast<std::size_t>(a.length) > r.Left()) return false;
    a.refs.reserve(static_cast<std::size_t>(a.length));
    for (std::int32_t i = 0; i < a.length; ++i) {
      if (!ReadRef(r, a.refs.emplace_back())) return false;
    }
    records_.push_back(std::move(a));
    return true;
  }

  // Id, length, element type, then the elements.
  bool ReadPrimitive(Reader& r) {
    if (!r.Has(9)) return false;
    ArrayRecord a;
    a.id = r.I32();
    a.length = r.I32();
    const std::uint8_t type = r.U8();
    if (a.length < 0 || (type != kBoolean && type != kInt32)) return false;
    a.kind = type == kBoolean ? ArrayRecord::Bools : ArrayRecord::Ints;
    const std::size_t size = static_cast<std::size_t>(a.length) * (type == kBoolean ? 1 : 4);
    if (!r.Has(size)) return false;
    a.elements = r.Take(size);
    records_.push_back(std::move(a));
    return true;
  }

  bool Index() {
    byId_.reserve(records_.size());
    for (std::size_t i = 0; i < records_.size(); ++i) {
      if (records_[i].id == 1) return false;
      byId_.emplace_back(records_[i].id, i);
    }
    std::sort(byId_.begin(), byId_.end());
    for (std::size_t i = 1; i < byId_.size(); ++i) {
      if (byId_[i].first == byId_[i - 1].first) return false;
    }
    for (const ArrayRecord& a : records_) {
      for (std::int64_t ref : a.refs) {
        if (ref != kNull && !Find(ref, ArrayRecord::Bools)) return false;
      }
    }
    return true;
  }

  std::vector<ArrayRecord> records_;
  std::vector<std::pair<std::int32_t, std::size_t>> byId_;
};

// Each type of field from the array its value refers to.
template <Scalar T>
bool Resolve(const Arrays&, std::int64_t, T&) {
  return true;
}

bool Resolve(const Arrays& arrays, std::int64_t ref, std::optional<Tabs>& tabs) {
  if (ref == kNull) return true;
  const ArrayRecord* outer = arrays.Find(ref, ArrayRecord::Jagged);
  if (!outer || outer->refs.size() > MemorySystemData::kMaxTabs) return false;
  tabs.emplace(outer->refs.size());
  for (std::size_t t = 0; t < tabs->size(); ++t) {
    if (outer->refs[t] == kNull) continue;
    // Read() has checked that every element finds a boolean array.
    const auto slots = arrays.Find(outer->refs[t], ArrayRecord::Bools)->elements;
    if (slots.size() > MemorySystemData::kMaxSlots) return false;
    (*tabs)[t].emplace(slots.data(), slots.data() + slots.size());
  }
  return true;
}

bool Resolve(const Arrays& arrays, std::int64_t ref, std::optional<Ints>& ints) {
  if (ref == kNull) return true;
  const ArrayRecord* a = arrays.Find(ref, ArrayRecord::Ints);
  if (!a || static_cast<std::size_t>(a->length) > MemorySystemData::kMaxTabs) return false;
  ints.emplace(static_cast<std::size_t>(a->length));
  if (!ints->empty()) std::memcpy(ints->data(), a->elements.data(), ints->size() * 4);
  return true;
}

}  // namespace

void Encode(const MemorySystemData& d, std::vector<std::uint8_t>& out) {
  const Bytes& prefix = Prefix();
  out.insert(out.end(), prefix.begin(), prefix.end());
  const Ids afterValues = PutFields<Pass::Values>(d, Ids{}, out);
  const Ids start{kFirstArrayId, afterValues.array};  // nested arrays come after the others
  PutFields<Pass::Arrays>(d, start, out);
  PutFields<Pass::Nested>(d, start, out);
  U8(out, kMessageEnd);
}

std::optional<MemorySystemData> Decode(std::span<const std::uint8_t> bytes) {
  const Bytes& prefix = Prefix();
  if (bytes.size() < prefix.size() || !std::equal(prefix.begin(), prefix.end(), bytes.begin()))
    return std::nullopt;
  Reader r(bytes, prefix.size());

  MemorySystemData d;
  std::array<std::int64_t, kSaveFieldCount> refs{};  // of the array fields
  bool ok = true;
  std::size_t field = 0;
  ForEachSaveField([&](const auto& f) { ok = ok && ReadValue(r, d.*f.member, refs[field++]); });

  Arrays arrays;
  if (!ok || !arrays.Read(r)) return std::nullopt;
  field = 0;
  ForEachSaveField([&](const auto& f) { ok = ok && Resolve(arrays, refs[field++], d.*f.member); });
  if (!ok) return std::nullopt;
  return d;
}

}  // namespace game::layout
