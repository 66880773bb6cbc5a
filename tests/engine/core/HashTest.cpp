/*
 * Checks that the digest depends on the bytes alone, not on how they are split between calls or
 * whether they come as text, a value or a raw block.
 */
#include "engine/core/Hash.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Math.hpp"

namespace {

TEST(Hash, DigestsBytesTheSameWhetherMixedAtOnceOrInPieces) {
  const std::string text = "hexcape";
  const std::uint64_t whole = engine::Fnv1a(engine::kFnv1aStart, text);
  // Pinned: recordings carry digests made with it.
  EXPECT_EQ(whole, 0x200085334d5d9e0bull) << std::hex << whole;
  // A digest is also the start value for the next piece, so "hex" then "cape" must equal "hexcape"
  // in one call.
  EXPECT_EQ(engine::Fnv1a(engine::Fnv1a(engine::kFnv1aStart, "hex"), "cape"), whole);
  EXPECT_EQ(engine::Fnv1a(whole, ""), whole);
  EXPECT_NE(engine::Fnv1a(engine::kFnv1aStart, "hexcapf"), whole);
}

TEST(Hash, MixesAValueByItsBytes) {
  const engine::Vec3 p{1.5f, -2.0f, 0.25f};
  EXPECT_EQ(engine::Fnv1aValue(engine::kFnv1aStart, p),
            engine::Fnv1a(engine::kFnv1aStart, &p, sizeof p));
  EXPECT_NE(engine::Fnv1aValue(engine::kFnv1aStart, p),
            engine::Fnv1aValue(engine::kFnv1aStart, engine::Vec3{1.5f, -2.0f, 0.5f}));
}

}  // namespace
