/*
 * Decodes a byte stream into a Graph in one forward pass, then links it up. Decode() runs a
 * Decoder, whose top-level loop hands each object record to ReadObject(); the class and array
 * readers go through ReadValue() for nested values. Each object gets its slot from Reserve(), and
 * object values hold only stream ids until ResolveReferences() turns them into indices after the
 * message end. The reads share one cursor, `pos_`, and check the bytes left before moving it. Bad
 * input throws DecodeError, which Decode() turns into the error text.
 */
#include "engine/platform/Nrbf.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "engine/platform/NrbfInternal.hpp"

namespace engine::nrbf {

namespace {

using namespace detail;

// Nested objects are read by recursion, so this bounds the call stack. Top-level records have
// depth 0; depth 64 is still read and 65 is rejected.
constexpr int kMaxDepth = 64;
// Elements kept as Values (of object, string, class, Char and Decimal arrays,
// all together) a stream may declare: one per input byte, as each takes a byte at
// least, plus an allowance for runs of nulls, which take less. Fixed-size
// primitive arrays need their bytes and are checked against them instead.
constexpr std::uint64_t kElementsPerByte = 1;
constexpr std::uint64_t kElementAllowance = 65536;
// Reservations from declared counts stop here; longer lists grow as their
// data is really read.
constexpr std::size_t kMaxReserve = 4096;
constexpr int kMaxRank = 32;
// Placeholder index of an object Value whose `bits` still hold a stream id, until Resolve()
// replaces it.
constexpr std::uint32_t kUnresolved = 0xFFFFFFFFu;

bool ValidPrimitive(std::uint8_t t) {
  return t >= 1 && t <= 18 && t != 4;
}
// Types a primitive value (member, array element, typed record) may have.
bool ValuePrimitive(std::uint8_t t) {
  // Null (17) and String (18) are left out, so ReadPrimitive() never asks Bits() for 0 bytes.
  return ValidPrimitive(t) && t != 17 && t != 18;
}

// Thrown at whatever depth the input turns out to be bad; only Decode() catches it.
struct DecodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A class as its record declares it, without values, kept so that later kClassWithId records can
// name it by id instead of repeating it.
struct Layout {
  std::string name;
  std::optional<std::int32_t> libraryId;  // none for system classes
  std::vector<std::string> memberNames;
  // When present, one entry per member name in the same order; when absent, each member value
  // carries its own tag.
  std::optional<std::vector<TypeInfo>> types;
};

class Decoder {
 public:
  // Both allowances are fixed here from the input size and only shrink afterwards. For 1,000
  // bytes, `budget_` is 64,000 + 16,777,216 = 16,841,216 and `elements_` is 1,000 + 65,536 =
  // 66,536.
  Decoder(std::span<const std::uint8_t> bytes, const DecodeLimits& limits)
      : bytes_(bytes),
        maxObjects_(limits.maxObjects),
        budget_(std::uint64_t{bytes.size()} * 64 + (std::uint64_t{1} << 24)),
        elements_(std::uint64_t{bytes.size()} * kElementsPerByte + kElementAllowance) {}

  // Can be used once, as it moves the graph out at the end. Bytes after the message end are not
  // looked at.
  Graph Run() {
    if (U8() != kHeader) Fail("the stream does not start with a serialization header");
    const std::int32_t rootId = I32();
    I32();  // header id
    const std::size_t versionAt = pos_;
    const std::int32_t major = I32();
    I32();  // minor version
    if (major != 1) FailAt(versionAt, fmt::format("unsupported format version {}", major));

    for (;;) {
      const std::size_t at = pos_;
      const std::uint8_t tag = U8();
      if (tag == kMessageEnd) break;
      if (tag == kBinaryLibrary) {
        ReadLibrary();
        continue;
      }
      // ReadObject() returns false for nulls, references and typed primitives, so these are
      // accepted only as values inside an object.
      if (!ReadObject(tag, 0))
        FailAt(at, fmt::format("record type {} cannot stand at the top level", tag));
    }

    ResolveReferences();
    // The header names the root before any object has been read, so its id can only be looked up
    // now.
    const auto root = byId_.find(rootId);
    if (root == byId_.end()) Fail(fmt::format("the root object (id {}) never appears", rootId));
    graph_.root = root->second;
    return std::move(graph_);
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { FailAt(pos_, what); }
  [[noreturn]] static void FailAt(std::size_t at, const std::string& what) {
    throw DecodeError(fmt::format("{} (at byte {})", what, at));
  }

  // Each advance of `pos_` is checked first, so it never passes the end and the subtraction cannot
  // wrap.
  std::size_t Left() const { return bytes_.size() - pos_; }
  // Null runs and class records reusing a layout make more of the input
  // than it holds; their share of memory is bounded by the input's size.
  void Spend(std::uint64_t n) {
    // Comparing before subtracting keeps the unsigned budget from wrapping.
    if (n > budget_) Fail("the data describes more objects than its size allows");
    budget_ -= n;
  }
  // An array declaring `n` elements, charged before any is read.
  void SpendElements(std::uint64_t n) {
    if (n > elements_) Fail("the data describes more objects than its size allows");
    elements_ -= n;
  }
  // Room to reserve for `n` declared items of at least `minBytes` each.
  std::size_t Reservable(std::uint64_t n, std::size_t minBytes) const {
    // With 1,000,000 items declared, 500 bytes left and `minBytes` 1, this gives 500.
    return static_cast<std::size_t>(std::min<std::uint64_t>({n, Left() / minBytes, kMaxReserve}));
  }
  void Need(std::size_t n) const {
    if (n > Left()) Fail("the data ends too early");
  }
  std::uint8_t U8() {
    Need(1);
    return bytes_[pos_++];
  }
  // Little-endian, for `n` up to 8: the bytes 2C 01 give 0x2C | (0x01 << 8) = 300.
  std::uint64_t Bits(std::size_t n) {
    Need(n);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += n;
    return v;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Bits(4))); }
  std::int32_t Count(const char* what) {
    const std::int32_t n = I32();
    if (n < 0) Fail(fmt::format("negative {} {}", what, n));
    return n;
  }

  // Reads a length in groups of 7 bits, lowest first, then that many bytes. AC 02 gives 0x2C + (2
  // << 7) = 300.
  std::string String() {
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      const std::uint8_t b = U8();
      // The fifth byte may add only 3 bits and no continuation flag, so the length stays below
      // 2^31 and the loop ends here at the latest.
      if (shift == 28 && b > 0x07) Fail("string length out of range");
      length |= std::uint32_t{b & 0x7Fu} << shift;
      if (!(b & 0x80)) break;
    }
    // Checked before the string is built, so a huge declared length allocates nothing.
    Need(length);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return s;
  }

  // The lead byte tells how many continuation bytes follow, and each of those adds 6 bits: E2 82
  // AC gives 2, then 0x82, then 0x20AC.
  std::uint64_t Utf8Char() {
    const std::uint8_t lead = U8();
    int extra = 0;
    std::uint32_t cp = 0;
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      Fail("invalid UTF-8 in a Char value");
    }
    for (int i = 0; i < extra; ++i) {
      const std::uint8_t b = U8();
      if ((b & 0xC0) != 0x80) Fail("invalid UTF-8 in a Char value");
      cp = (cp << 6) | (b & 0x3Fu);
    }
    return cp;
  }

  PrimitiveType Primitive() {
    const std::uint8_t t = U8();
    if (!ValuePrimitive(t)) Fail(fmt::format("invalid primitive type {}", t));
    return static_cast<PrimitiveType>(t);
  }

  Value ReadPrimitive(PrimitiveType type) {
    Value v;
    v.kind = Value::Kind::Primitive;
    v.type = type;
    if (type == PrimitiveType::Char) {
      v.bits = Utf8Char();
    } else if (type == PrimitiveType::Decimal) {
      // A Decimal is stored as text of varying length, so the text goes to a side table and the
      // value keeps its index.
      v.bits = graph_.texts.size();
      graph_.texts.push_back(String());
    } else {
      v.bits = Bits(FixedSize(type));
      // Any nonzero byte becomes 1, so equal booleans have equal bits.
      if (type == PrimitiveType::Boolean) v.bits = v.bits != 0;
    }
    return v;
  }

  // Takes the kind byte as an argument because class records list all kinds before the first
  // detail. `binary` must have come from BinaryTypeByte(), which checks its range.
  TypeInfo ReadTypeInfo(std::uint8_t binary) {
    TypeInfo info;
    info.binary = static_cast<BinaryType>(binary);
    switch (info.binary) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        info.primitive = Primitive();
        break;
      case BinaryType::SystemClass:
        info.className = String();
        break;
      case BinaryType::Class:
        info.className = String();
        info.libraryId = I32();
        // Only noted here: the library record may come later, so ResolveReferences() does the
        // check.
        libraryUses_.push_back(info.libraryId);
        break;
      default:
        break;
    }
    return info;
  }

  std::uint8_t BinaryTypeByte() {
    const std::uint8_t b = U8();
    if (b > 7) Fail(fmt::format("invalid member type {}", b));
    return b;
  }

  void ReadLibrary() {
    const std::int32_t id = I32();
    std::string name = String();
    if (!libraries_.emplace(id, std::move(name)).second)
      Fail(fmt::format("library id {} appears twice", id));
  }

  // Called before the body is read, so a parent's index is lower than those of the objects nested
  // in it, and a nested record that repeats the id is rejected. The slot holds an empty
  // ClassObject until the caller stores the body.
  ObjectIndex Reserve(std::int32_t id) {
    const auto index = static_cast<ObjectIndex>(graph_.objects.size());
    if (index >= maxObjects_)
      Fail(fmt::format("the data holds more than {} objects", maxObjects_));
    if (!byId_.emplace(id, index).second) Fail(fmt::format("object id {} appears twice", id));
    graph_.objects.emplace_back().id = id;
    return index;
  }

  // The cast to unsigned keeps negative ids intact: -1 is held as 0xFFFFFFFF, and Resolve() casts
  // it back.
  static Value Unresolved(std::int32_t id) {
    return {Value::Kind::Object, PrimitiveType::Null, kUnresolved, static_cast<std::uint32_t>(id)};
  }

  // Reads the object record `tag` (already consumed). Returns false when
  // `tag` is not an object record.
  bool ReadObject(std::uint8_t tag, int depth, std::int32_t* idOut = nullptr) {
    if (depth > kMaxDepth) Fail("objects nested too deeply");
    std::int32_t id = 0;
    switch (tag) {
      case kClassWithId:
        id = ReadClassWithId(depth);
        break;
      case kSystemClassWithMembers:
      case kClassWithMembers:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes:
        id = ReadClassWithLayout(tag, depth);
        break;
      case kBinaryObjectString: {
        id = I32();
        const ObjectIndex index = Reserve(id);
        graph_.objects[index].body = String();
        break;
      }
      case kArraySinglePrimitive:
      case kArraySingleObject:
      case kArraySingleString:
        id = ReadSingleArray(tag, depth);
        break;
      case kBinaryArray:
        id = ReadBinaryArray(depth);
        break;
      case kMethodCall:
      case kMethodReturn:
        Fail("remoting method messages are not object graphs");
      default:
        return false;
    }
    if (idOut) *idOut = id;
    return true;
  }

  // A class record reusing the layout of an earlier one. Returns its id.
  std::int32_t ReadClassWithId(int depth) {
    const std::int32_t id = I32();
    const std::int32_t metadataId = I32();
    // Only records with their own layout are in `layouts_`, so naming the id of another
    // kClassWithId record fails.
    const auto layout = layouts_.find(metadataId);
    if (layout == layouts_.end())
      Fail(fmt::format("class layout {} is not defined before its use", metadataId));
    ReadClass(id, layout->second, depth);
    return id;
  }

  // A class record with its own layout, kept for later records. Returns its id.
  std::int32_t ReadClassWithLayout(std::uint8_t tag, int depth) {
    const std::int32_t id = I32();
    // The layout is stored before the values are read, so a nested object of the same class can
    // already refer to it. Nested records may add more layouts meanwhile; the reference passed to
    // ReadClass() stays valid because unordered_map does not move its elements on insertion.
    const auto [it, fresh] = layouts_.emplace(id, ReadLayout(tag));
    if (!fresh) Fail(fmt::format("object id {} appears twice", id));
    ReadClass(id, it->second, depth);
    return id;
  }

  // Class name and member names, then member types and library where the
  // record type `tag` has them.
  Layout ReadLayout(std::uint8_t tag) {
    Layout layout;
    layout.name = String();
    const std::int32_t count = Count("member count");
    // Each name takes at least its length byte, so there cannot be more members than bytes left.
    // This also bounds the size of `binaries`.
    if (static_cast<std::size_t>(count) > Left()) Fail("member count exceeds the data");
    layout.memberNames.reserve(Reservable(count, 1));
    for (std::int32_t i = 0; i < count; ++i) layout.memberNames.push_back(String());
    if (tag == kSystemClassWithMembersAndTypes || tag == kClassWithMembersAndTypes) {
      // The stream holds all the kind bytes first, then the details of those kinds that have some,
      // so two passes are needed.
      std::vector<std::uint8_t> binaries(count);
      for (auto& b : binaries) b = BinaryTypeByte();
      std::vector<TypeInfo> types;
      types.reserve(Reservable(count, 1));
      for (std::uint8_t b : binaries) types.push_back(ReadTypeInfo(b));
      layout.types = std::move(types);
    }
    if (tag == kClassWithMembers || tag == kClassWithMembersAndTypes) {
      layout.libraryId = I32();
      libraryUses_.push_back(*layout.libraryId);
    }
    return layout;
  }

  // A one-dimensional array from 0 of primitives, objects or strings. Returns its id.
  std::int32_t ReadSingleArray(std::uint8_t tag, int depth) {
    const std::int32_t id = I32();
    const ObjectIndex index = Reserve(id);
    ArrayObject array;
    array.lengths.push_back(Count("array length"));
    if (tag == kArraySinglePrimitive) {
      array.element = TypeInfo::Primitive(Primitive());
    } else {
      array.element.binary = tag == kArraySingleObject ? BinaryType::Object : BinaryType::String;
    }
    ReadElements(array, array.lengths[0], depth);
    graph_.objects[index].body = std::move(array);
    return id;
  }

  // An array of any shape, rank and element type. Returns its id.
  std::int32_t ReadBinaryArray(int depth) {
    const std::int32_t id = I32();
    const ObjectIndex index = Reserve(id);
    ArrayObject array;
    const std::uint8_t shape = U8();
    if (shape > 5) Fail(fmt::format("invalid array shape {}", shape));
    array.shape = static_cast<ArrayShape>(shape);
    const std::int32_t rank = I32();
    if (rank < 1 || rank > kMaxRank) Fail(fmt::format("invalid array rank {}", rank));
    std::uint64_t total = 1;
    for (std::int32_t i = 0; i < rank; ++i) {
      const std::int32_t length = Count("array length");
      array.lengths.push_back(length);
      total = std::min<std::uint64_t>(total * static_cast<std::uint64_t>(length),
                                      std::uint64_t{1} << 40);
    }
    // Shapes 3 to 5 are the offset ones, which store a lower bound per dimension.
    if (shape >= 3) {
      for (std::int32_t i = 0; i < rank; ++i) array.lowerBounds.push_back(I32());
    }
    array.element = ReadTypeInfo(BinaryTypeByte());
    ReadElements(array, total, depth);
    graph_.objects[index].body = std::move(array);
    return id;
  }

  void ReadClass(std::int32_t id, const Layout& layout, int depth) {
    const ObjectIndex index = Reserve(id);
    std::uint64_t size = layout.name.size() + layout.memberNames.size() * sizeof(Member);
    for (const std::string& n : layout.memberNames) size += n.size();
    // Charged before the members are allocated: a short record can reuse a large layout, so few
    // bytes can ask for much memory.
    Spend(size);
    ClassObject object;
    object.name = layout.name;
    object.members.resize(layout.memberNames.size());
    for (std::size_t i = 0; i < layout.memberNames.size(); ++i) {
      Member& m = object.members[i];
      m.name = layout.memberNames[i];
      if (layout.types) {
        m.type = (*layout.types)[i];
        // A declared primitive has no tag in the stream, only its bytes; every other member goes
        // through ReadValue().
        if (m.type->binary == BinaryType::Primitive) {
          m.value = ReadPrimitive(m.type->primitive);
          continue;
        }
      }
      // Needed for the call only: it stays 0, as runs are refused here.
      std::uint32_t run = 0;
      m.value = ReadValue(false, run, depth);
    }
    // The library's name may not have been read yet; ResolveReferences() fills it in.
    if (layout.libraryId) libraryOf_.emplace_back(index, *layout.libraryId);
    // Nested records may have grown the object table: store by index.
    graph_.objects[index].body = std::move(object);
  }

  // One value record: a reference, a null, a typed primitive or an object
  // written in place. Null runs (arrays only) come back as a null with
  // `run` set to their length.
  Value ReadValue(bool allowRuns, std::uint32_t& run, int depth) {
    run = 0;
    for (;;) {
      const std::size_t at = pos_;
      const std::uint8_t tag = U8();
      switch (tag) {
        case kBinaryLibrary:
          // A library record may stand before a value but is not one, so read on.
          ReadLibrary();
          continue;
        case kMemberReference:
          return Unresolved(I32());
        case kObjectNull:
          return Value::Null();
        case kObjectNullMultiple256:
        case kObjectNullMultiple: {
          if (!allowRuns) FailAt(at, "a run of nulls outside an array");
          const std::int32_t n = tag == kObjectNullMultiple256 ? U8() : I32();
          if (n < 1) FailAt(at, fmt::format("invalid null run of {}", n));
          run = static_cast<std::uint32_t>(n);
          return Value::Null();
        }
        case kMemberPrimitiveTyped:
          return ReadPrimitive(Primitive());
        default: {
          std::int32_t id = 0;
          if (!ReadObject(tag, depth + 1, &id))
            FailAt(at, fmt::format("record type {} where a value belongs", tag));
          // An object written in place is returned by id, just like a reference, and is resolved
          // in the same way later.
          return Unresolved(id);
        }
      }
    }
  }

  void ReadElements(ArrayObject& array, std::uint64_t total, int depth) {
    const bool raw = array.HoldsRaw();
    const std::size_t size = raw ? FixedSize(array.element.primitive) : 1;
    // Only object elements can come in runs of nulls: all others take
    // their bytes.
    const bool runs = array.element.binary != BinaryType::Primitive;
    // Dividing the bytes left, instead of multiplying `total`, avoids overflow and keeps the copy
    // below within the data: with 10 bytes left, 2 Int32 values pass (10 / 4 = 2) and 3 fail.
    if (!runs && total > Left() / size) Fail("array longer than the data");
    if (raw) {
      const std::size_t n = static_cast<std::size_t>(total) * size;
      array.raw.assign(bytes_.begin() + pos_, bytes_.begin() + pos_ + n);
      pos_ += n;
      if (array.element.primitive == PrimitiveType::Boolean) {
        // The same rule as in ReadPrimitive(): nonzero bytes become 1.
        for (auto& b : array.raw) b = b != 0;
      }
      return;
    }
    // Every element takes at least one byte, except inside runs of nulls.
    SpendElements(total);
    // Null runs can make `total` larger than the bytes left, so the declared count alone does not
    // decide the reservation.
    array.items.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(total, Left())));
    while (array.items.size() < total) {
      if (!runs) {
        array.items.push_back(ReadPrimitive(array.element.primitive));
        continue;
      }
      std::uint32_t run = 0;
      Value v = ReadValue(true, run, depth);
      if (run == 0) {
        array.items.push_back(v);
        continue;
      }
      // With 5 elements declared and 2 read, a run of 3 fits and a run of 4 fails. The subtraction
      // cannot wrap, as the loop goes on only while elements are missing.
      if (run > total - array.items.size()) Fail("a run of nulls longer than its array");
      // The added items are default Values, which are null.
      array.items.resize(array.items.size() + run);
    }
  }

  void Resolve(Value& v) {
    // Nulls and primitives are left alone: the bits of a primitive are its value, not an id.
    if (v.kind != Value::Kind::Object || v.object != kUnresolved) return;
    const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(v.bits));
    const auto it = byId_.find(id);
    if (it == byId_.end())
      throw DecodeError(fmt::format("a reference to object id {}, which never appears", id));
    v.object = it->second;
    // Clears the id, so a resolved value looks like one made by Value::Ref().
    v.bits = 0;
  }

  void ResolveReferences() {
    // Has to come before the next loop, whose at() relies on each library being present.
    for (std::int32_t id : libraryUses_) {
      if (!libraries_.count(id))
        throw DecodeError(fmt::format("library id {} is never defined", id));
    }
    for (const auto& [index, libraryId] : libraryOf_) {
      std::get<ClassObject>(graph_.objects[index].body).library = libraries_.at(libraryId);
    }
    for (Object& o : graph_.objects) {
      if (auto* c = std::get_if<ClassObject>(&o.body)) {
        for (Member& m : c->members) Resolve(m.value);
      } else if (auto* a = std::get_if<ArrayObject>(&o.body)) {
        for (Value& v : a->items) Resolve(v);
      }
    }
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t maxObjects_;
  std::size_t pos_ = 0;
  std::uint64_t budget_;    // bytes the decoded graph's classes may take beyond the input
  std::uint64_t elements_;  // array elements the rest of the stream may declare
  Graph graph_;
  // From stream id to index in `graph_.objects`, filled by Reserve().
  std::unordered_map<std::int32_t, ObjectIndex> byId_;
  // Keyed by the id of the object whose record defined the layout.
  std::unordered_map<std::int32_t, Layout> layouts_;
  std::unordered_map<std::int32_t, std::string> libraries_;
  // Library ids named by class records and type details; each must be defined by the end of the
  // stream.
  std::vector<std::int32_t> libraryUses_;
  // Class objects, by index, with the id of the library whose name they are still to receive.
  std::vector<std::pair<ObjectIndex, std::int32_t>> libraryOf_;
};

}  // namespace

// `graph` is assigned only once Run() has returned, so a rejected stream leaves it empty and sets
// `error`; no partly read graph gets out.
DecodeResult Decode(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  DecodeResult result;
  try {
    result.graph = Decoder(bytes, limits).Run();
  } catch (const DecodeError& e) {
    result.error = e.what();
  } catch (const std::bad_alloc&) {
    result.error = "out of memory";
  }
  return result;
}

}  // namespace engine::nrbf
