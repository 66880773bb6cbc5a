/*
 * Helpers behind the graph types that the decoder and encoder share: widths of primitives, float
 * bits, member lookup, element counts and appending objects.
 */
#include "engine/platform/Nrbf.hpp"

#include <cstring>

namespace engine::nrbf {

std::size_t FixedSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    default:
      return 0;
  }
}

Value Value::Of(float f) {
  std::uint32_t u = 0;
  // Copying the bytes keeps the exact bit pattern, so AsSingle() returns the same float; 1.0f is
  // held as 0x3F800000.
  std::memcpy(&u, &f, sizeof u);
  return {Kind::Primitive, PrimitiveType::Single, 0, u};
}

float Value::AsSingle() const {
  const auto u = static_cast<std::uint32_t>(bits);
  float f = 0;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

const Member* ClassObject::Find(std::string_view memberName) const {
  for (const Member& m : members) {
    if (m.name == memberName) return &m;
  }
  return nullptr;
}

std::size_t ArrayObject::Count() const {
  // HoldsRaw() is true only when FixedSize() is not 0, so the division is defined: 12 raw bytes of
  // Int32 count as 3.
  return HoldsRaw() ? raw.size() / FixedSize(element.primitive) : items.size();
}

ObjectIndex Graph::Add(Object object) {
  objects.push_back(std::move(object));
  return static_cast<ObjectIndex>(objects.size() - 1);
}

}  // namespace engine::nrbf
