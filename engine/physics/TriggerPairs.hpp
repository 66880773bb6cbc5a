// TriggerPairs: the persistent list of overlapping pairs in which at least
// one body is a trigger, sorted by the two serials. Each step re-tests only
// the pairs of dirty bodies (or walks the trees against each other when
// most are dirty), merges the result with the last step's list into Enter,
// Stay and Exit reports, and delivers them in that order (see
// PhysicsWorld.hpp). Internal to engine/physics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsBody.hpp"

namespace engine::detail {

class BodyRegistry;
class BroadphaseTrees;
class CollisionLayers;
class ContactWorld;

class TriggerPairs {
 public:
  TriggerPairs(BroadphaseTrees& trees, BodyRegistry& bodies, const CollisionLayers& layers,
               ContactWorld& contacts)
      : trees_(trees), bodies_(bodies), layers_(layers), contacts_(contacts) {}

  // Re-tests the dirty bodies' pairs and collects the step's reports; the
  // dirty bodies are clean afterwards.
  void Update();
  // Delivers the collected reports, then drops them.
  void Deliver();
  // Reports are being delivered now.
  bool delivering() const { return delivering_; }
  // Overlapping pairs now.
  std::size_t count() const { return pairs_.size(); }

 private:
  struct Pair {
    std::uint64_t key;
    PhysicsBody* a;  // lower serial
    PhysicsBody* b;
  };
  enum class ReportKind : std::uint8_t { Enter, Stay, Exit };
  struct Report {
    PhysicsBody* a;
    PhysicsBody* b;
    bool toA;
    bool toB;
  };

  void Consider(PhysicsBody& self, PhysicsBody& other);
  void FindPairs(PhysicsBody& b);
  void TestPair(PhysicsBody& a, PhysicsBody& b);
  void FindAllPairs();
  void Merge();
  void Note(ReportKind kind, const Pair& p, bool toA = true, bool toB = true);

  BroadphaseTrees& trees_;
  BodyRegistry& bodies_;
  const CollisionLayers& layers_;
  ContactWorld& contacts_;
  std::vector<Pair> pairs_;
  std::vector<Pair> found_;
  std::vector<Pair> merged_;
  std::vector<Report> reports_[3];
  bool delivering_ = false;
};

}  // namespace engine::detail
