/*
 * Runs scenes one physics step at a time and compares the exact list of trigger reports, order
 * included. Volume and Character give their objects a ReportLog that writes to the fixture's log;
 * Step clears that log, runs one frame and returns what arrived. The tests move, switch, destroy
 * or relayer objects between steps, or from inside a report, and then look at the next lists. Two
 * larger tests go further: one compares random box pairs with a separating-axis reference, the
 * other runs a crowded scene twice with different set-up and expects equal results.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "tests/engine/physics/PhysicsTestSupport.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;
using hexcape::testing::Box;
using hexcape::testing::ReportLog;
using Log = std::vector<std::string>;

class TriggerReportTest : public hexcape::testing::PhysicsTest {
 protected:
  GameObject& Character(const std::string& name, Vec3 p, int layer = 0) {
    GameObject& go = scene().CreateObject(name);
    go.SetLayer(layer);
    go.transform().SetPosition(p);
    // The centre offset of 1 with a height of 2 puts `p` at the character's feet, so it fills y
    // from 0 to 2 above `p`.
    go.AddComponent<engine::CharacterController>(0.3f, 2.0f, Vec3(0, 1, 0));
    go.AddComponent<ReportLog>(&log);
    return go;
  }
  GameObject& Volume(const std::string& name, Vec3 p, Vec3 size) {
    GameObject& go = Box(scene(), name, p, size, 0, true);
    go.AddComponent<ReportLog>(&log);
    return go;
  }
};

TEST_F(TriggerReportTest, EnterStayExitOnBothObjects) {
  Volume("Door", {0, 1, 0}, {2, 2, 2});
  GameObject& player = Character("Player", {5, 0, 0});
  EXPECT_EQ(Step(), Log{});
  player.transform().SetPosition({0.5f, 0, 0});
  // Both objects of a pair are told, and the one made first hears first. The order is part of what
  // these lists check.
  EXPECT_EQ(Step(), (Log{"Door:Enter:Player", "Player:Enter:Door"}));
  EXPECT_EQ(Step(), (Log{"Door:Stay:Player", "Player:Stay:Door"}));
  player.transform().SetPosition({0.2f, 0, 0});  // moved, still inside
  EXPECT_EQ(Step(), (Log{"Door:Stay:Player", "Player:Stay:Door"}));
  player.transform().SetPosition({5, 0, 0});
  EXPECT_EQ(Step(), (Log{"Door:Exit:Player", "Player:Exit:Door"}));
  EXPECT_EQ(Step(), Log{});
}

// Adds a ReportLog to its object on its first report.
class AddsListener : public engine::Component {
 public:
  explicit AddsListener(std::vector<std::string>* out) : out_(out) {}

 protected:
  void OnTriggerEnter(engine::Collider&) override {
    // The component list grows while a report is being delivered. The new log must miss that
    // report and hear the following one. `added_` keeps later enters from adding another log.
    if (!added_) gameObject().AddComponent<ReportLog>(out_);
    added_ = true;
  }

 private:
  std::vector<std::string>* out_;
  bool added_ = false;
};

TEST_F(TriggerReportTest, ListenersFollowTheObjectsComponentList) {
  GameObject& door = Box(scene(), "Door", {0, 1, 0}, {2, 2, 2}, 0, true);
  door.AddComponent<AddsListener>(&log);
  GameObject& player = Character("Player", {0.5f, 0, 0});
  EXPECT_EQ(Step(), (Log{"Player:Enter:Door"}))
      << "added during the report: hears from the next one";
  EXPECT_EQ(Step(), (Log{"Door:Stay:Player", "Player:Stay:Door"}));

  // A collider destroyed and a listener added in its place (often at the
  // same address) between two steps: the new listener hears the reports.
  auto& extra = player.AddComponent<engine::SphereCollider>(0.2f, Vec3(5, 1, 0));
  Step();
  scene().Destroy(extra);
  // A frame of zero length finishes the destruction without advancing physics time.
  f.Frames(1, 0.0f);  // the destruction takes effect at the end of a frame
  player.AddComponent<ReportLog>(&log);
  // The player now carries two logs, so its stay is written twice.
  EXPECT_EQ(Step(), (Log{"Door:Stay:Player", "Player:Stay:Door", "Player:Stay:Door"}));
}

TEST_F(TriggerReportTest, TwoCharactersInOneTriggerOneLeaving) {
  Volume("Door", {0, 1, 0}, {2, 2, 2});
  GameObject& a = Character("A", {0.5f, 0, 0});
  GameObject& b = Character("B", {-0.5f, 0, 0});
  // The characters stand 1 apart with radii of 0.3, so they do not touch, and each pairs only with
  // the door.
  EXPECT_EQ(Step(), (Log{"Door:Enter:A", "A:Enter:Door", "Door:Enter:B", "B:Enter:Door"}));
  a.transform().SetPosition({5, 0, 0});
  // Stays come before exits within a step.
  EXPECT_EQ(Step(), (Log{"Door:Stay:B", "B:Stay:Door", "Door:Exit:A", "A:Exit:Door"}));
  EXPECT_EQ(Step(), (Log{"Door:Stay:B", "B:Stay:Door"}));
  (void)b;
}

TEST_F(TriggerReportTest, StaticTriggersOverlappingEachOtherReportOnTheFirstStep) {
  // Two rooms' walls on one shared edge.
  Volume("SideA", {0, 1, 0}, {1.2f, 2, 0.3f});
  // Shifted by 0.05 against a thickness of 0.3, this volume overlaps SideA almost entirely.
  Volume("SideB", {0, 1, 0.05f}, {1.2f, 2, 0.3f});
  Volume("Elsewhere", {5, 1, 0}, {1.2f, 2, 0.3f});
  EXPECT_EQ(Step(), (Log{"SideA:Enter:SideB", "SideB:Enter:SideA"}));
  EXPECT_EQ(Step(), (Log{"SideA:Stay:SideB", "SideB:Stay:SideA"}));
  // Overlapping triggers must get their reports without being turned into moving bodies.
  EXPECT_EQ(scene().GetSystem<engine::PhysicsWorld>().movingCount(), 0u) << "walls stay static";
}

// Two boxes report exactly when they overlap, turned alike, turned by
// quarter turns against each other (walls facing across an edge) or at
// random. The reference projects every corner on every candidate axis.
TEST_F(TriggerReportTest, BoxesReportExactlyWhenTheyOverlap) {
  using engine::Quat;
  // The fixed seed lets a failing case number be found again on another run of the same build.
  engine::Random::Seed(7);
  auto corners = [](Vec3 c, Quat q, Vec3 h) {
    std::vector<glm::dvec3> out;
    for (int k = 0; k < 8; ++k) {
      // Each bit of k picks the sign on one axis: k = 5 has bits 1 and 4 set and gives (+x, -y,
      // +z).
      const Vec3 local((k & 1 ? 1 : -1) * h.x, (k & 2 ? 1 : -1) * h.y, (k & 4 ? 1 : -1) * h.z);
      out.push_back(glm::dvec3(c + q * local));
    }
    return out;
  };
  auto randomTurn = [] {
    return glm::normalize(Quat(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                               engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f)));
  };
  // Turns by multiples of 90 degrees keep the two boxes' face axes parallel, so many of the edge
  // cross products below shrink to nearly nothing. Random turns hardly ever produce that case.
  auto quarterTurns = [] {
    return engine::Euler(Vec3(90.0f * float(engine::Random::Range(0, 4)), 90.0f * float(engine::Random::Range(0, 4)),
                              90.0f * float(engine::Random::Range(0, 4))));
  };
  int overlapping = 0, apart = 0;
  for (int n = 0; n < 400; ++n) {
    const int kind = n % 3;  // 0 alike, 1 quarter turns, 2 random
    // Because `kind` follows n % 3, the yaw is 30 or 210 degrees for kind 0 and 90 or 270 for kind
    // 1.
    const Quat qa = kind == 2 ? randomTurn() : engine::Euler(Vec3(0, 30.0f + 60.0f * float(n % 6), 0));
    const Quat qb = kind == 0 ? qa : kind == 1 ? qa * quarterTurns() : randomTurn();
    const Vec3 ha(engine::Random::Range(0.05f, 1.0f), engine::Random::Range(0.05f, 1.0f),
                  engine::Random::Range(0.05f, 1.0f));
    const Vec3 hb(engine::Random::Range(0.05f, 1.0f), engine::Random::Range(0.05f, 1.0f),
                  engine::Random::Range(0.05f, 1.0f));
    const Vec3 cb(engine::Random::Range(-2.0f, 2.0f), engine::Random::Range(-2.0f, 2.0f),
                  engine::Random::Range(-2.0f, 2.0f));
    const Vec3 ca(0, 5, 0);
    const auto pa = corners(ca, qa, ha), pb = corners(ca + cb, qb, hb);
    // Candidates for a separating axis: the three face normals of each box and the nine cross
    // products of their edges. Two convex boxes are apart exactly when their projections are apart
    // on at least one of these 15.
    std::vector<glm::dvec3> axes;
    for (int i = 0; i < 3; ++i) {
      Vec3 ea(0), eb(0);
      ea[i] = 1;
      eb[i] = 1;
      // The two boxes' axes are stored in turn, A's at even places and B's at odd ones. The cross
      // products below rely on that with 2 * i and 2 * j + 1.
      axes.push_back(glm::dvec3(qa * ea));
      axes.push_back(glm::dvec3(qb * eb));
    }
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) axes.push_back(glm::cross(axes[2 * i], axes[2 * j + 1]));
    }
    double gap = -1e9;  // largest separation over the axes
    for (glm::dvec3 axis : axes) {
      // Parallel edges give a zero vector, which cannot be normalised. Skipping it loses nothing,
      // since the face normals cover that arrangement.
      if (glm::length(axis) < 1e-9) continue;
      axis = glm::normalize(axis);
      double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
      for (int box = 0; box < 2; ++box) {
        for (const glm::dvec3& p : box ? pb : pa) {
          lo[box] = std::min(lo[box], glm::dot(p, axis));
          hi[box] = std::max(hi[box], glm::dot(p, axis));
        }
      }
      // One of the two differences is the separation, depending on which box comes first on the
      // axis. Spans of -1..1 and 1.5..2.5 give 0.5; spans of -1..1 and 0.5..1.5 give -0.5. One
      // positive axis is enough to prove the boxes apart, hence the maximum.
      gap = std::max(gap, std::max(lo[1] - hi[0], lo[0] - hi[1]));
    }
    if (std::abs(gap) < 1e-3) continue;  // touching: float rounding decides
    // Volume takes full sizes, so the half extents are doubled. The turn is set afterwards but
    // before the step, so the first step must already use it.
    GameObject& a = Volume("A", ca, 2.0f * ha);
    a.transform().SetRotation(qa);
    GameObject& b = Volume("B", ca + cb, 2.0f * hb);
    b.transform().SetRotation(qb);
    const Log reports = Step();
    EXPECT_EQ(!reports.empty(), gap < 0) << "case " << n << " kind " << kind << " gap " << gap;
    (gap < 0 ? overlapping : apart) += 1;
    // Both boxes go, and a step runs, before the next case, so no pair can form between cases.
    // Reports from that step are dropped when the next Step clears the log.
    scene().Destroy(a);
    scene().Destroy(b);
    Step();
  }
  EXPECT_GT(overlapping, 50);
  EXPECT_GT(apart, 50);
}

// Deactivates the other collider's object when it enters.
class Merger : public engine::Component {
 protected:
  void OnTriggerEnter(engine::Collider& other) override { other.gameObject().SetActive(false); }
};

TEST_F(TriggerReportTest, NoReportReachesAnObjectDeactivatedEarlierInTheStep) {
  GameObject& a = Volume("SideA", {0, 1, 0}, {1.2f, 2, 0.3f});
  // Added after SideA's ReportLog, which still notes the enter. SideB is then switched off before
  // its own half of the pair is delivered.
  a.AddComponent<Merger>();
  GameObject& b = Volume("SideB", {0, 1, 0.05f}, {1.2f, 2, 0.3f});
  EXPECT_EQ(Step(), (Log{"SideA:Enter:SideB"})) << "SideB was switched off by SideA's report";
  EXPECT_FALSE(b.activeInHierarchy());
  // Its overlap ended: the partner hears of it at the next step; SideB does not.
  EXPECT_EQ(Step(), (Log{"SideA:Exit:SideB"}));
  // The exit comes once, not on each step while SideB stays inactive.
  EXPECT_EQ(Step(), Log{});
}

// Destroys its own object on the first report.
class SelfDestruct : public engine::Component {
 protected:
  // Called from inside a report, while the step still has other pairs to deliver. The object stays
  // reachable for the rest of the step, and its partners can still be told about it.
  void OnTriggerEnter(engine::Collider&) override { scene().Destroy(gameObject()); }
};

TEST_F(TriggerReportTest, NoReportReachesAnObjectDestroyedEarlierInTheStepAndNoExitNamesIt) {
  GameObject& pickup = Volume("Pickup", {0, 1, 0}, {1, 1, 1});
  pickup.AddComponent<SelfDestruct>();
  GameObject& other = Volume("Other", {0, 1, 0.2f}, {1, 1, 1});
  Character("Player", {0, 0, 0});
  // The pickup hears only its first enter, from Other. Both partners still hear that they entered
  // the pickup, because its destruction has not yet taken effect.
  EXPECT_EQ(Step(), (Log{"Pickup:Enter:Other", "Other:Enter:Pickup", "Player:Enter:Pickup",
                         "Other:Enter:Player", "Player:Enter:Other"}))
      << "the pickup hears nothing after destroying itself";
  EXPECT_EQ(Step(), (Log{"Other:Stay:Player", "Player:Stay:Other"}))
      << "destroyed: its overlaps end silently";
  (void)other;
}

TEST_F(TriggerReportTest, DisablingAColliderEndsItsOverlapsWithAnExitToThePartner) {
  Volume("Door", {0, 1, 0}, {2, 2, 2});
  GameObject& player = Character("Player", {0, 0, 0});
  Step();
  auto* body = player.GetComponent<engine::CharacterController>();
  // Only the collider goes off and the object stays active. Even so the player hears no exit; the
  // door alone does.
  body->SetEnabled(false);
  EXPECT_EQ(Step(), (Log{"Door:Exit:Player"}));
  EXPECT_EQ(Step(), Log{});
  body->SetEnabled(true);
  EXPECT_EQ(Step(), (Log{"Door:Enter:Player", "Player:Enter:Door"}));

  // Switched off and on between two steps: the old overlap exits, a new one enters.
  body->SetEnabled(false);
  body->SetEnabled(true);
  // Switching on again starts a new overlap, even though both colliders are where they were. The
  // enters come before the old overlap's exit, and that exit again reaches only the door.
  EXPECT_EQ(Step(), (Log{"Door:Enter:Player", "Player:Enter:Door", "Door:Exit:Player"}));
}

TEST_F(TriggerReportTest, IgnoredLayersAndCollidersOfOneObjectNeverPair) {
  GameObject& door = Volume("Door", {0, 1, 0}, {2, 2, 2});
  door.SetLayer(3);
  // The sphere sits inside the door's own trigger, so any pairing within one object would show up
  // in the first list.
  door.AddComponent<engine::SphereCollider>(0.5f);  // its own solid part
  Character("Ghost", {0, 0, 0}, 5);
  engine::Physics::IgnoreLayerCollision(3, 5);
  EXPECT_EQ(Step(), Log{});
  // With the pair allowed again, nothing has to move for the enter to arrive. The solid sphere
  // also touches the ghost but adds no report, as neither of those two is a trigger.
  engine::Physics::IgnoreLayerCollision(3, 5, false);
  EXPECT_EQ(Step(), (Log{"Door:Enter:Ghost", "Ghost:Enter:Door"}));
}

TEST_F(TriggerReportTest, SolidsTouchingSolidsGiveNoReportsAndTimeScaleZeroPauses) {
  Box(scene(), "WallA", {0, 1, 0}, {1, 2, 1}).AddComponent<ReportLog>(&log);
  // The walls overlap by half a unit, from x = 0 to 0.5, so the empty list is due to both being
  // solid and not to a gap.
  Box(scene(), "WallB", {0.5f, 1, 0}, {1, 2, 1}).AddComponent<ReportLog>(&log);
  EXPECT_EQ(Step(), Log{});
  GameObject& player = Character("Player", {5, 0, 0});
  Volume("Door", {0, 1, 5}, {2, 2, 2});
  // At time scale 0 the frame in Step runs no physics step, so moving the player into the door
  // goes unnoticed until the scale is back at 1.
  engine::Time::SetTimeScale(0);
  player.transform().SetPosition({0, 0, 5});
  EXPECT_EQ(Step(), Log{});
  engine::Time::SetTimeScale(1);
  // Here the player was made before the door, so it hears first.
  EXPECT_EQ(Step(), (Log{"Player:Enter:Door", "Door:Enter:Player"}));
}

// A level's start enables hundreds of colliders at once: they join their
// trees in bulk and the first step pairs whole trees. The reports, their
// order and the queries match colliders added a few at a time.
TEST(TriggerReportBulkTest, ManyCollidersAtOnceReportLikeAFewAtATime) {
  // This test does not use the PhysicsTest fixture, so it sets the step length itself.
  engine::Time::SetFixedDeltaTime(0.02f);
  // Builds the same grid of boxes and characters either way and returns two steps' reports, three
  // ray hits and one overlap list as a single sequence. Comparing two runs then compares content
  // and order together.
  auto run = [](bool fewAtATime) {
    hexcape::testing::SceneFixture f;
    engine::Scene& scene = f.scene();
    Log log;
    if (fewAtATime) {
      // Far-away solids, stepped first, keep the first step's pairing per body.
      for (int i = 0; i < 2000; ++i)
        Box(scene, "Far", {500.0f + float(i % 50) * 2, 1, float(i / 50) * 2}, {1, 1, 1});
      f.Frames(1, 0.02f);
    }
    // Counts only in the run that adds a few at a time, where every fortieth box is followed by a
    // query. In the other run the condition stops before the increment.
    int made = 0;
    for (int x = 0; x < 20; ++x) {
      for (int z = 0; z < 16; ++z) {
        // Boxes of 1.2 a unit apart: each overlaps its eight neighbours.
        const bool trigger = (x * 16 + z) % 5 != 0;
        GameObject& go = Box(scene, fmt::format("B{};{}", x, z), {float(x), 1, float(z)},
                             {1.2f, 1.2f, 1.2f}, 0, trigger, float((x + z) % 3) * 20);
        go.AddComponent<ReportLog>(&log);
        // A query in between puts the colliders made so far into the trees.
        if (fewAtATime && ++made % 40 == 0)
          engine::Physics::Raycast(scene, {-5, 1, 0.5f}, {1, 0, 0}, 1);
      }
    }
    for (int i = 0; i < 3; ++i) {
      GameObject& c = scene.CreateObject(fmt::format("C{}", i));
      // Half a unit off the grid in both directions, so each character stands in the middle of
      // four boxes.
      c.transform().SetPosition({float(3 + 5 * i) + 0.5f, 0, 7.5f});
      c.AddComponent<engine::CharacterController>(0.3f, 2.0f, Vec3(0, 1, 0));
      c.AddComponent<ReportLog>(&log);
    }
    std::vector<std::string> out;
    f.Frames(1, 0.02f);
    out = log;
    // The first step gives the enters and the second the stays. Clearing in between keeps the
    // enters from being copied twice.
    log.clear();
    f.Frames(1, 0.02f);
    out.insert(out.end(), log.begin(), log.end());
    for (float z : {0.5f, 3.3f, 7.9f}) {
      auto hit = engine::Physics::Raycast(scene, {-5, 1, z}, {1, 0, 0}, 40);
      // A miss is written down too, so the two runs must also agree on which rays hit nothing.
      out.push_back(hit ? hit->gameObject->name() : "none");
    }
    for (engine::Collider* c : engine::Physics::OverlapSphere(scene, {9.5f, 1, 8.5f}, 2.5f)) {
      out.push_back(c->gameObject().name());
    }
    return out;
  };
  const std::vector<std::string> bulk = run(false);
  // The 20 by 16 grid has 1174 neighbouring pairs, and those with a trigger report twice in each
  // of two steps. The lower bound makes sure that the comparison below is not between two nearly
  // empty lists.
  EXPECT_GT(bulk.size(), 3000u);
  EXPECT_EQ(bulk, run(true));
}

}  // namespace
