/*
 * Writes a Graph as a stream, breadth first from its root. Encoder::Run() writes the header, then
 * takes objects from a queue until it is empty. WriteObject() picks the class, array or string
 * form, and Reference() writes object values, numbering an object when first met and queueing it
 * unless it is a string. Libraries take their numbers from the same counter, so the order of
 * writes decides every id. Objects that the root does not lead to are not written.
 */
#include "engine/platform/Nrbf.hpp"

#include <deque>
#include <map>
#include <stdexcept>
#include <string_view>

#include "engine/platform/NrbfInternal.hpp"

namespace engine::nrbf {

namespace {

using namespace detail;

// Serves one Run(), as ids, layouts and libraries are not reset. It keeps references to the graph
// and the output, which must outlive it.
class Encoder {
 public:
  Encoder(const Graph& graph, std::vector<std::uint8_t>& out)
      : graph_(graph), out_(out), ids_(graph.objects.size(), 0) {}

  void Run() {
    const ObjectIndex root = graph_.root;
    // Checked before the first byte is written, so an empty graph throws and leaves the output as
    // it was.
    if (root >= graph_.objects.size())
      throw std::out_of_range("nrbf::Encode: the graph has no root");
    ids_[root] = nextId_++;
    U8(kHeader);
    I32(ids_[root]);
    // The header id, then version 1.0; the decoder accepts only major version 1.
    I32(-1);
    I32(1);
    I32(0);
    queue_.push_back(root);
    while (!queue_.empty()) {
      const ObjectIndex index = queue_.front();
      queue_.pop_front();
      WriteObject(index);
    }
    U8(kMessageEnd);
  }

 private:
  void U8(std::uint8_t b) { out_.push_back(b); }
  void Bits(std::uint64_t v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void I32(std::int32_t v) { Bits(static_cast<std::uint32_t>(v), 4); }
  void String(std::string_view s) {
    auto length = static_cast<std::uint32_t>(s.size());
    // Seven bits at a time, lowest first, with the high bit set while more follow: 300 becomes AC
    // 02. The body runs at least once, so an empty string still gets its zero length byte.
    do {
      const auto b = static_cast<std::uint8_t>(length & 0x7F);
      length >>= 7;
      U8(length ? b | 0x80 : b);
    } while (length);
    out_.insert(out_.end(), s.begin(), s.end());
  }

  void Primitive(const Value& v, PrimitiveType type) {
    if (type == PrimitiveType::Char) {
      // The reverse of the decoder's Utf8Char(): 0x20AC is below 0x10000 and becomes the three
      // bytes E2 82 AC.
      const auto cp = static_cast<std::uint32_t>(v.bits);
      if (cp < 0x80) {
        U8(static_cast<std::uint8_t>(cp));
      } else if (cp < 0x800) {
        U8(static_cast<std::uint8_t>(0xC0 | (cp >> 6)));
        U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
      } else if (cp < 0x10000) {
        U8(static_cast<std::uint8_t>(0xE0 | (cp >> 12)));
        U8(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
        U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
      } else {
        U8(static_cast<std::uint8_t>(0xF0 | (cp >> 18)));
        U8(static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
        U8(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
        U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
      }
    } else if (type == PrimitiveType::Decimal) {
      // `bits` is an index into `texts`; one outside the table is written as the text 0.
      String(v.bits < graph_.texts.size() ? std::string_view(graph_.texts[v.bits])
                                          : std::string_view("0"));
    } else {
      Bits(v.bits, FixedSize(type));
    }
  }

  // Class members are declared Object where the stream named a user class:
  // its library would have to precede the class record.
  static TypeInfo Declared(TypeInfo t) {
    if (t.binary == BinaryType::Class) return TypeInfo{};
    return t;
  }

  // Used for members without type information. A null or a non-string object gives the default,
  // Object, whose values carry their own tags.
  TypeInfo Inferred(const Value& v) const {
    if (v.kind == Value::Kind::Primitive) return TypeInfo::Primitive(v.type);
    if (v.kind == Value::Kind::Object && graph_.objects.at(v.object).AsString())
      return {BinaryType::String};
    return TypeInfo{};
  }

  // Class needs no case here, since Declared() has already turned it into Object.
  void TypeExtra(const TypeInfo& t) {
    switch (t.binary) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        U8(static_cast<std::uint8_t>(t.primitive));
        break;
      case BinaryType::SystemClass:
        String(t.className);
        break;
      default:
        break;
    }
  }

  void WriteObject(ObjectIndex index) {
    const Object& object = graph_.objects[index];
    if (const ClassObject* c = object.AsClass()) {
      WriteClass(index, *c);
    } else if (const ArrayObject* a = object.AsArray()) {
      WriteArray(index, *a);
    } else {
      // Only a root string gets here, as Reference() writes other strings in place and never
      // queues them.
      U8(kBinaryObjectString);
      I32(ids_[index]);
      String(*object.AsString());
    }
  }

  void WriteClass(ObjectIndex index, const ClassObject& c) {
    std::vector<TypeInfo> types;
    types.reserve(c.members.size());
    for (const Member& m : c.members)
      types.push_back(m.type ? Declared(*m.type) : Inferred(m.value));

    std::int32_t libraryId = 0;
    if (!c.library.empty()) {
      auto lib = libraries_.find(c.library);
      // Classes are written only from the queue, between top-level records, so a library record
      // can go out here. Its id is taken after the object's own: a root class with a library gets
      // 1 and the library 2.
      if (lib == libraries_.end()) {
        lib = libraries_.emplace(c.library, nextId_++).first;
        U8(kBinaryLibrary);
        I32(lib->second);
        String(c.library);
      }
      libraryId = lib->second;
    }

    // The types are part of the key because inferred types can differ between two objects of one
    // class. Sharing a layout would then make a reader take the values for the wrong types.
    std::string key = c.library + '\n' + c.name;
    for (std::size_t i = 0; i < c.members.size(); ++i) {
      key += '\n';
      key += c.members[i].name;
      key += static_cast<char>(types[i].binary);
      key += static_cast<char>(types[i].primitive);
      key += types[i].className;
    }
    const auto layout = layouts_.find(key);
    if (layout != layouts_.end()) {
      U8(kClassWithId);
      I32(ids_[index]);
      // The id of the first object written with this layout, which is how the reader finds it.
      I32(layout->second);
    } else {
      layouts_.emplace(std::move(key), ids_[index]);
      U8(c.library.empty() ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
      I32(ids_[index]);
      String(c.name);
      I32(static_cast<std::int32_t>(c.members.size()));
      // Names, then all kinds, then their details, then the library: the order in which
      // ReadLayout() reads them.
      for (const Member& m : c.members) String(m.name);
      for (const TypeInfo& t : types) U8(static_cast<std::uint8_t>(t.binary));
      for (const TypeInfo& t : types) TypeExtra(t);
      if (!c.library.empty()) I32(libraryId);
    }

    for (std::size_t i = 0; i < c.members.size(); ++i) {
      const Value& v = c.members[i].value;
      // No tag is written here, as the reader knows the type from the layout.
      if (types[i].binary == BinaryType::Primitive) {
        Primitive(v, types[i].primitive);
      } else if (v.kind == Value::Kind::Primitive) {
        U8(kMemberPrimitiveTyped);
        U8(static_cast<std::uint8_t>(v.type));
        Primitive(v, v.type);
      } else {
        Reference(v);
      }
    }
  }

  // A null, or an object: strings are written in place where first met,
  // everything else is referenced and queued.
  void Reference(const Value& v) {
    if (v.kind == Value::Kind::Null) {
      U8(kObjectNull);
      return;
    }
    if (v.kind == Value::Kind::Primitive) {
      U8(kMemberPrimitiveTyped);
      U8(static_cast<std::uint8_t>(v.type));
      Primitive(v, v.type);
      return;
    }
    // Ids start at 1, so 0 means not met yet. The id is set before the object itself is written,
    // so cycles end and no object is queued twice. at() throws for an index outside the graph.
    std::int32_t& id = ids_.at(v.object);
    if (id != 0) {
      U8(kMemberReference);
      I32(id);
      return;
    }
    id = nextId_++;
    if (const std::string* s = graph_.objects[v.object].AsString()) {
      U8(kBinaryObjectString);
      I32(id);
      String(*s);
      return;
    }
    U8(kMemberReference);
    I32(id);
    queue_.push_back(v.object);
  }

  // Picks the shortest record for the run: 255 nulls take two bytes, 0D FF, and 300 take five, 0E
  // 2C 01 00 00.
  void Nulls(std::uint32_t run) {
    if (run == 1) {
      U8(kObjectNull);
    } else if (run < 256) {
      U8(kObjectNullMultiple256);
      U8(static_cast<std::uint8_t>(run));
    } else {
      U8(kObjectNullMultiple);
      I32(static_cast<std::int32_t>(run));
    }
  }

  void WriteArray(ObjectIndex index, const ArrayObject& a) {
    const bool single = a.shape == ArrayShape::Single && a.lengths.size() == 1;
    const std::int32_t id = ids_[index];
    const TypeInfo element = Declared(a.element);
    if (single && element.binary == BinaryType::Primitive) {
      U8(kArraySinglePrimitive);
      I32(id);
      // Lengths are written as stored, here and below, so they must agree with the number of
      // elements the array holds.
      I32(a.lengths[0]);
      U8(static_cast<std::uint8_t>(element.primitive));
    } else if (single &&
               (element.binary == BinaryType::Object || element.binary == BinaryType::String)) {
      U8(element.binary == BinaryType::Object ? kArraySingleObject : kArraySingleString);
      I32(id);
      I32(a.lengths[0]);
    } else {
      U8(kBinaryArray);
      I32(id);
      U8(static_cast<std::uint8_t>(a.shape));
      I32(static_cast<std::int32_t>(a.lengths.size()));
      for (std::int32_t n : a.lengths) I32(n);
      const bool offsets = a.shape == ArrayShape::SingleOffset ||
                           a.shape == ArrayShape::JaggedOffset ||
                           a.shape == ArrayShape::RectangularOffset;
      if (offsets) {
        // The reader expects one lower bound per dimension for these shapes, so missing ones are
        // written as 0.
        for (std::size_t i = 0; i < a.lengths.size(); ++i)
          I32(i < a.lowerBounds.size() ? a.lowerBounds[i] : 0);
      }
      U8(static_cast<std::uint8_t>(element.binary));
      TypeExtra(element);
    }

    // Raw elements are already in stream form and need no conversion.
    if (a.HoldsRaw()) {
      out_.insert(out_.end(), a.raw.begin(), a.raw.end());
      return;
    }
    if (element.binary == BinaryType::Primitive) {
      for (const Value& v : a.items) Primitive(v, element.primitive);
      return;
    }
    // Jagged arrays get one null record per null element, as BinaryFormatter
    // writes them; other arrays batch runs of nulls.
    const bool batch = a.shape != ArrayShape::Jagged && a.shape != ArrayShape::JaggedOffset;
    std::uint32_t run = 0;
    for (const Value& v : a.items) {
      if (v.kind == Value::Kind::Null && batch) {
        ++run;
        continue;
      }
      // The pending run has to go out before this element to keep positions right: null, null, x
      // becomes a run of 2, then x.
      if (run) Nulls(run);
      run = 0;
      Reference(v);
    }
    // Nulls at the end have no later element to trigger the write in the loop.
    if (run) Nulls(run);
  }

  const Graph& graph_;
  std::vector<std::uint8_t>& out_;
  std::vector<std::int32_t> ids_;
  std::int32_t nextId_ = 1;
  std::deque<ObjectIndex> queue_;
  std::map<std::string, std::int32_t, std::less<>> libraries_;
  // From layout key to the id of the first object written with that layout.
  std::map<std::string, std::int32_t, std::less<>> layouts_;
};

}  // namespace

// Appends to `out` and keeps what it already holds. If encoding throws part way, the bytes written
// so far stay there.
void EncodeInto(const Graph& graph, std::vector<std::uint8_t>& out) {
  Encoder(graph, out).Run();
}

std::vector<std::uint8_t> Encode(const Graph& graph) {
  std::vector<std::uint8_t> out;
  EncodeInto(graph, out);
  return out;
}

}  // namespace engine::nrbf
