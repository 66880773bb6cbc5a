#include "game/session/SaveLayout.hpp"

#include <algorithm>
#include <cstring>

#include "engine/platform/Nrbf.hpp"
#include "game/session/SaveCodec.hpp"

namespace game::layout {

namespace {

constexpr std::size_t kValueBytes = 5 * 4 + 4 + 4;  // five ints, four bools, a float

// Header, library and class record: the same for every record.
const std::vector<std::uint8_t>& Prefix() {
  static const std::vector<std::uint8_t> prefix = [] {
    std::vector<std::uint8_t> bytes = engine::nrbf::Encode(SaveGraph(MemorySystemData()));
    bytes.resize(bytes.size() - kValueBytes - 3);  // the values, two nulls, message end
    return bytes;
  }();
  return prefix;
}

void U8(std::vector<std::uint8_t>& out, std::uint8_t b) {
  out.push_back(b);
}
void I32(std::vector<std::uint8_t>& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                             static_cast<std::uint8_t>(u >> 16),
                             static_cast<std::uint8_t>(u >> 24)};
  out.insert(out.end(), b, b + 4);
}

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> b, std::size_t pos) : b_(b), pos_(pos) {}
  bool Has(std::size_t n) const { return n <= b_.size() - pos_; }
  std::size_t Left() const { return b_.size() - pos_; }
  std::size_t pos() const { return pos_; }
  void Skip(std::size_t n) { pos_ += n; }
  // Callers check Has() first.
  std::uint8_t U8() { return b_[pos_++]; }
  std::int32_t I32() {
    std::uint32_t u = 0;
    std::memcpy(&u, b_.data() + pos_, 4);
    pos_ += 4;
    return static_cast<std::int32_t>(u);
  }

 private:
  std::span<const std::uint8_t> b_;
  std::size_t pos_;
};

constexpr std::int64_t kNull = INT64_MIN;

struct ArrayRecord {
  std::int32_t id;
  enum Kind { Jagged, Bools, Ints } kind;
  std::size_t offset;  // of the elements, for Bools and Ints
  std::int32_t length;
  std::vector<std::int64_t> refs;  // for Jagged: element ids, or kNull
};

}  // namespace

void Encode(const MemorySystemData& d, std::vector<std::uint8_t>& out) {
  const auto& prefix = Prefix();
  out.insert(out.end(), prefix.begin(), prefix.end());
  I32(out, d.money);
  I32(out, d.keys);
  I32(out, d.level);
  I32(out, d.levelDisplay);
  U8(out, d.isNewSession);
  U8(out, d.isNewSave);
  U8(out, d.isHapticsOn);
  U8(out, d.boughtNoAds);
  I32(out, d.costumeIndex);
  std::int32_t f = 0;
  std::memcpy(&f, &d.nextCostumeProgression, 4);
  I32(out, f);

  // Ids as BinaryFormatter gives them: root 1, library 2, then in order of
  // first reference.
  std::int32_t next = 3;
  const std::int32_t tabsId = d.tabs ? next++ : 0;
  const std::int32_t selectedId = d.seletectedIndex ? next++ : 0;
  for (const std::int32_t id : {tabsId, selectedId}) {
    if (id == 0) {
      U8(out, 0x0A);
    } else {
      U8(out, 0x09);
      I32(out, id);
    }
  }
  const std::int32_t firstTab = next;
  if (d.tabs) {
    U8(out, 0x07);
    I32(out, tabsId);
    U8(out, 0x01);  // jagged
    I32(out, 1);
    I32(out, static_cast<std::int32_t>(d.tabs->size()));
    U8(out, 0x07);  // of boolean arrays
    U8(out, 0x01);
    for (const auto& tab : *d.tabs) {
      if (!tab) {
        U8(out, 0x0A);
        continue;
      }
      U8(out, 0x09);
      I32(out, next++);
    }
  }
  if (d.seletectedIndex) {
    U8(out, 0x0F);
    I32(out, selectedId);
    I32(out, static_cast<std::int32_t>(d.seletectedIndex->size()));
    U8(out, 0x08);
    const std::size_t at = out.size();
    out.resize(at + d.seletectedIndex->size() * 4);
    if (!d.seletectedIndex->empty())
      std::memcpy(out.data() + at, d.seletectedIndex->data(), d.seletectedIndex->size() * 4);
  }
  if (d.tabs) {
    std::int32_t id = firstTab;
    for (const auto& tab : *d.tabs) {
      if (!tab) continue;
      U8(out, 0x0F);
      I32(out, id++);
      I32(out, static_cast<std::int32_t>(tab->size()));
      U8(out, 0x01);
      const std::size_t at = out.size();
      out.resize(at + tab->size());
      std::uint8_t* p = out.data() + at;
      for (bool owned : *tab) *p++ = owned;
    }
  }
  U8(out, 0x0B);
}

std::optional<MemorySystemData> Decode(std::span<const std::uint8_t> bytes) {
  const auto& prefix = Prefix();
  if (bytes.size() < prefix.size() + kValueBytes ||
      !std::equal(prefix.begin(), prefix.end(), bytes.begin())) {
    return std::nullopt;
  }
  Reader r(bytes, prefix.size());
  MemorySystemData d;
  d.money = r.I32();
  d.keys = r.I32();
  d.level = r.I32();
  d.levelDisplay = r.I32();
  d.isNewSession = r.U8() != 0;
  d.isNewSave = r.U8() != 0;
  d.isHapticsOn = r.U8() != 0;
  d.boughtNoAds = r.U8() != 0;
  d.costumeIndex = r.I32();
  const std::int32_t f = r.I32();
  std::memcpy(&d.nextCostumeProgression, &f, 4);

  std::int64_t refs[2] = {kNull, kNull};
  for (std::int64_t& ref : refs) {
    if (!r.Has(1)) return std::nullopt;
    const std::uint8_t tag = r.U8();
    if (tag == 0x09 && r.Has(4)) {
      ref = r.I32();
    } else if (tag != 0x0A) {
      return std::nullopt;
    }
  }

  std::vector<ArrayRecord> arrays;
  for (;;) {
    if (!r.Has(1)) return std::nullopt;
    const std::uint8_t tag = r.U8();
    if (tag == 0x0B) break;
    if (tag == 0x07) {
      // Jagged array of boolean arrays: id, shape, rank, length, element type.
      if (!r.Has(15)) return std::nullopt;
      ArrayRecord a{r.I32(), ArrayRecord::Jagged, 0, 0, {}};
      if (r.U8() != 0x01 || r.I32() != 1) return std::nullopt;
      a.length = r.I32();
      if (a.length < 0 || r.U8() != 0x07 || r.U8() != 0x01) return std::nullopt;
      if (static_cast<std::size_t>(a.length) > r.Left()) return std::nullopt;
      a.refs.reserve(static_cast<std::size_t>(a.length));
      for (std::int32_t i = 0; i < a.length; ++i) {
        if (!r.Has(1)) return std::nullopt;
        const std::uint8_t e = r.U8();
        if (e == 0x0A) {
          a.refs.push_back(kNull);
        } else if (e == 0x09 && r.Has(4)) {
          a.refs.push_back(r.I32());
        } else {
          return std::nullopt;
        }
      }
      arrays.push_back(std::move(a));
    } else if (tag == 0x0F) {
      if (!r.Has(9)) return std::nullopt;
      ArrayRecord a{r.I32(), ArrayRecord::Bools, 0, r.I32(), {}};
      const std::uint8_t type = r.U8();
      if (a.length < 0 || (type != 0x01 && type != 0x08)) return std::nullopt;
      a.kind = type == 0x01 ? ArrayRecord::Bools : ArrayRecord::Ints;
      const std::size_t size = static_cast<std::size_t>(a.length) * (type == 0x01 ? 1 : 4);
      if (!r.Has(size)) return std::nullopt;
      a.offset = r.pos();
      r.Skip(size);
      arrays.push_back(std::move(a));
    } else {
      return std::nullopt;
    }
  }

  // Ids are unique, and every reference finds an array of the right kind.
  std::vector<std::pair<std::int32_t, std::size_t>> byId;
  byId.reserve(arrays.size());
  for (std::size_t i = 0; i < arrays.size(); ++i) {
    if (arrays[i].id == 1) return std::nullopt;
    byId.emplace_back(arrays[i].id, i);
  }
  std::sort(byId.begin(), byId.end());
  for (std::size_t i = 1; i < byId.size(); ++i) {
    if (byId[i].first == byId[i - 1].first) return std::nullopt;
  }
  const auto find = [&](std::int64_t id, ArrayRecord::Kind kind) -> const ArrayRecord* {
    const auto it =
        std::lower_bound(byId.begin(), byId.end(),
                         std::pair<std::int32_t, std::size_t>(static_cast<std::int32_t>(id), 0));
    if (it == byId.end() || it->first != id || arrays[it->second].kind != kind) return nullptr;
    return &arrays[it->second];
  };
  for (const ArrayRecord& a : arrays) {
    for (std::int64_t ref : a.refs) {
      if (ref != kNull && !find(ref, ArrayRecord::Bools)) return std::nullopt;
    }
  }

  if (refs[0] != kNull) {
    const ArrayRecord* outer = find(refs[0], ArrayRecord::Jagged);
    if (!outer) return std::nullopt;
    MemorySystemData::Tabs tabs(outer->refs.size());
    for (std::size_t t = 0; t < tabs.size(); ++t) {
      if (outer->refs[t] == kNull) continue;
      const ArrayRecord* inner = find(outer->refs[t], ArrayRecord::Bools);
      const std::uint8_t* p = bytes.data() + inner->offset;
      tabs[t].emplace(p, p + inner->length);
    }
    d.tabs = std::move(tabs);
  }
  if (refs[1] != kNull) {
    const ArrayRecord* ints = find(refs[1], ArrayRecord::Ints);
    if (!ints) return std::nullopt;
    std::vector<std::int32_t> selected(static_cast<std::size_t>(ints->length));
    if (!selected.empty())
      std::memcpy(selected.data(), bytes.data() + ints->offset, selected.size() * 4);
    d.seletectedIndex = std::move(selected);
  }
  return d;
}

}  // namespace game::layout
