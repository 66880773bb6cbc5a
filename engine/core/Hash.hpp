// FNV-1a: a byte digest that is the same on every machine and in every build
// (std::hash is neither), for run hashes, asset digests and recordings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace engine {

// Where every digest of the game starts. It is the published 64-bit offset
// basis without its last digit; recorded digests and the determinism figure
// were made with it, so it stays.
inline constexpr std::uint64_t kFnv1aStart = 1469598103934665603ull;

// `hash` with `size` bytes mixed in, one at a time.
inline std::uint64_t Fnv1a(std::uint64_t hash, const void* bytes, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  return hash;
}

inline std::uint64_t Fnv1a(std::uint64_t hash, std::string_view bytes) {
  return Fnv1a(hash, bytes.data(), bytes.size());
}

// `hash` with the bytes of a plain value (a position, a count) mixed in.
template <class T>
std::uint64_t Fnv1aValue(std::uint64_t hash, const T& value) {
  static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>,
                "hash the value's own bytes, not what it points to");
  return Fnv1a(hash, &value, sizeof value);
}

}  // namespace engine
