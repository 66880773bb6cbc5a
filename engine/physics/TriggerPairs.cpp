#include "engine/physics/TriggerPairs.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.hpp"
#include "engine/physics/BodyRegistry.hpp"
#include "engine/physics/BroadphaseTrees.hpp"
#include "engine/physics/CollisionLayers.hpp"
#include "engine/physics/Narrowphase.hpp"

namespace engine::detail {

namespace {

std::uint64_t Key(const PhysicsBody& a, const PhysicsBody& b) {
  return (std::uint64_t(a.serial) << 32) | b.serial;
}

// Whether `b`'s object still takes reports in this step.
bool Receives(const PhysicsBody& b) {
  return !b.retired && b.object->activeInHierarchy() && !b.object->destroying();
}

}  // namespace

// The overlap of `self` (dirty) and `other` if it is new to this step's
// search: the pair is met from its dirty side, the lower serial if both.
void TriggerPairs::Consider(PhysicsBody& self, PhysicsBody& other) {
  if (!self.box.Overlaps(other.box)) return;
  if (layers_.Ignored(self.layer, other.layer)) return;
  if (!BodiesOverlap(self, other, contacts_)) return;
  PhysicsBody* lo = self.serial < other.serial ? &self : &other;
  PhysicsBody* hi = lo == &self ? &other : &self;
  found_.push_back({Key(*lo, *hi), lo, hi});
}

void TriggerPairs::FindPairs(PhysicsBody& b) {
  for (int kind = b.trigger ? 0 : int(kTriggerStatic); kind < kKindCount; ++kind) {
    trees_.ForTrees(kind, layers_.mask(b.layer), [&](int, BroadphaseTrees::Tree& t) {
      t.tree.Query(b.box, [&](PhysicsBody* other) {
        if (other == &b || other->object == b.object) return true;
        if (!b.trigger && !other->trigger) return true;
        if (other->dirty && other->serial < b.serial) return true;  // found from its side
        Consider(b, *other);
        return true;
      });
    });
  }
}

// A pair met by a tree-against-tree walk: the same tests, and the same
// side's view, as FindPairs.
void TriggerPairs::TestPair(PhysicsBody& a, PhysicsBody& b) {
  if (!a.dirty && !b.dirty) return;
  if (a.object == b.object || (!a.trigger && !b.trigger)) return;
  PhysicsBody* self = &a;
  PhysicsBody* other = &b;
  if (!a.dirty || (b.dirty && b.serial < a.serial)) std::swap(self, other);
  Consider(*self, *other);
}

// Every new overlap when most bodies are dirty (a level's start): the
// trees walked against each other instead of one query per body.
void TriggerPairs::FindAllPairs() {
  // Pairs of tree kinds holding at least one trigger side, then pairs of
  // layers that collide.
  static constexpr int kTreePairs[][2] = {
      {kTriggerStatic, kTriggerStatic}, {kTriggerStatic, kTriggerMoving},
      {kTriggerStatic, kSolidStatic},   {kTriggerStatic, kSolidMoving},
      {kTriggerMoving, kTriggerMoving}, {kTriggerMoving, kSolidStatic},
      {kTriggerMoving, kSolidMoving}};
  auto test = [this](PhysicsBody* a, PhysicsBody* b) { TestPair(*a, *b); };
  for (const auto& tp : kTreePairs) {
    trees_.ForTrees(tp[0], ~0u, [&](int ia, BroadphaseTrees::Tree& ta) {
      trees_.ForTrees(tp[1], layers_.mask(ia % 32), [&](int ib, BroadphaseTrees::Tree& tb) {
        if (ia == ib)
          ta.tree.SelfPairs(test);
        else if (tp[0] != tp[1] || ia < ib)
          ta.tree.CrossPairs(tb.tree, test);
      });
    });
  }
}

void TriggerPairs::Note(ReportKind kind, const Pair& p, bool toA, bool toB) {
  reports_[int(kind)].push_back({p.a, p.b, toA, toB});
}

// The last step's pairs against this step's finds, both sorted by key: a
// pair found again stays, a new one enters, and a pair of an untouched
// body stays without a test.
void TriggerPairs::Merge() {
  merged_.clear();
  std::size_t i = 0, j = 0;
  while (i < pairs_.size() || j < found_.size()) {
    if (j == found_.size() || (i < pairs_.size() && pairs_[i].key < found_[j].key)) {
      const Pair& p = pairs_[i++];
      if (p.a->retired || p.b->retired) {
        // Switched off: only the side still taking part hears of it.
        Note(ReportKind::Exit, p, !p.a->retired, !p.b->retired);
      } else if (p.a->dirty || p.b->dirty) {
        Note(ReportKind::Exit, p);
      } else {
        Note(ReportKind::Stay, p);
        merged_.push_back(p);
      }
    } else if (i == pairs_.size() || found_[j].key < pairs_[i].key) {
      Note(ReportKind::Enter, found_[j]);
      merged_.push_back(found_[j++]);
    } else {
      Note(ReportKind::Stay, found_[j]);
      merged_.push_back(found_[j]);
      ++i;
      ++j;
    }
  }
  pairs_.swap(merged_);
}

void TriggerPairs::Update() {
  for (auto& r : reports_) r.clear();
  found_.clear();
  const std::vector<PhysicsBody*>& dirty = bodies_.dirty();
  if (dirty.size() >= 256 && dirty.size() * 4 >= bodies_.liveCount()) {
    FindAllPairs();
  } else {
    for (PhysicsBody* b : dirty) {
      if (!b->retired) FindPairs(*b);
    }
  }
  std::sort(found_.begin(), found_.end(),
            [](const Pair& x, const Pair& y) { return x.key < y.key; });
  Merge();
  bodies_.ClearDirty();
}

namespace {

// Reports to the components of `self`'s object, taken again whenever the
// object's component list changed (colliders' own hooks do nothing).
template <class Hook>
void DeliverTo(PhysicsBody& self, PhysicsBody& other, Hook hook) {
  if (!Receives(self)) return;
  // A collider still in the world is alive; a retired one may be gone.
  Collider* otherCollider = other.retired ? other.ref.get() : other.collider;
  if (!otherCollider) return;
  // Components added by a listener hear from the next report on; none
  // leaves the list before the end of the frame.
  const std::size_t n = self.object->components().size();
  for (std::size_t k = 0; k < n; ++k) {
    if (!Receives(self)) return;
    hook(*self.object->components()[k], *otherCollider);
  }
}

}  // namespace

void TriggerPairs::Deliver() {
  delivering_ = true;
  using Hook = void (*)(Component&, Collider&);
  const Hook hooks[3] = {&ComponentHooks::TriggerEnter, &ComponentHooks::TriggerStay,
                         &ComponentHooks::TriggerExit};
  for (int k = 0; k < 3; ++k) {
    for (const Report& r : reports_[k]) {
      if (r.toA) DeliverTo(*r.a, *r.b, hooks[k]);
      if (r.toB) DeliverTo(*r.b, *r.a, hooks[k]);
    }
  }
  delivering_ = false;
  // Reports may name bodies retired during delivery; those are freed a
  // step later.
  for (auto& r : reports_) r.clear();
}

}  // namespace engine::detail
