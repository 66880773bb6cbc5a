// The broadphase tree against brute force over the same boxes, through
// single inserts (with rotations), bulk rebuilds, removals and killed leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/physics/AabbTree.hpp"

namespace {

using engine::Vec3;
using engine::detail::Aabb;
using engine::detail::AabbTree;
using engine::detail::PhysicsBody;

// Tree bodies are opaque: slots of this array stand for them.
struct Model {
  // Keeps a plain record of what a tree should hold, for brute-force comparison. Body ids index
  // `slots`, and the trees store pointers into that array, so a Model has to stay in place while a
  // tree refers to it. The seed fixes the random sequence, so a failure can be repeated.
  explicit Model(unsigned seed) : rng(seed) {}
  std::mt19937 rng;
  // Limits the ids to 0..1999, and ids are not reused. The longest test hands out 300 + 500 + 100
  // = 900.
  int slots[2000] = {};
  std::map<int, Aabb> live;         // id -> box
  // Entries stay behind when a body leaves, so look up only ids that are still in `live`.
  std::map<int, std::int32_t> leaf;  // id -> leaf node
  int next = 0;

  PhysicsBody* Body(int id) { return reinterpret_cast<PhysicsBody*>(&slots[id]); }
  // The inverse of Body: the distance from the start of the array is the id. It holds only for
  // pointers that Body made.
  int Id(const PhysicsBody* b) const { return int(reinterpret_cast<const int*>(b) - slots); }
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
  Aabb RandomBox(float world, float size) {
    // Heights span a tenth of the world, which crowds the boxes into a flat layer and makes
    // overlaps common. With a world of 40, y runs from 0 to 4.
    const Vec3 c(Uniform(0, world), Uniform(0, world * 0.1f), Uniform(0, world));
    const Vec3 h(Uniform(0.01f, size), Uniform(0.01f, size), Uniform(0.01f, size));
    return {c - h, c + h};
  }
  // Needs at least one live body, as the index range would otherwise run from 0 to -1.
  int Pick() {
    auto it = live.begin();
    std::advance(it, std::uniform_int_distribution<int>(0, int(live.size()) - 1)(rng));
    return it->first;
  }
};

std::set<int> QueryIds(const AabbTree& tree, const Model& m, const Aabb& box) {
  std::set<int> ids;
  // Inserting into the set catches a leaf reported twice, which comparing the finished sets would
  // hide.
  tree.Query(box, [&](PhysicsBody* b) {
    EXPECT_TRUE(ids.insert(m.Id(b)).second) << "a leaf met twice";
    return true;
  });
  return ids;
}

// Compares box queries, self pairs and rays with loops over the live boxes. A killed or removed
// body that the tree still reports shows up as an extra id.
void ExpectMatches(const AabbTree& tree, Model& m, const char* stage) {
  SCOPED_TRACE(stage);
  for (int q = 0; q < 20; ++q) {
    const Aabb box = m.RandomBox(40, 4);
    std::set<int> expected;
    for (const auto& [id, b] : m.live) {
      if (b.Overlaps(box)) expected.insert(id);
    }
    EXPECT_EQ(QueryIds(tree, m, box), expected);
  }

  std::set<std::pair<int, int>> pairs, expectedPairs;
  tree.SelfPairs([&](PhysicsBody* a, PhysicsBody* b) {
    // The tree may report a pair in either order, so the smaller id goes first. Spelling out the
    // pair's type matters: std::minmax returns references to the two temporary ids, and `auto`
    // would keep them after the ids are gone.
    const std::pair<int, int> p = std::minmax(m.Id(a), m.Id(b));
    EXPECT_NE(p.first, p.second);
    EXPECT_TRUE(pairs.insert(p).second) << "a pair met twice";
  });
  for (auto i = m.live.begin(); i != m.live.end(); ++i) {
    // Starting after i gives each pair once, and since the map is sorted by id, the smaller id
    // already comes first as in `pairs`.
    for (auto j = std::next(i); j != m.live.end(); ++j) {
      if (i->second.Overlaps(j->second)) expectedPairs.insert({i->first, j->first});
    }
  }
  EXPECT_EQ(pairs, expectedPairs);

  // Rays: every box met is visited, and cutting the ray at each box's entry
  // (as a hit there would) ends at the nearest entry.
  for (int r = 0; r < 20; ++r) {
    const Vec3 o(m.Uniform(-5, 45), m.Uniform(-1, 5), m.Uniform(-5, 45));
    Vec3 d(m.Uniform(-1, 1), m.Uniform(-0.2f, 0.2f), m.Uniform(-1, 1));
    if (r == 0) d = Vec3(1, 0, 0);  // an axis-aligned ray: infinite inverses
    d = glm::normalize(d);
    const float huge = std::numeric_limits<float>::max();
    // The largest float stands in for 1/0. With a true infinity, a zero distance to a box face
    // would multiply to NaN; here it stays 0.
    const Vec3 inv(d.x != 0 ? 1 / d.x : huge, d.y != 0 ? 1 / d.y : huge, d.z != 0 ? 1 / d.z : huge);
    std::set<int> hit, expectedHit;
    // Starts at the ray's length, so a ray that meets no box expects tmax to come back unchanged
    // at 30.
    float nearest = 30;
    for (const auto& [id, b] : m.live) {
      float t = 0;
      // The expected hits use the same box test as the callback below, so this part checks how the
      // tree is traversed and not the box test itself.
      if (AabbTree::RayBox(o, inv, b, 30, t)) {
        expectedHit.insert(id);
        nearest = std::min(nearest, t);
      }
    }
    float tmax = 30;
    // Leaves the limit alone, so shortening cannot hide a box that the traversal skipped.
    tree.Ray(o, inv, tmax, [&](PhysicsBody* b, float&) { hit.insert(m.Id(b)); });
    EXPECT_EQ(hit, expectedHit);
    tmax = 30;
    tree.Ray(o, inv, tmax, [&](PhysicsBody* b, float& t) {
      float entry = 0;
      if (AabbTree::RayBox(o, inv, m.live.at(m.Id(b)), t, entry)) t = entry;
    });
    EXPECT_FLOAT_EQ(tmax, nearest);
  }
}

TEST(AabbTreeTest, QueriesMatchBruteForceThroughInsertsRebuildsRemovalsAndKills) {
  Model m(17);
  AabbTree tree;
  auto insert = [&](bool bulk) {
    const int id = m.next++;
    const Aabb box = m.RandomBox(40, 1.5f);
    m.live[id] = box;
    // CreateLeaf only makes the leaf; a Rebuild has to follow before queries can be expected to
    // find it.
    m.leaf[id] = bulk ? tree.CreateLeaf(m.Body(id), box) : tree.Insert(m.Body(id), box);
  };
  for (int i = 0; i < 300; ++i) insert(false);
  ExpectMatches(tree, m, "single inserts");

  for (int i = 0; i < 500; ++i) insert(true);
  tree.Rebuild();
  ExpectMatches(tree, m, "bulk rebuild over linked and new leaves");

  for (int i = 0; i < 150; ++i) {
    const int id = m.Pick();
    // Odd rounds remove and even rounds kill, 75 of each, which is where the dead count below
    // comes from.
    if (i % 2) tree.Remove(m.leaf[id]);
    else tree.Kill(m.leaf[id]);
    m.live.erase(id);
  }
  EXPECT_EQ(tree.deadCount(), 75u);
  ExpectMatches(tree, m, "removed and killed leaves");

  // Drops the dead leaves. The handles in m.leaf are used again further down, so the leaves that
  // remain must keep their handles through Compact and through Rebuild.
  tree.Compact();
  EXPECT_EQ(tree.deadCount(), 0u);
  EXPECT_EQ(tree.leafCount(), m.live.size());
  for (int i = 0; i < 100; ++i) insert(false);
  ExpectMatches(tree, m, "inserts into a compacted tree");

  for (int i = 0; i < 200; ++i) {
    const int id = m.Pick();
    tree.Kill(m.leaf[id]);
    m.live.erase(id);
  }
  tree.Rebuild();
  EXPECT_EQ(tree.leafCount(), m.live.size());
  ExpectMatches(tree, m, "rebuilt without killed leaves");

  while (!m.live.empty()) {
    const int id = m.Pick();
    tree.Remove(m.leaf[id]);
    m.live.erase(id);
  }
  EXPECT_EQ(tree.root(), AabbTree::kNull);
  ExpectMatches(tree, m, "emptied");
}

// Builds one tree by single inserts and the other in bulk. Both take ids from one Model, so an id
// tells which side a body belongs to.
TEST(AabbTreeTest, CrossPairsMatchBruteForce) {
  Model m(29);
  AabbTree a, b;
  std::map<int, Aabb> inA, inB;
  for (int i = 0; i < 400; ++i) {
    const int id = m.next++;
    const Aabb box = m.RandomBox(30, 1.5f);
    if (i % 3 == 0) {
      inA[id] = box;
      a.Insert(m.Body(id), box);
    } else {
      inB[id] = box;
      b.CreateLeaf(m.Body(id), box);
    }
  }
  b.Rebuild();
  std::set<std::pair<int, int>> pairs, expected;
  a.CrossPairs(b, [&](PhysicsBody* x, PhysicsBody* y) {
    EXPECT_TRUE(inA.count(m.Id(x)) && inB.count(m.Id(y))) << "sides kept apart";
    EXPECT_TRUE(pairs.insert({m.Id(x), m.Id(y)}).second);
  });
  for (const auto& [i, bi] : inA) {
    for (const auto& [j, bj] : inB) {
      if (bi.Overlaps(bj)) expected.insert({i, j});
    }
  }
  // Keeps the comparison from passing on two empty sets.
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(pairs, expected);
}

}  // namespace
